/*
 * Drives the archive copy in-process, with a scripted user in place of the windows, and checks the
 * disc, the burn area, the messages and the markers. A system copy stages the files in the burn
 * area, checks the space, asks for a new disc if needed, burns, and then marks the sessions; a
 * folder copy writes straight to the target. Most tests stop this path at one step and check that
 * nothing after it happened, above all that no marker was written. The rules for space, names and
 * file pairs are tested on their own, and a script in place of xorriso plays the answers of a real
 * drive.
 */
#include <gtest/gtest.h>

#include <QFileInfo>

#include "../platform/disc/DiscImage.h"
#include "ArchiveFixture.h"
#include "archive/CdArchive.h"
#include "archive/CdCopyRules.h"
#include "core/Error.h"

namespace {

using namespace archivefixture;

// The messages are spelled out here in full, so a change of wording in the program has to be
// repeated in these tests.
const QString kNotEquipped = QStringLiteral(
    "Системна функція копіювання працює тільки під Windows XP - перевірте настройки");
const QString kInsertNewDisc = QStringLiteral("Для продовження вставте новий диск. Готово?");
const QString kNoRoom = QStringLiteral("Недостатньо місця на диску. Вставте інший диск.");

QString Name(const QString& path) {
    return QFileInfo(path).fileName();
}

using CopySessionsToCd = ArchiveTest;

TEST_F(CopySessionsToCd, BurnsReaderSessionsProtocolsAndSegmentsAndMarksTheSessions) {
    const QString first =
        MakeSession(Documents(), QStringLiteral("1-23_2026 \"Петренко\" 'О'"), true);
    const QString second = MakeSession(Documents(), QStringLiteral("7'2"), false);
    // Whatever lies in the burn area would go onto the disc.
    WriteFile(BurnArea() + QStringLiteral("/чужий файл.txt"), "not for the disc");
    // A hidden folder with a nested file is left over if clearing the burn area skips hidden
    // entries or does not go into folders.
    WriteFile(BurnArea() + QStringLiteral("/.прихований/тека/x"), "nor this");
    TScriptedUi ui;

    ASSERT_TRUE(TCdArchive(ui).CopySessionsToCd({first, second}, false, SystemCopy()));
    EXPECT_TRUE(ui.Warnings.isEmpty()) << ui.Warnings.join(u'\n').toStdString();
    EXPECT_TRUE(ui.Questions.isEmpty());
    // Two sessions go onto one disc in one burn.
    EXPECT_EQ(ui.Burns, 1);

    const QString out = Path(QStringLiteral("read back"));
    ASSERT_EQ(discimage::Extract(Image(), out), 0);
    const QString firstDir = Name(cdcopy::ChangeExt(first, QStringLiteral(".dir")));
    const QString secondDir = Name(cdcopy::ChangeExt(second, QStringLiteral(".dir")));
    // The whole map is compared, so a leftover from the burn area or a missing segment both fail
    // the test. The second session was made without a protocol and therefore has no .rtf entry.
    const QMap<QString, QByteArray> expected = {
        {QStringLiteral("TavrinR"), ReadFile(ProgramDir() + QStringLiteral("/TavrinR"))},
        {Name(first), ReadFile(first)},
        {Name(cdcopy::ChangeExt(first, QStringLiteral(".rtf"))),
         ReadFile(cdcopy::ChangeExt(first, QStringLiteral(".rtf")))},
        {firstDir + QStringLiteral("/10-00-00.wav"), QByteArray(5000, 'w')},
        {firstDir + QStringLiteral("/10-01-00.wav"), QByteArray(100, 'v')},
        {Name(second), ReadFile(second)},
        {secondDir + QStringLiteral("/10-00-00.wav"), QByteArray(5000, 'w')},
        {secondDir + QStringLiteral("/10-01-00.wav"), QByteArray(100, 'v')},
    };
    EXPECT_EQ(discimage::Files(out), expected);
    EXPECT_TRUE(QFileInfo(out + QStringLiteral("/TavrinR")).isExecutable());

    for (const QString& session : {first, second}) {
        const QFileInfo marker(archivemarker::MarkerFile(session));
        EXPECT_TRUE(marker.isFile()) << marker.filePath().toStdString();
        EXPECT_EQ(marker.size(), 0);
    }
    // The recordings are on the disc; no copy of them stays behind in the burn area.
    EXPECT_EQ(Entries(BurnArea()), QStringList());
}

TEST_F(CopySessionsToCd, FolderCopyTakesTheAutorunFilesOnlyWhenAsked) {
    const QString session = MakeSession(Documents(), QStringLiteral("5"), false);
    for (const bool autorun : {false, true}) {
        // One of the two paths ends with a slash, so both spellings of the target folder are
        // covered.
        const QString cdDir =
            Path(autorun ? QStringLiteral("з автостартом/") : QStringLiteral("без автостарту"));
        TScriptedUi ui;
        ASSERT_TRUE(TCdArchive(ui).CopySessionsToCd({session}, autorun, FolderCopy(cdDir)));
        QStringList expected = {QStringLiteral("TavrinR"), Name(session),
                                Name(cdcopy::ChangeExt(session, QStringLiteral(".dir")))};
        if (autorun) {
            expected << QStringLiteral("AUTORUN.INF") << QStringLiteral("autorun.sh");
        }
        // Entries returns the names sorted, so the expected list has to be brought into the same
        // order.
        expected.sort();
        EXPECT_EQ(Entries(cdDir), expected) << autorun;
        EXPECT_TRUE(QFileInfo::exists(archivemarker::MarkerFile(session)));
        // Both passes use the same session; with the marker gone, the next pass has to write its
        // own.
        QFile::remove(archivemarker::MarkerFile(session));
    }
}

TEST_F(CopySessionsToCd, FailedBurnWritesNoMarker) {
    const QString session = MakeSession(Documents(), QStringLiteral("9"), true);
    TCdCopySettings settings = SystemCopy();
    // A drive that cannot be reached: the space is assumed, and the burn itself fails.
    settings.Burner =
        TDiscBurner(QStringLiteral("stdio:") + Path(QStringLiteral("no folder/d.iso")));
    TScriptedUi ui;

    EXPECT_FALSE(TCdArchive(ui).CopySessionsToCd({session}, false, settings));
    ASSERT_EQ(ui.Warnings.size(), 1);
    EXPECT_TRUE(ui.Warnings.first().startsWith(
        QStringLiteral("Не вдалося записати диск у пристрої stdio:")))
        << ui.Warnings.first().toStdString();
    EXPECT_TRUE(ui.Warnings.first().contains(QStringLiteral("Cannot acquire drive")))
        << ui.Warnings.first().toStdString();
    EXPECT_FALSE(QFileInfo::exists(archivemarker::MarkerFile(session)));
    // The staged files stay for another try, and the message says where.
    EXPECT_TRUE(ui.Warnings.first().contains(BurnArea())) << ui.Warnings.first().toStdString();
    // The staged set is complete, which shows that the failure came at the burn and not during
    // staging. A successful burn would have emptied the folder.
    EXPECT_EQ(
        Entries(BurnArea()),
        QStringList({QStringLiteral("TavrinR"),
                     Name(cdcopy::ChangeExt(session, QStringLiteral(".dir"))),
                     Name(cdcopy::ChangeExt(session, QStringLiteral(".rtf"))), Name(session)}));
}

TEST_F(CopySessionsToCd, WithoutTheReaderProgramCopiesNothing) {
    const QString session = MakeSession(Documents(), QStringLiteral("9"), true);
    // A leftover from an earlier try shows whether the burn area was cleared: the reader has to be
    // looked for before that happens.
    WriteFile(BurnArea() + QStringLiteral("/staged.tvr"), "left from before");
    ASSERT_TRUE(QFile::remove(ProgramDir() + QStringLiteral("/TavrinR")));
    const QString cdDir = Path(QStringLiteral("packet disc"));
    // Both kinds of copy have to refuse in the same way, with an exception and not with a warning
    // and false.
    for (const TCdCopySettings& settings : {SystemCopy(), FolderCopy(cdDir)}) {
        TScriptedUi ui;
        try {
            TCdArchive(ui).CopySessionsToCd({session}, true, settings);
            // Without this line a copy that returns normally would pass the test.
            ADD_FAILURE() << "copied without the reader, system copy " << settings.SystemCopyCd;
        } catch (const EError& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("«TavrinR»")))
                << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(ProgramDir())) << e.Message().toStdString();
        }
        EXPECT_EQ(ui.Burns, 0);
    }
    EXPECT_FALSE(QFileInfo::exists(Image()));
    EXPECT_FALSE(QFileInfo::exists(cdDir));
    EXPECT_EQ(Entries(BurnArea()), QStringList{QStringLiteral("staged.tvr")});
    EXPECT_FALSE(QFileInfo::exists(archivemarker::MarkerFile(session)));
}

