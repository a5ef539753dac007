/*
 * Checks how a session gets its file name from folder, case number and hearing date, and what
 * happens to a file that already has that name. SessionFileName is the base of the rest:
 * NewSession stores its result in FileName, ConfirmNewSession looks for a file of that name, and
 * LiesInFolder must accept its paths, doubled separators included. The order when creating a
 * session is to ask with ConfirmNewSession, make the session in memory with NewSession, and write
 * it with Save.
 */
#include <gtest/gtest.h>
#include <QDir>

#include "StorageFixture.h"
#include "core/Error.h"
#include "session/Util.h"
#include "support/MessageBoxAnswer.h"

namespace {

using storage::Day;
using storage::ScopedEnv;
using testsupport::TMessageBoxAnswer;

class SessionNaming : public storage::StorageTest {};

// Each row sets the date format, builds the name and compares the full path. With "12/3:4" and
// dd.MM.yyyy the slash and the colon each become "_" and the dots of the date become "-", giving
// "12_3_4" and "14-03-2005". Characters are replaced one for one, so the nine forbidden ones give
// nine underscores.
TEST_F(SessionNaming, FileNameFromFolderCaseNumberAndDate) {
    const struct {
        const char* folder;
        const char* caseNumber;
        const char* dateFormat;
        const char* expected;
    } cases[] = {
        {"/srv/archive", "2-115/2005", "dd.MM.yyyy",
         "/srv/archive/Справа №2-115_2005 вiд 14-03-2005.tvr"},
        {"/srv/archive", "12/3:4", "dd.MM.yyyy", "/srv/archive/Справа №12_3_4 вiд 14-03-2005.tvr"},
        {"/srv/archive", "1*2?3", "dd.MM.yyyy", "/srv/archive/Справа №1_2_3 вiд 14-03-2005.tvr"},
        {"/srv/archive", "\\/:*?\"<>|", "dd.MM.yyyy",
         "/srv/archive/Справа №_________ вiд 14-03-2005.tvr"},
        // "%2" in a case number is text, not a place for the date.
        {"/srv/archive", "%2", "dd.MM.yyyy", "/srv/archive/Справа №%2 вiд 14-03-2005.tvr"},
        // A date separator that a file name cannot hold becomes "-" too; others stay.
        {"/srv/archive", "7", "dd/MM/yyyy", "/srv/archive/Справа №7 вiд 14-03-2005.tvr"},
        {"/srv/archive", "7", "yyyy-MM-dd", "/srv/archive/Справа №7 вiд 2005-03-14.tvr"},
        {"/srv/archive", "7", "d MMM yy", "/srv/archive/Справа №7 вiд 14 Mar 05.tvr"},
        // A folder ending in its separator (a drive's root) gives a doubled one.
        {"/", "7", "dd.MM.yyyy", "//Справа №7 вiд 14-03-2005.tvr"},
        {"/media/archive/", "7", "dd.MM.yyyy", "/media/archive//Справа №7 вiд 14-03-2005.tvr"},
    };
    for (const auto& c : cases) {
        // Must be a named variable: a temporary would be destroyed at the end of this statement,
        // before SessionFileName reads the format.
        const ScopedEnv format("TAVRIN_SHORT_DATE_FORMAT", c.dateFormat);
        EXPECT_EQ(TUtil::SessionFileName(QString::fromUtf8(c.folder),
                                         QString::fromUtf8(c.caseNumber), Day(2005, 3, 14)),
                  QString::fromUtf8(c.expected))
            << c.caseNumber << " " << c.dateFormat;
    }
}

// The letter i in "вiд" is the Latin one, U+0069, which looks the same as the Cyrillic U+0456.
// Typing the Cyrillic letter would give a different file name, and sessions already on disk would
// no longer be found under it. The escape below makes the difference visible.
TEST_F(SessionNaming, CaseTitleHasTheLatinIAndTheNumeroSign) {
    EXPECT_EQ(TUtil::CaseTitle(), QStringLiteral("Справа №%1 вiд %2"));
    EXPECT_TRUE(TUtil::CaseTitle().contains(QStringLiteral("в\u0069д")));
    EXPECT_TRUE(TUtil::CaseTitle().contains(QChar(0x2116)));
}

// The first text holds each of the nine replaced characters once. The second has none of them and
// comes back unchanged: the numero sign, space, hyphen and dot are allowed in a name.
TEST_F(SessionNaming, ReplaceFileCharsTakesTheGivenCharacter) {
    EXPECT_EQ(TUtil::ReplaceFileChars(QStringLiteral("a\\b/c:d*e?f\"g<h>i|j"), u'-'),
              QStringLiteral("a-b-c-d-e-f-g-h-i-j"));
    EXPECT_EQ(TUtil::ReplaceFileChars(QStringLiteral("№ 2-115.2005"), u'_'),
              QStringLiteral("№ 2-115.2005"));
}

// Only a file directly in the folder counts, so one in the subfolder "old" is outside. Names are
// compared with their case.
TEST_F(SessionNaming, LiesInFolderIgnoresDoubledAndTrailingSeparatorsOnly) {
    const struct {
        const char* file;
        const char* folder;
        bool inside;
    } cases[] = {
        {"//Справа №7 вiд 14-03-2005.tvr", "/", true},
        {"/media/archive//S.tvr", "/media/archive/", true},
        {"/media/archive/S.tvr", "/media/archive", true},
        {"/media/archive/S.tvr", "/media/archive//", true},
        {"/media/archive/old/S.tvr", "/media/archive", false},
        {"/media/S.tvr", "/media/archive", false},
        {"/media/Archive/S.tvr", "/media/archive", false},  // another folder on this system
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TUtil::LiesInFolder(QString::fromUtf8(c.file), QString::fromUtf8(c.folder)),
                  c.inside)
            << c.file << " in " << c.folder;
    }
    // What SessionFileName makes for a folder always lies in it.
    for (const char* folder : {"/", "/media/archive", "/media/archive/"}) {
        // Ties the two functions together: for "/" the name begins with "//" and for
        // "/media/archive/" it has a doubled separator in the middle, and both must still count as
        // inside.
        EXPECT_TRUE(TUtil::LiesInFolder(
            TUtil::SessionFileName(QLatin1String(folder), QStringLiteral("1"), Day(2005, 3, 14)),
            QLatin1String(folder)));
    }
}

