/*
 * Runs the tool's archive copy and archive clean commands through RunTool and judges each run by
 * its exit code, its error text and the files it leaves. The fixture points TAVRIN_EXE_DIR at the
 * test's own program folder, so the reader put on a disc comes from there until a test removes the
 * variable. A copy to a disc image or a plain folder leaves a marker file for a session of the
 * documents folder, and clean later deletes by that marker. The runs expect exit code 0 for
 * success, 1 for a refused or failed copy and 2 for wrong usage.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <functional>

#include "../platform/disc/DiscImage.h"
#include "ArchiveFixture.h"
#include "archive/ArchiveMarker.h"
#include "archive/CdCopyRules.h"
#include "session/Meeting.h"
#include "support/ToolRunner.h"

namespace {

using namespace archivefixture;

// The variable belongs to the whole process, so it is set after the base set-up and removed before
// the base tear-down; left in place, it would carry over into the tests that follow.
class ArchiveTool : public ArchiveTest {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        qputenv("TAVRIN_EXE_DIR", ProgramDir().toUtf8());
    }
    void TearDown() override {
        qunsetenv("TAVRIN_EXE_DIR");
        ArchiveTest::TearDown();
    }
};

TEST_F(ArchiveTool, CopyBurnsToAPseudoDriveWithAutorunAndMarks) {
    // The case numbers hold quotes and Cyrillic letters. The checks below take the file names from
    // the returned paths, so they hold whatever MakeSession makes of them.
    const QString first = MakeSession(Documents(), QStringLiteral("1 \"А\""), true);
    const QString second = MakeSession(Documents(), QStringLiteral("2 'Б'"), false);
    // The stdio: prefix makes a plain file act as the drive, so the burn needs no hardware and its
    // result can be read back.
    const ToolRun run = RunTool({QStringLiteral("archive"), QStringLiteral("copy"), first, second,
                                 QStringLiteral("--drive"), QStringLiteral("stdio:") + Image(),
                                 QStringLiteral("--autorun")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("Запис диска stdio:") + Image() + ": 100%"))
        << run.err.toStdString();

    const QString out = Path(QStringLiteral("read back"));
    ASSERT_EQ(discimage::Extract(Image(), out), 0);
    const auto files = discimage::Files(out);
    // The names are checked before any contents, because value() gives an empty array for a name
    // that is not there.
    for (const QString& name :
         {QStringLiteral("TavrinR"), QStringLiteral("AUTORUN.INF"), QStringLiteral("autorun.sh"),
          QFileInfo(first).fileName(), QFileInfo(second).fileName()}) {
        EXPECT_TRUE(files.contains(name)) << name.toStdString();
    }
    EXPECT_EQ(files.value(QFileInfo(first).fileName()), ReadFile(first));
    // Each session copied gets its own marker beside the original; without it a later clean would
    // not offer the session.
    EXPECT_TRUE(QFileInfo::exists(archivemarker::MarkerFile(first)));
    EXPECT_TRUE(QFileInfo::exists(archivemarker::MarkerFile(second)));
}

// The tool of the build takes the reader program of the build; without a reader beside it, it
// refuses to make a disc.
TEST_F(ArchiveTool, CopyTakesTheReaderBesideTheToolOrRefuses) {
    const QString session = MakeSession(Documents(), QStringLiteral("11"), false);
    const QStringList burn = {QStringLiteral("archive"), QStringLiteral("copy"), session,
                              QStringLiteral("--drive"), QStringLiteral("stdio:") + Image()};
    // TAVRIN_EXE_DIR still names this folder, so the tool looks for the reader here and finds
    // none.
    ASSERT_TRUE(QFile::remove(ProgramDir() + QStringLiteral("/TavrinR")));
    const ToolRun refused = RunTool(burn);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("«TavrinR»"))) << refused.err.toStdString();
    // A refusal must leave neither an image nor a marker: a marker without a disc would let clean
    // delete the only copy of the session.
    EXPECT_FALSE(QFileInfo::exists(Image()));
    EXPECT_FALSE(QFileInfo::exists(archivemarker::MarkerFile(session)));

    // With the variable gone the tool goes by its own folder, so the disc must now carry the built
    // reader, TAVRIN_READER. The tear-down removes the variable once more, which does no harm.
    qunsetenv("TAVRIN_EXE_DIR");
    const ToolRun run = RunTool(burn);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString out = Path(QStringLiteral("read back"));
    ASSERT_EQ(discimage::Extract(Image(), out), 0);
    EXPECT_EQ(ReadFile(out + QStringLiteral("/TavrinR")), ReadFile(TAVRIN_READER));
    EXPECT_TRUE(archivemarker::IsArchived(session));
}

// A question the tool would ask counts as cancelled unless a flag answers it: --overwrite for
// files already in the target folder, --yes for changing the disc.
TEST_F(ArchiveTool, QuestionsAreAnsweredByFlagsAndCancelledWithoutThem) {
    const QString session = MakeSession(Documents(), QStringLiteral("3"), true);
    const QString cdDir = Path(QStringLiteral("packet disc"));
    // A reader already in the target folder is what raises the overwrite question.
    WriteFile(cdDir + QStringLiteral("/TavrinR"), "older reader");
    const QStringList copy = {QStringLiteral("archive"), QStringLiteral("copy"), session,
                              QStringLiteral("--folder"), cdDir};

    const ToolRun refused = RunTool(copy);
    EXPECT_EQ(refused.exitCode, 1);
    // The error text has to name the flag that would have answered the question.
    EXPECT_TRUE(refused.err.contains(QStringLiteral("--overwrite"))) << refused.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(archivemarker::MarkerFile(session)));
    EXPECT_EQ(ReadFile(cdDir + QStringLiteral("/TavrinR")), "older reader");

    const ToolRun replaced = RunTool(copy + QStringList{QStringLiteral("--overwrite")});
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err.toStdString();
    EXPECT_EQ(ReadFile(cdDir + QStringLiteral("/TavrinR")), ReadFile(ProgramDir() + "/TavrinR"));
    EXPECT_TRUE(QFileInfo::exists(archivemarker::MarkerFile(session)));

    // This session lies on the CD itself, so its disc has to give way to a new one before the
    // burn, and the tool asks for that.
    const QString fromCd = MakeSession(CdMount(), QStringLiteral("4"), false);
    const QStringList burn = {QStringLiteral("archive"), QStringLiteral("copy"), fromCd,
                              QStringLiteral("--drive"), QStringLiteral("stdio:") + Image()};
    const ToolRun notSwapped = RunTool(burn);
    EXPECT_EQ(notSwapped.exitCode, 1);
    EXPECT_TRUE(
        notSwapped.err.contains(QStringLiteral("Для продовження вставте новий диск. Готово?")))
        << notSwapped.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Image()));
    EXPECT_EQ(RunTool(burn + QStringList{QStringLiteral("--yes")}).exitCode, 0);
    EXPECT_TRUE(QFileInfo::exists(Image()));
    // A session read from the CD gets no marker even after a successful burn, unlike one in the
    // documents folder.
    EXPECT_FALSE(QFileInfo::exists(archivemarker::MarkerFile(fromCd)));
}

TEST_F(ArchiveTool, CleanDeletesOnlyWithYes) {
    const QString session = MakeSession(Documents(), QStringLiteral("5"), true);
    // An empty file is enough for a marker. Writing it directly keeps this test independent of the
    // copy command.
    WriteFile(archivemarker::MarkerFile(session), QByteArray());
    // Eight days against a storage period of seven makes the session due.
    SetModified(session, QDateTime::currentDateTime().addDays(-8));
    const QStringList clean = {QStringLiteral("archive"), QStringLiteral("clean"), Documents(),
                               QStringLiteral("--days"), QStringLiteral("7")};

    // Leaving the question unanswered is no error here: clean exits with 0 and keeps the session,
    // while a refused copy exits with 1.
    const ToolRun kept = RunTool(clean);
    EXPECT_EQ(kept.exitCode, 0);
    EXPECT_TRUE(kept.err.contains(QStringLiteral("зберігаються більше 7 днів?")))
        << kept.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(session));

    EXPECT_EQ(RunTool(clean + QStringList{QStringLiteral("--yes")}).exitCode, 0);
    EXPECT_FALSE(QFileInfo::exists(session));
    EXPECT_FALSE(QFileInfo::exists(archivemarker::MarkerFile(session)));
    EXPECT_FALSE(QFileInfo::exists(cdcopy::ChangeExt(session, QStringLiteral(".dir"))));
}

// Copied to the archive folder, changed afterwards in one way or another, and then older than
// the storage period: the cleanup deletes only the session that stayed as it was copied.
TEST_F(ArchiveTool, CleanKeepsASessionChangedAfterItsCopy) {
    // The copy is nine days old and the change an hour younger, about 8 days and 23 hours. Both
    // are past the five days given to clean, so age alone never saves a session in this test.
    const QDateTime copied = QDateTime::currentDateTime().addDays(-9);
    const QDateTime changed = copied.addSecs(3600);
    const struct {
        const char* name;
        // Receives the meeting already loaded from the session file, with FileName set to its
        // path.
        std::function<void(TMeeting& meeting)> change;
        bool deleted;
    } cases[] = {
        {"Unchanged", [](TMeeting&) {}, true},
        {"RecordedAgainAndSaved",
         [&](TMeeting& meeting) {
             const QString segment = cdcopy::ChangeExt(meeting.FileName, QStringLiteral(".dir")) +
                                     QStringLiteral("/11-00-00.wav");
             WriteFile(segment, QByteArray(3000, 'n'));
             meeting.AddPhonogram({QStringLiteral("11-00-00.wav"), 30'000, 0.46});
             meeting.Save();
             // The dates are set back after Save, which writes the file anew. With the present
             // time on it the session would be kept for being young, and the case would prove
             // nothing.
             SetModified(segment, changed);
             SetModified(meeting.FileName, changed);
         },
         false},
        {"RecordedAgainNotSaved",
         [&](TMeeting& meeting) {
             // Only the sound reaches the disk; the session file keeps its date and contents from
             // the copy. The newer segment alone has to keep the session.
             const QString segment = cdcopy::ChangeExt(meeting.FileName, QStringLiteral(".dir")) +
                                     QStringLiteral("/11-00-00.wav");
             WriteFile(segment, QByteArray(3000, 'n'));
             SetModified(segment, changed);
         },
         false},
        {"SavedInTheMainWindow",
         [&](TMeeting& meeting) {
             meeting.CaseDescription = QStringLiteral("за позовом");
             meeting.Save();
             // Here the marker itself goes, so clean no longer sees an archived session at all.
             archivemarker::Unmark(meeting.FileName);
             SetModified(meeting.FileName, changed);
         },
         false},
    };
    for (const auto& c : cases) {
        // Each case has a folder of its own, so its clean run meets no session of another case.
        const QString folder = Documents() + c.name;
        const QString session = MakeSession(folder, QStringLiteral("7"), true);
        const ToolRun copy =
            RunTool({QStringLiteral("archive"), QStringLiteral("copy"), session,
                     QStringLiteral("--folder"), Path(QStringLiteral("disc ") + c.name)});
        ASSERT_EQ(copy.exitCode, 0) << c.name << copy.err.toStdString();
        ASSERT_TRUE(QFileInfo::exists(archivemarker::MarkerFile(session))) << c.name;
        // Everything as it was at the copy, nine days ago; then the change, an hour later.
        const QStringList copiedParts = cdcopy::SessionParts(session)
                                        << archivemarker::MarkerFile(session);
        // The marker is set back along with the rest. If it kept the present time, it would be
        // newer than the change made below and the two could not be told apart by date.
        for (const QString& part : copiedParts) {
            SetModifiedAll(part, copied);
        }
        TMeeting meeting;
        meeting.FileName = session;
        meeting.Load();
        c.change(meeting);

        const ToolRun clean =
            RunTool({QStringLiteral("archive"), QStringLiteral("clean"), folder,
                     QStringLiteral("--days"), QStringLiteral("5"), QStringLiteral("--yes")});
        EXPECT_EQ(clean.exitCode, 0) << c.name << clean.err.toStdString();
        // The parts share one fate: a kept session must not lose its sound or its protocol.
        for (const QString& part : cdcopy::SessionParts(session)) {
            EXPECT_EQ(QFileInfo::exists(part), !c.deleted) << c.name << " " << part.toStdString();
        }
        // The question is printed even when --yes answers it. Its absence shows that a changed
        // session was never offered for deletion.
        EXPECT_EQ(clean.err.contains(QStringLiteral("Запит:")), c.deleted)
            << c.name << clean.err.toStdString();
    }
}

TEST_F(ArchiveTool, WrongUseIsAUsageError) {
    const QString session = MakeSession(Documents(), QStringLiteral("6"), false);
    // In order: no target, two targets at once, no session, an unknown option, and a number of
    // days that is not a number.
    const QStringList cases[] = {
        {QStringLiteral("archive"), QStringLiteral("copy"), session},
        {QStringLiteral("archive"), QStringLiteral("copy"), session, QStringLiteral("--drive"),
         QStringLiteral("/dev/sr0"), QStringLiteral("--folder"), Path("x")},
        {QStringLiteral("archive"), QStringLiteral("copy"), QStringLiteral("--folder"), Path("x")},
        {QStringLiteral("archive"), QStringLiteral("copy"), session, QStringLiteral("--folder"),
         Path("x"), QStringLiteral("--unknown")},
        {QStringLiteral("archive"), QStringLiteral("clean"), Documents(), QStringLiteral("--days"),
         QStringLiteral("many")},
    };
    for (const QStringList& args : cases) {
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(u' ').toStdString() << "\n"
                                   << run.err.toStdString();
    }
    // The command is well formed but one session does not exist, so this is a failed run with code
    // 1. The session that does exist is not copied either: no folder and no marker appear.
    const ToolRun missing = RunTool({QStringLiteral("archive"), QStringLiteral("copy"), session,
                                     Path("gone.tvr"), QStringLiteral("--folder"), Path("x")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(Path("gone.tvr"))) << missing.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Path("x")));
    EXPECT_FALSE(QFileInfo::exists(archivemarker::MarkerFile(session)));
}

}  // namespace