// "Справа №" + case number + " вiд 01-02-2026" + ".tvr": a case number of 76 characters makes
// names of 103, the longest that Joliet-only readers see whole.
TEST_F(CopySessionsToCd, LongSessionNamesPairOnADiscReadByJolietNamesOnly) {
    for (const int caseLength : {76, 77}) {
        // The name grows by 27 characters around the case number: 8 before it, 15 for the date
        // part and 4 for the extension. So 76 gives 103 and 77 gives 104, one past the limit.
        const QString session =
            MakeSession(Documents() + QString::number(caseLength),
                        QString(caseLength - 1, QChar(u'Ж')) + QStringLiteral("1"), true);
        const QString tvr = Name(session);
        const QString dir = Name(cdcopy::ChangeExt(session, QStringLiteral(".dir")));
        const QString rtf = Name(cdcopy::ChangeExt(session, QStringLiteral(".rtf")));
        ASSERT_EQ(tvr.size(), caseLength + 27);
        // The image of the pass before would otherwise still be in the pseudo-drive.
        QFile::remove(Image());
        TScriptedUi ui;

        // Names that are too long are a warning and not an error: the disc is burnt and the call
        // returns true for both lengths.
        ASSERT_TRUE(TCdArchive(ui).CopySessionsToCd({session}, false, SystemCopy()));
        const QString out = Path(QStringLiteral("joliet %1").arg(caseLength));
        ASSERT_EQ(discimage::Extract(Image(), out, discimage::TNames::JolietOnly), 0);
        const auto files = discimage::Files(out);
        if (caseLength == 76) {
            EXPECT_TRUE(ui.Warnings.isEmpty()) << ui.Warnings.join(u'\n').toStdString();
            EXPECT_EQ(files.keys(),
                      QStringList({QStringLiteral("TavrinR"), dir + QStringLiteral("/10-00-00.wav"),
                                   dir + QStringLiteral("/10-01-00.wav"), rtf, tvr}));
        } else {
            // Too long to fit: the names are told before the disc is written.
            ASSERT_EQ(ui.Warnings.size(), 1);
            // The warning ends with the affected names, one on each line. All three belong to the
            // session and share the long base name; "TavrinR" is short and is not listed.
            EXPECT_TRUE(ui.Warnings.first().endsWith(QStringList({dir, rtf, tvr}).join(u'\n')))
                << ui.Warnings.first().toStdString();
            // Read by Joliet names, the folder no longer has its full name, so the segment is not
            // found under it.
            EXPECT_FALSE(files.contains(dir + QStringLiteral("/10-00-00.wav")));
        }
    }
}

