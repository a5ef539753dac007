/*
 * Calls TCdArchive::CleanArchive directly, with a scripted user interface that supplies the
 * answers and records the questions. Sessions are made with a chosen age and with or without a
 * marker; those both marked and older than the period are put into one question, and deleted if it
 * is confirmed. The result is true in the test that deletes, and false when the user cancels or
 * nothing is due.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFileInfo>

#include "ArchiveFixture.h"
#include "archive/CdArchive.h"
#include "archive/CdCopyRules.h"

namespace {

using namespace archivefixture;

// The question names the sessions that would go and their size on the disk.
QString Question(int days, int sessions, const char* size) {
    // The size comes as finished text, such as "5,0 Мб", so each test spells out the rounding and
    // the decimal comma it expects.
    return QStringLiteral(
               "Ви дійсно хочете вилучити засідання записані на компакт-диск які зберігаються "
               "більше %1 днів?\nЗасідань: %2, загальний розмір: %3.")
        .arg(days)
        .arg(sessions)
        .arg(QString::fromUtf8(size));
}

constexpr qint64 kMiB = 1024 * 1024;

class CleanArchive : public ArchiveTest {
protected:
    // A session of the main archive folder last changed `age` ago, with or without its marker.
    QString Session(const QString& caseNumber, qint64 ageSecs, bool marked,
                    qint64 segmentBytes = 5000) {
        const QString session = MakeSession(Documents(), caseNumber, true, segmentBytes);
        SetModified(session, QDateTime::currentDateTime().addSecs(-ageSecs));
        // The marker is written after the other parts, so none of them is newer than it, as with a
        // session left alone since its copy.
        if (marked) {
            WriteFile(archivemarker::MarkerFile(session), QByteArray());
        }
        return session;
    }

    // Lists the paths whether or not they exist, so it serves to check both that a session is gone
    // and that it is whole.
    static QStringList PartsOf(const QString& session) {
        return {session, archivemarker::MarkerFile(session), cdcopy::ChangeExt(session, ".rtf"),
                cdcopy::ChangeExt(session, ".dir")};
    }
};

constexpr qint64 kMinute = 60;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;

TEST_F(CleanArchive, OffersMarkedSessionsOlderThanTheStoragePeriodAndDeletesThemWhole) {
    // 3 MiB and 2 MiB of sound; the session files, the protocols and the short second
    // phonograms add less than a twentieth of a megabyte.
    const QString old = Session(QStringLiteral("old"), 5 * kDay + kMinute, true, 3 * kMiB);
    // One hour short of the five days, while the session above is one minute past them: the two
    // close in on the limit from both sides.
    const QString young = Session(QStringLiteral("young"), 4 * kDay + 23 * kHour, true, kMiB);
    const QString unmarked = Session(QStringLiteral("unmarked"), 50 * kDay, false);
    // A marker with no session beside it must be neither counted nor deleted.
    WriteFile(Documents() + QStringLiteral("/stray.cd"), QByteArray());
    const QString oldNoProtocol = Session(QStringLiteral("old2"), 6 * kDay, true, 2 * kMiB);
    QFile::remove(cdcopy::ChangeExt(oldNoProtocol, ".rtf"));
    TScriptedUi ui;

    EXPECT_TRUE(TCdArchive(ui).CleanArchive(Documents() + u'/', 5));
    // The total is 3 + 2 = 5 MiB for two sessions. Counting the young one too would give three
    // sessions and 6,0.
    EXPECT_EQ(ui.DeletionQuestions, QStringList{Question(5, 2, "5,0 Мб")});
    EXPECT_EQ(ui.Questions, ui.DeletionQuestions);
    for (const QString& session : {old, oldNoProtocol}) {
        for (const QString& part : PartsOf(session)) {
            EXPECT_FALSE(QFileInfo::exists(part)) << part.toStdString();
        }
    }
    for (const QString& part : PartsOf(young)) {
        EXPECT_TRUE(QFileInfo::exists(part)) << part.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(unmarked));
    EXPECT_TRUE(QFileInfo::exists(cdcopy::ChangeExt(unmarked, ".dir") + "/10-00-00.wav"));
    EXPECT_TRUE(QFileInfo::exists(Documents() + QStringLiteral("/stray.cd")));
    EXPECT_TRUE(ui.FileErrors.isEmpty());
}

TEST_F(CleanArchive, CancelKeepsEverythingAndTheQuestionComesAgain) {
    const QString old = Session(QStringLiteral("old"), 30 * kDay, true);
    TScriptedUi ui;
    // One answer for each of the two calls below.
    ui.Answers = {false, false};

    EXPECT_FALSE(TCdArchive(ui).CleanArchive(Documents(), 10));
    EXPECT_FALSE(TCdArchive(ui).CleanArchive(Documents(), 10));
    // A segment of 5000 bytes is about 0.005 MiB, which shows as 0,0.
    EXPECT_EQ(ui.DeletionQuestions,
              QStringList({Question(10, 1, "0,0 Мб"), Question(10, 1, "0,0 Мб")}));
    for (const QString& part : PartsOf(old)) {
        EXPECT_TRUE(QFileInfo::exists(part)) << part.toStdString();
    }
}

TEST_F(CleanArchive, AsksNothingWhenNothingIsDue) {
    Session(QStringLiteral("young"), 2 * kDay, true);
    Session(QStringLiteral("unmarked"), 400 * kDay, false);
    WriteFile(Documents() + QStringLiteral("/stray.cd"), QByteArray());
    // A marker of a session in a folder inside the archive is not the archive's.
    const QString nested = MakeSession(Documents() + QStringLiteral("/inner"), "n", false);
    // At 400 days and with a marker it would be due, so only its place in an inner folder keeps it
    // out.
    SetModified(nested, QDateTime::currentDateTime().addDays(-400));
    WriteFile(archivemarker::MarkerFile(nested), QByteArray());
    TScriptedUi ui;

    EXPECT_FALSE(TCdArchive(ui).CleanArchive(Documents(), 5));
    EXPECT_TRUE(ui.Questions.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(nested));
    // A folder that does not exist counts as nothing to clean.
    EXPECT_FALSE(TCdArchive(ui).CleanArchive(Path(QStringLiteral("no such folder")), 5));
}

}  // namespace