// The date carries a fraction of a day. HearingDate keeps it exactly, while the file name shows
// only the day.
TEST_F(SessionNaming, NewSessionSetsTheHeaderAndWritesNothing) {
    const auto meeting = TUtil::NewSession(
        FDir.path(), QStringLiteral("2-115/2005"), QStringLiteral("3"), QStringLiteral("CD-0042"),
        QStringLiteral("За позовом Іванова"), Day(2005, 3, 14) + 0.5);
    EXPECT_EQ(meeting->FileName, Path(QStringLiteral("Справа №2-115_2005 вiд 14-03-2005.tvr")));
    EXPECT_EQ(meeting->CaseNumber, QStringLiteral("2-115/2005"));
    EXPECT_EQ(meeting->RoomNumber, QStringLiteral("3"));
    EXPECT_EQ(meeting->ArchiveSerial, QStringLiteral("CD-0042"));
    EXPECT_EQ(meeting->CaseDescription, QStringLiteral("За позовом Іванова"));
    EXPECT_EQ(meeting->HearingDate, Day(2005, 3, 14) + 0.5);
    // Counts cannot be negative, so a sum of 0 means that each of the three lists is empty.
    EXPECT_EQ(meeting->ActorCount() + meeting->LabelCount() + meeting->PhonogramCount(), 0);
    // Filling in the header does not count as a change, so a session just created is not yet
    // reported as modified.
    EXPECT_FALSE(meeting->Modified());
    EXPECT_TRUE(QDir(FDir.path()).isEmpty());
}

TEST_F(SessionNaming, LoadSessionReadsTheFileAndPassesErrorsOn) {
    const QString path = Path(QStringLiteral("S.tvr"));
    storage::WriteSession(path, QStringLiteral("5/2005"), Day(2005, 3, 1));
    const auto meeting = TUtil::LoadSession(path);
    EXPECT_EQ(meeting->FileName, path);
    EXPECT_EQ(meeting->CaseNumber, QStringLiteral("5/2005"));
    // A missing file gives an EError to the caller, not an empty session.
    EXPECT_THROW(TUtil::LoadSession(Path(QStringLiteral("missing.tvr"))), EError);
}

// Goes through the whole course on one name: no file and no question, then a file with the answers
// No and Yes, and last the save that replaces it.
TEST_F(SessionNaming, ExistingSessionAsksBeforeItIsOverwritten) {
    const TDateTime date = Day(2005, 3, 14);
    const QString caseNumber = QStringLiteral("2-115/2005");
    {
        TMessageBoxAnswer answer(QMessageBox::Yes, 200);
        EXPECT_TRUE(TUtil::ConfirmNewSession(FDir.path(), caseNumber, date));
        EXPECT_FALSE(answer.Shown().Shown);  // no session of that name: no question
    }
    const QString existing = TUtil::SessionFileName(FDir.path(), caseNumber, date);
    storage::WriteSession(existing, caseNumber, date, QStringLiteral("the old one"));
    // Taken before the questions, to compare with the time after both answers.
    const QDateTime written = QFileInfo(existing).lastModified();
    // Yes comes last, so the checks after the loop also prove that agreeing does not itself delete
    // or change the old file.
    for (const auto& [press, agreed] :
         {std::pair{QMessageBox::No, false}, std::pair{QMessageBox::Yes, true}}) {
        TMessageBoxAnswer answer(press);
        EXPECT_EQ(TUtil::ConfirmNewSession(FDir.path(), caseNumber, date), agreed);
        ASSERT_TRUE(answer.Shown().Shown);
        EXPECT_EQ(answer.Shown().Text,
                  QStringLiteral("Засідання з таким ім'ям існує. Перезаписати?"));
        EXPECT_EQ(answer.Shown().Caption, QStringLiteral("Запит"));
        EXPECT_EQ(answer.Shown().Icon, QMessageBox::Question);
        EXPECT_EQ(answer.Shown().Buttons, QMessageBox::Yes | QMessageBox::No);
    }
    // The question itself changes nothing on disk.
    EXPECT_EQ(TUtil::LoadSession(existing)->CaseDescription, QStringLiteral("the old one"));
    EXPECT_EQ(QFileInfo(existing).lastModified(), written);

    // After Yes the first save replaces the old file; the old session folder stays.
    const auto fresh = TUtil::NewSession(FDir.path(), caseNumber, QString(), QString(),
                                         QStringLiteral("the new one"), date);
    // mkdir fails for a folder that exists, so this also shows that neither the old session nor
    // NewSession had made one. The new session has the same file name and therefore the same
    // folder path, so the folder stands for the old session's.
    ASSERT_TRUE(QDir().mkdir(fresh->FolderPath()));
    // FileName equals the existing path, so Save writes over the old session without asking again;
    // the question has to come before it.
    fresh->Save();
    EXPECT_EQ(TUtil::LoadSession(existing)->CaseDescription, QStringLiteral("the new one"));
    EXPECT_TRUE(QFileInfo(fresh->FolderPath()).isDir());
}

}  // namespace