TEST_F(CopySessionsToCd, WithoutTheBurningToolWarnsAndTouchesNothing) {
    const QString session = MakeSession(Documents(), QStringLiteral("9"), true);
    WriteFile(BurnArea() + QStringLiteral("/staged.tvr"), "left from before");
    // Naming a program that does not exist makes the burning tool look absent, whether or not the
    // machine has it.
    qputenv("TAVRIN_XORRISO", QFile::encodeName(Path(QStringLiteral("no xorriso here"))));
    TScriptedUi ui;

    EXPECT_FALSE(TCdArchive(ui).CopySessionsToCd({session}, false, SystemCopy()));
    // The base fixture does not clear this variable, so it is cleared here, before the checks, or
    // later tests would miss the tool too.
    qunsetenv("TAVRIN_XORRISO");
    EXPECT_EQ(ui.Warnings, QStringList{kNotEquipped});
    EXPECT_TRUE(ui.Questions.isEmpty());
    // The check for the tool comes before the burn area is cleared, so the old file is still
    // there.
    EXPECT_EQ(Entries(BurnArea()), QStringList{QStringLiteral("staged.tvr")});
    EXPECT_FALSE(QFileInfo::exists(archivemarker::MarkerFile(session)));
}

// With the burning tool but no disc writer the user is asked whether to copy to the CD folder
// instead; the warning meant for a missing tool is not shown.
TEST_F(CopySessionsToCd, WithoutADiscWriterOffersTheFolderCopy) {
    const QString cdDir = Path(QStringLiteral("packet drive"));
    for (const bool accepted : {false, true}) {
        const QString session =
            MakeSession(Documents() + QString::number(accepted), QStringLiteral("9"), true);
        TCdCopySettings settings = SystemCopy();
        // A default burner has no drive, while the settings still ask for a system copy.
        settings.Burner = TDiscBurner();
        settings.CdDir = cdDir;
        TScriptedUi ui;
        ui.Answers = {accepted};

        // The user's answer becomes the result: a refusal is a copy not made, a yes is a finished
        // folder copy with its marker.
        EXPECT_EQ(TCdArchive(ui).CopySessionsToCd({session}, false, settings), accepted);
        EXPECT_TRUE(ui.Warnings.isEmpty()) << ui.Warnings.join(u'\n').toStdString();
        ASSERT_EQ(ui.Questions.size(), 1);
        EXPECT_TRUE(
            ui.Questions.first().startsWith(QStringLiteral("Не знайдено пристрою запису дисків.")))
            << ui.Questions.first().toStdString();
        EXPECT_TRUE(ui.Questions.first().contains(cdDir)) << ui.Questions.first().toStdString();
        // Accepting leads to a folder copy, so no burn starts with either answer.
        EXPECT_EQ(ui.Burns, 0);
        EXPECT_EQ(QFileInfo::exists(cdDir + u'/' + Name(session)), accepted) << accepted;
        EXPECT_EQ(QFileInfo::exists(archivemarker::MarkerFile(session)), accepted) << accepted;
        EXPECT_FALSE(QFileInfo::exists(BurnArea() + u'/' + Name(session))) << "nothing staged";
    }
}

// Without a disc writer and without a CD folder there is nowhere to copy to: the user is told
// where to set the folder instead of being offered a copy to no folder.
TEST_F(CopySessionsToCd, WithoutADiscWriterOrACdFolderSaysWhereToSetTheFolder) {
    const QString session = MakeSession(Documents(), QStringLiteral("9"), true);
    TCdCopySettings settings = SystemCopy();
    settings.Burner = TDiscBurner();
    // Two spaces and not an empty text: a folder name made of blanks counts as no folder.
    settings.CdDir = QStringLiteral("  ");
    TScriptedUi ui;

    EXPECT_FALSE(TCdArchive(ui).CopySessionsToCd({session}, false, settings));
    EXPECT_TRUE(ui.Questions.isEmpty()) << ui.Questions.join(u'\n').toStdString();
    ASSERT_EQ(ui.Warnings.size(), 1);
    EXPECT_TRUE(ui.Warnings.first().contains(QStringLiteral("«Настройка»")))
        << ui.Warnings.first().toStdString();
    EXPECT_FALSE(QFileInfo::exists(archivemarker::MarkerFile(session)));
    EXPECT_EQ(ui.Burns, 0);
}

TEST_F(CopySessionsToCd, SessionFromACdAsksForTheNewDiscAndGetsNoMarker) {
    // The session from the CD comes first in the list below, which is what brings up the question
    // about a new disc.
    const QString fromCd = MakeSession(CdMount(), QStringLiteral("3"), true);
    const QString fromDisk = MakeSession(Documents(), QStringLiteral("4"), true);

    TScriptedUi cancelled;
    cancelled.Answers = {false};
    EXPECT_FALSE(TCdArchive(cancelled).CopySessionsToCd({fromCd, fromDisk}, false, SystemCopy()));
    EXPECT_EQ(cancelled.Questions, QStringList{kInsertNewDisc});
    EXPECT_EQ(cancelled.Burns, 0);
    // Staging is finished before the question, because the source disc has to be read before the
    // user takes it out.
    EXPECT_TRUE(Entries(BurnArea()).contains(Name(fromCd)));  // staged files stay
    EXPECT_FALSE(QFileInfo::exists(archivemarker::MarkerFile(fromDisk)));

    TScriptedUi confirmed;
    // A new scripted user without answers says yes to everything. The staged files of the
    // cancelled try do not get in the way of this one.
    ASSERT_TRUE(TCdArchive(confirmed).CopySessionsToCd({fromCd, fromDisk}, false, SystemCopy()));
    EXPECT_EQ(confirmed.Questions, QStringList{kInsertNewDisc});
    EXPECT_EQ(confirmed.Burns, 1);
    // Markers are decided for each session by itself: in the same burn the one on the CD gets none
    // and the one on the disk gets its own.
    EXPECT_FALSE(QFileInfo::exists(archivemarker::MarkerFile(fromCd)));
    EXPECT_TRUE(QFileInfo::exists(archivemarker::MarkerFile(fromDisk)));
}

// The same pair of places as in the test above but in the other order. The first path alone
// decides about the question, while the marker still depends on where each session lies.
TEST_F(CopySessionsToCd, OnlyAFirstSessionOnACdAsksForANewDisc) {
    const QString fromDisk = MakeSession(Documents(), QStringLiteral("4"), false);
    const QString fromCd = MakeSession(CdMount(), QStringLiteral("3"), false);
    TScriptedUi ui;
    ASSERT_TRUE(TCdArchive(ui).CopySessionsToCd({fromDisk, fromCd}, false, SystemCopy()));
    EXPECT_TRUE(ui.Questions.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(archivemarker::MarkerFile(fromDisk)));
    EXPECT_FALSE(QFileInfo::exists(archivemarker::MarkerFile(fromCd)));
}

// A pseudo-disc of 4000 blocks holds 8192000 bytes; 6 MiB must stay free, so 1900544 bytes of
// sources fit and one byte more does not.
TEST_F(CopySessionsToCd, ChecksTheDiscSpaceToTheByte) {
    constexpr qint64 kDiscBlocks = 4000;
    constexpr qint64 kFits = kDiscBlocks * 2048 - 6291456;
    for (const qint64 needed : {kFits, kFits + 1}) {
        const QString folder = Documents() + QString::number(needed);
        // Zero bytes for the first segment leaves a session whose remaining size can be measured
        // and then filled up.
        const QString session = MakeSession(folder, QStringLiteral("1"), true, 0);
        // Counts the reader, the session file, the protocol and the 100 bytes of the second
        // segment, so the test does not depend on how long the saved session file is.
        const qint64 others =
            cdcopy::SourceBytes(cdcopy::CopyPairs({session}, false, ProgramDir(), BurnArea()));
        // Fills the first segment so that the sum of the sources is exactly "needed": 1900544
        // bytes in the first pass, 1900545 in the second.
        WriteFile(
            cdcopy::ChangeExt(session, QStringLiteral(".dir")) + QStringLiteral("/10-00-00.wav"),
            QByteArray(needed - others, 'w'));
        // The check below takes the existence of the image as proof of a burn, so the one from the
        // first pass has to go.
        QFile::remove(Image());
        TScriptedUi ui;

        const bool copied =
            TCdArchive(ui).CopySessionsToCd({session}, false, SystemCopy(kDiscBlocks));
        EXPECT_EQ(copied, needed == kFits) << needed;
        EXPECT_EQ(ui.Warnings, needed == kFits ? QStringList() : QStringList{kNoRoom}) << needed;
        EXPECT_EQ(QFileInfo::exists(Image()), needed == kFits) << needed;
        EXPECT_EQ(QFileInfo::exists(archivemarker::MarkerFile(session)), needed == kFits) << needed;
    }
}

TEST_F(CopySessionsToCd, FailedOrCancelledCopyWritesNoMarker) {
    const QString session = MakeSession(Documents(), QStringLiteral("8"), true);
    // Two ways to fail: a plain file stands where the target folder should be, and a folder
    // already holds a reader, which raises the overwrite question.
    WriteFile(Path(QStringLiteral("a file")), "x");
    WriteFile(Path(QStringLiteral("full disc/TavrinR")), "older reader");
    struct Case {
        const char* name;
        QString cdDir;
        TOverwriteAnswer overwrite;
        bool errorShown;
    };
    const Case cases[] = {
        {"TargetIsAFile", Path(QStringLiteral("a file")), TOverwriteAnswer::YesToAll, true},
        {"OverwriteCancelled", Path(QStringLiteral("full disc")), TOverwriteAnswer::Cancel, false},
    };
    for (const Case& c : cases) {
        TScriptedUi ui;
        ui.Overwrite = c.overwrite;
        EXPECT_FALSE(TCdArchive(ui).CopySessionsToCd({session}, false, FolderCopy(c.cdDir)))
            << c.name;
        // A cancelled question is the user's own choice and brings no error message; a target that
        // cannot be written brings one.
        EXPECT_EQ(ui.FileErrors.size(), c.errorShown ? 1 : 0) << c.name;
        EXPECT_FALSE(QFileInfo::exists(archivemarker::MarkerFile(session))) << c.name;
    }
    EXPECT_EQ(ReadFile(Path(QStringLiteral("full disc/TavrinR"))), "older reader");
}

TEST_F(CopySessionsToCd, FolderCopyWithoutAFolderIsAnError) {
    const QString session = MakeSession(Documents(), QStringLiteral("8"), true);
    TScriptedUi ui;
    // When a folder copy was asked for directly, a blank folder is thrown as an error. In the
    // system copy without a drive the same blank folder leads to a warning and false.
    EXPECT_THROW(TCdArchive(ui).CopySessionsToCd({session}, false, FolderCopy(QStringLiteral(" "))),
                 EError);
    EXPECT_FALSE(QFileInfo::exists(archivemarker::MarkerFile(session)));
}

TEST(CdCopyRules, LeaveSixMebibytesFreeOfTheAssumedSixHundred) {
    // 629145600 assumed bytes less the 6291456 kept free leave 622854144, which fits, while one
    // byte more does not. The last two rows show that the reserve is needed even when there is
    // nothing to copy, and that having exactly the reserve free is enough.
    const struct {
        qint64 freeBytes;
        qint64 needed;
        bool fits;
    } cases[] = {
        {cdcopy::kAssumedFreeBytes, 622854144, true},
        {cdcopy::kAssumedFreeBytes, 622854145, false},
        {cdcopy::kAssumedFreeBytes, 0, true},
        {0, 0, false},
        {6291456, 0, true},
    };
    EXPECT_EQ(cdcopy::kAssumedFreeBytes, 629145600);
    for (const auto& c : cases) {
        EXPECT_EQ(cdcopy::HasRoom(c.freeBytes, c.needed), c.fits) << c.freeBytes << " " << c.needed;
    }
}

TEST(CdCopyRules, ChangeExtReplacesOnlyTheLastExtension) {
    // The dots in the folder and in the case number stay; just ".tvr" is replaced.
    EXPECT_EQ(cdcopy::ChangeExt(QStringLiteral("/a.b/Справа №1.2 вiд 01-02-2026.tvr"),
                                QStringLiteral(".cd")),
              QStringLiteral("/a.b/Справа №1.2 вiд 01-02-2026.cd"));
    // A name without an extension gets one added. Cutting at the last dot of the whole path would
    // damage the folder "a.b" instead.
    EXPECT_EQ(cdcopy::ChangeExt(QStringLiteral("/a.b/session"), QStringLiteral(".rtf")),
              QStringLiteral("/a.b/session.rtf"));
}

TEST_F(CopySessionsToCd, PairsSkipWhatIsMissingAndCountEveryFileOfAFolder) {
    const QString session = MakeSession(Documents(), QStringLiteral("2"), false, 1000);
    WriteFile(cdcopy::ChangeExt(session, QStringLiteral(".dir")) + QStringLiteral("/inner/x"),
              QByteArray(10, 'x'));
    // Three things are now missing: this autorun file, the second session and the protocol of the
    // first. Each is left out of the pairs without an error.
    QFile::remove(ProgramDir() + QStringLiteral("/autorun.sh"));
    // The program folder and the target both end with a slash, and the destinations below must not
    // contain a double one.
    const auto pairs = cdcopy::CopyPairs({session, Path(QStringLiteral("gone.tvr"))}, true,
                                         ProgramDir() + u'/', QStringLiteral("/T/"));
    QStringList destinations;
    for (const TFilePair& pair : pairs) {
        destinations << pair.Destination;
    }
    // The segment folder is one pair, however many files it holds, and the reader comes first.
    EXPECT_EQ(destinations,
              QStringList({QStringLiteral("/T/TavrinR"), QStringLiteral("/T/AUTORUN.INF"),
                           QStringLiteral("/T/") + Name(session),
                           QStringLiteral("/T/") +
                               Name(cdcopy::ChangeExt(session, QStringLiteral(".dir")))}));
    // Though the folder is a single pair, its files are counted one by one, including the nested
    // one: 1000 + 100 + 10 bytes.
    EXPECT_EQ(cdcopy::SourceBytes(pairs),
              QFileInfo(ProgramDir() + QStringLiteral("/TavrinR")).size() +
                  QFileInfo(ProgramDir() + QStringLiteral("/AUTORUN.INF")).size() +
                  QFileInfo(session).size() + 1000 + 100 + 10);
}

}  // namespace

namespace {

using namespace archivefixture;

const QString kNoDisc = QStringLiteral("Диск відсутній. Вставте диск.");

// A real optical drive's answers, from a stand-in for xorriso that prints a recorded report.
class CopySessionsToRealDrive : public ArchiveTest {
protected:
    // Has to be called before the copy: it stores the report and sets the variables that make the
    // program run the script instead of xorriso. The exit code is passed on as text, because a
    // variable cannot hold a number.
    void Answer(const QByteArray& report, int exitCode) {
        WriteFile(Path(QStringLiteral("report")), report);
        qputenv("TAVRIN_XORRISO", TAVRIN_TEST_DATA "/archive/report-xorriso.sh");
        qputenv("TAVRIN_FAKE_REPORT", Path(QStringLiteral("report")).toUtf8());
        qputenv("TAVRIN_FAKE_EXIT", QByteArray::number(exitCode));
    }
    // The variables belong to the whole process; left set, they would make later tests talk to the
    // script.
    void TearDown() override {
        qunsetenv("TAVRIN_XORRISO");
        qunsetenv("TAVRIN_FAKE_REPORT");
        qunsetenv("TAVRIN_FAKE_EXIT");
        ArchiveTest::TearDown();
    }
    // A device path instead of "stdio:", so the copy takes the drive's reported state into
    // account. No device is opened, since the script answers in its place.
    TCdCopySettings Drive() const {
        return {true, QString(), ProgramDir(), TDiscBurner(QStringLiteral("/dev/sr0"))};
    }
};

TEST_F(CopySessionsToRealDrive, EmptyTrayOrClosedDiscStopsBeforeTheBurn) {
    const QString session = MakeSession(Documents(), QStringLiteral("1"), true);
    // No disc gives two warnings, first that the disc is missing and then that there is no room. A
    // closed disc has 0 writable blocks. The blank one offers 3000 blocks of 2048 bytes, 6144000
    // in all, which is less than the 6291456 that must stay free, so nothing fits whatever the
    // session's size.
    const struct {
        const char* report;
        QStringList warnings;
    } cases[] = {
        {"Media current: is not present\nMedia status : is not present\n", {kNoDisc, kNoRoom}},
        {"Media current: CD-R\nMedia status : is written , is closed\n"
         "Media blocks : 300000 readable , 0 writable , 359846 overall\n",
         {kNoRoom}},
        {"Media current: CD-R\nMedia status : is blank\n"
         "Media blocks : 0 readable , 3000 writable , 3000 overall\n",
         {kNoRoom}},
    };
    for (const auto& c : cases) {
        Answer(c.report, 0);
        TScriptedUi ui;
        EXPECT_FALSE(TCdArchive(ui).CopySessionsToCd({session}, false, Drive())) << c.report;
        EXPECT_EQ(ui.Warnings, c.warnings) << c.report;
        // The space is checked before the burn begins, so the observer hears of no start.
        EXPECT_EQ(ui.Burns, 0) << c.report;
        EXPECT_FALSE(QFileInfo::exists(archivemarker::MarkerFile(session)));
    }
}

TEST_F(CopySessionsToRealDrive, AFailingQueryIsAnError) {
    const QString session = MakeSession(Documents(), QStringLiteral("1"), true);
    // The exit code other than zero marks the query as failed. This must not be taken for a full
    // or missing disc, which would end in a warning.
    Answer("libburn : FAILURE : Drive does not support data discs\n", 5);
    TScriptedUi ui;
    try {
        TCdArchive(ui).CopySessionsToCd({session}, false, Drive());
        ADD_FAILURE() << "no error";
    } catch (const EError& e) {
        // The message names the device and carries the tool's own words, without the line break at
        // their end.
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Не вдалося опитати пристрій /dev/sr0:\n"
                                 "libburn : FAILURE : Drive does not support data discs"));
    }
    EXPECT_FALSE(QFileInfo::exists(archivemarker::MarkerFile(session)));
}

}  // namespace
