/*
 * Checks how a new session gets its file name and how a clash with an existing one is settled.
 * SessionFileName builds the name from folder, case number and date; SessionNameTaken and
 * FreeSessionFileName look at the disk; ConfirmNewSession joins them with the questions to the
 * user and returns a path together with its lock, or nothing. The tests feed prepared answers to
 * the message boxes and then compare the folder with what was promised. The lock lives as long as
 * the returned TNewSessionFile, so the order in which those objects end matters.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QProcess>

#include "StorageFixture.h"
#include "core/Error.h"
#include "session/Util.h"
#include "support/MessageBoxAnswer.h"
#include "support/TestFiles.h"

namespace {

using storage::Day;
using storage::ScopedEnv;
using testsupport::TMessageBoxAnswer;
using testsupport::TMessageBoxAnswers;

class SessionNaming : public storage::StorageTest {};

// The case number and the date are cleaned differently: forbidden characters become "_" in the
// number and "-" in the date. So 2-115/2005 gives 2-115_2005, and 14.03.2005 gives 14-03-2005. The
// nine forbidden characters in a row give nine underscores, one for each, not one for the run.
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
        // Made inside the loop so that each case runs under its own date format and none reaches
        // the next.
        const ScopedEnv format("TAVRIN_SHORT_DATE_FORMAT", c.dateFormat);
        EXPECT_EQ(TUtil::SessionFileName(QString::fromUtf8(c.folder),
                                         QString::fromUtf8(c.caseNumber), Day(2005, 3, 14)),
                  QString::fromUtf8(c.expected))
            << c.caseNumber << " " << c.dateFormat;
    }
}

TEST_F(SessionNaming, CaseTitleHasTheLatinIAndTheNumeroSign) {
    // The first place takes the case number, the second the date.
    EXPECT_EQ(TUtil::CaseTitle(), QStringLiteral("Справа №%1 вiд %2"));
    // The escape spells out U+0069, because the Cyrillic letter U+0456 looks the same on screen.
    // Retyping the title with that letter would give different file names that no eye could tell
    // from the old ones.
    EXPECT_TRUE(TUtil::CaseTitle().contains(QStringLiteral("в\u0069д")));
    EXPECT_TRUE(TUtil::CaseTitle().contains(QChar(0x2116)));
}

// The replacement is a parameter because names need two of them, "_" and "-".
TEST_F(SessionNaming, ReplaceFileCharsTakesTheGivenCharacter) {
    EXPECT_EQ(TUtil::ReplaceFileChars(QStringLiteral("a\\b/c:d*e?f\"g<h>i|j"), u'-'),
              QStringLiteral("a-b-c-d-e-f-g-h-i-j"));
    // The dot is not among the replaced characters. The dots of a date such as 14.03.2005
    // therefore need a step of their own in SessionFileName.
    EXPECT_EQ(TUtil::ReplaceFileChars(QStringLiteral("№ 2-115.2005"), u'_'),
              QStringLiteral("№ 2-115.2005"));
}

// Inside means directly inside: a file in the subfolder old does not count. The test creates none
// of these paths, so the answer has to come from their text, and letter case matters.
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
        // The root is the hard case: SessionFileName returns a path starting with "//" for it,
        // which a plain comparison of folder names would reject.
        EXPECT_TRUE(TUtil::LiesInFolder(
            TUtil::SessionFileName(QLatin1String(folder), QStringLiteral("1"), Day(2005, 3, 14)),
            QLatin1String(folder)));
    }
}

TEST_F(SessionNaming, NewSessionSetsTheHeaderAndWritesNothing) {
    // Half a day is added to the date, which makes it noon. The header keeps that time, while the
    // file name shows the day alone.
    const auto meeting = TUtil::NewSession(
        FDir.path(), QStringLiteral("2-115/2005"), QStringLiteral("3"), QStringLiteral("CD-0042"),
        QStringLiteral("За позовом Іванова"), Day(2005, 3, 14) + 0.5);
    EXPECT_EQ(meeting->FileName, Path(QStringLiteral("Справа №2-115_2005 вiд 14-03-2005.tvr")));
    // The header keeps the slash that the file name had to give up, so the true case number cannot
    // be read back from the name.
    EXPECT_EQ(meeting->CaseNumber, QStringLiteral("2-115/2005"));
    EXPECT_EQ(meeting->RoomNumber, QStringLiteral("3"));
    EXPECT_EQ(meeting->ArchiveSerial, QStringLiteral("CD-0042"));
    EXPECT_EQ(meeting->CaseDescription, QStringLiteral("За позовом Іванова"));
    EXPECT_EQ(meeting->HearingDate, Day(2005, 3, 14) + 0.5);
    // Counts are not negative, so a sum of zero means that each of the three is zero.
    EXPECT_EQ(meeting->ActorCount() + meeting->LabelCount() + meeting->PhonogramCount(), 0);
    EXPECT_FALSE(meeting->Modified());
    EXPECT_TRUE(QDir(FDir.path()).isEmpty());
}

// A missing file is reported by an exception, not by a null pointer, so callers need no null check
// but must be ready for EError.
TEST_F(SessionNaming, LoadSessionReadsTheFileAndPassesErrorsOn) {
    const QString path = Path(QStringLiteral("S.tvr"));
    storage::WriteSession(path, QStringLiteral("5/2005"), Day(2005, 3, 1));
    const auto meeting = TUtil::LoadSession(path);
    EXPECT_EQ(meeting->FileName, path);
    EXPECT_EQ(meeting->CaseNumber, QStringLiteral("5/2005"));
    EXPECT_THROW(TUtil::LoadSession(Path(QStringLiteral("missing.tvr"))), EError);
}

// A session with entries and phonograms saved as path, and two sound files in its folder.
void WriteRecordedSession(const QString& path, const QString& caseNumber, TDateTime date) {
    TMeeting meeting;
    // Set first, because FolderPath, used below for the sound files, is derived from it.
    meeting.FileName = path;
    meeting.CaseNumber = caseNumber;
    meeting.HearingDate = date;
    meeting.CaseDescription = QStringLiteral("the old one");
    for (int i = 0; i < 3; ++i) {
        auto label = std::make_unique<TTimeLabel>();
        // Milliseconds since midnight: the entries fall at 10:00, 10:01 and 10:02, the last being
        // 36,120,000 ms.
        label->SetTime(datetime::FromMs((10 * 3600 + i * 60) * 1000LL));
        meeting.AddLabel(std::move(label));
    }
    for (const char* name : {"01-a.wav", "01-b.wav"}) {
        meeting.AddPhonogram({QString::fromLatin1(name), 30'000, 0.5});
        // Two files of 1000 bytes are far below a tenth of a megabyte, which is why the overwrite
        // question later shows 0,0.
        testfiles::Write(meeting.FolderPath() + QString::fromLatin1(name), QByteArray(1000, 'w'));
    }
    meeting.WriteTo(path);
}

// Only the beginning of the question; the offer of a numbered name follows it and is checked
// separately.
const QString kNameQuestion = QStringLiteral("Засідання з таким ім'ям існує. Перезаписати?");

TEST_F(SessionNaming, AFreeNameIsHeldAtOnceWithoutAQuestion) {
    const QString own = TUtil::SessionFileName(FDir.path(), QStringLiteral("5"), Day(2005, 3, 5));
    TMessageBoxAnswer none(QMessageBox::Yes, 300);
    // Not const, because the test ends it early to see the name become free again.
    std::optional<TNewSessionFile> file =
        TUtil::ConfirmNewSession(FDir.path(), QStringLiteral("5"), Day(2005, 3, 5));
    EXPECT_FALSE(none.Shown().Shown);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Path, own);
    ASSERT_TRUE(file->Lock);
    // Its name is taken from now on, for this program and any other.
    EXPECT_TRUE(TUtil::SessionNameTaken(own));
    file.reset();
    EXPECT_FALSE(TUtil::SessionNameTaken(own));
}

// A second hearing of the case on the same day: whatever form the first one has on disk (its
// file, its folder of a hearing never saved, or only the lock of another program's new one),
// the question offers a numbered name and Enter keeps both.
TEST_F(SessionNaming, ATakenNameOffersTheNextFreeNumberWithNoAsTheDefault) {
    const TDateTime date = Day(2005, 3, 5);
    const QString caseNumber = QStringLiteral("2-115/2005");
    const QString own = TUtil::SessionFileName(FDir.path(), caseNumber, date);
    // Cuts off the four characters of ".tvr", leaving the stem that the folder, the numbered names
    // and the companion files share.
    const QString base = own.chopped(4);
    const struct {
        const char* name;
        QString taking;
    } forms[] = {
        {"session file", own},
        {"session folder", base + QStringLiteral(".dir/x.wav")},
        {"lock", own + QStringLiteral(".lock")},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        // One form at a time is put on disk, so each has to be enough by itself to make the name
        // taken.
        testfiles::Write(form.taking, "x");
        EXPECT_TRUE(TUtil::SessionNameTaken(own));
        EXPECT_EQ(TUtil::FreeSessionFileName(FDir.path(), caseNumber, date),
                  base + QStringLiteral("_2.tvr"));
        // No means keep both and use the numbered name, Yes would mean overwrite, and Cancel gives
        // up.
        TMessageBoxAnswer answer(QMessageBox::No);
        std::optional<TNewSessionFile> file =
            TUtil::ConfirmNewSession(FDir.path(), caseNumber, date);
        ASSERT_TRUE(answer.Shown().Shown);
        EXPECT_TRUE(answer.Shown().Text.startsWith(kNameQuestion));
        EXPECT_TRUE(answer.Shown().Text.contains(
            QStringLiteral("«Справа №2-115_2005 вiд 05-03-2005_2»")))
            << answer.Shown().Text.toStdString();
        EXPECT_EQ(answer.Shown().Caption, QStringLiteral("Запит"));
        EXPECT_EQ(answer.Shown().Buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        EXPECT_EQ(answer.Shown().DefaultButton, QMessageBox::No);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->Path, base + QStringLiteral("_2.tvr"));
        EXPECT_TRUE(file->Lock);
        // A third hearing, while the second is held, gets the next number.
        {
            // The name _2 has no session file, only the lock that file still holds. The search has
            // to respect that lock, or two hearings would be given the same path.
            TMessageBoxAnswer third(QMessageBox::No);
            const std::optional<TNewSessionFile> next =
                TUtil::ConfirmNewSession(FDir.path(), caseNumber, date);
            ASSERT_TRUE(next);
            EXPECT_EQ(next->Path, base + QStringLiteral("_3.tvr"));
        }
        EXPECT_EQ(testfiles::Read(form.taking), QByteArray("x"));
        // Clears this form so that the next one starts from a free name. The lock on _2 goes when
        // file ends with the loop body.
        ASSERT_TRUE(QFile::remove(form.taking));
        // Removing x.wav leaves its folder behind, and the folder would keep the name taken. For
        // the other two forms there is nothing to remove.
        QDir(base + QStringLiteral(".dir")).removeRecursively();
    }
}

TEST_F(SessionNaming, CancellingTheNameQuestionMakesNothing) {
    const QString own = TUtil::SessionFileName(FDir.path(), QStringLiteral("5"), Day(2005, 3, 5));
    WriteRecordedSession(own, QStringLiteral("5"), Day(2005, 3, 5));
    // Hidden entries are listed too, so that a forgotten lock or draft would show up as a
    // difference.
    const QStringList before = QDir(FDir.path()).entryList(QDir::AllEntries | QDir::Hidden);
    TMessageBoxAnswer cancel(QMessageBox::Cancel);
    // An empty optional is the answer for "no new session"; the caller must stop there.
    EXPECT_FALSE(TUtil::ConfirmNewSession(FDir.path(), QStringLiteral("5"), Day(2005, 3, 5)));
    ASSERT_TRUE(cancel.Shown().Shown);
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
}

// Overwriting takes a second question that says what is lost; only its Yes deletes the old
// session with its sound, so that none of it is left behind without a word.
TEST_F(SessionNaming, OverwritingSaysWhatIsLostAndDeletesTheOldSessionWithItsSound) {
    const TDateTime date = Day(2005, 3, 5);
    const QString own = TUtil::SessionFileName(FDir.path(), QStringLiteral("5"), date);
    WriteRecordedSession(own, QStringLiteral("5"), date);
    const QString base = own.chopped(4);
    // Companion files with the session's stem belong to it and have to go with it.
    testfiles::Write(base + QStringLiteral(".rtf"), "protocol");
    testfiles::Write(base + QStringLiteral(".cd"), "");
    {
        // Answers are used in order: Yes to the name question, then No to the one about the loss.
        TMessageBoxAnswers answers({QMessageBox::Yes, QMessageBox::No});
        EXPECT_FALSE(TUtil::ConfirmNewSession(FDir.path(), QStringLiteral("5"), date));
        ASSERT_EQ(answers.Shown().size(), 2u);
        const testsupport::TShownMessageBox& second = answers.Shown()[1];
        // The numbers come from WriteRecordedSession: three entries, two phonograms, and two sound
        // files of 2000 bytes together.
        EXPECT_EQ(second.Text,
                  QStringLiteral("Засідання «Справа №5 вiд 05-03-2005» буде видалене і "
                                 "замінене новим.\nБуде втрачено записів журналу: 3, фонограм: "
                                 "2.\nЗвукозапис засідання (файлів: 2, 0,0 МБ) буде видалено.\n"
                                 "Перезаписати засідання?"));
        EXPECT_EQ(second.Buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(second.DefaultButton, QMessageBox::No);
        // No to the second question keeps everything, and holds nothing.
        EXPECT_EQ(TUtil::LoadSession(own)->LabelCount(), 3);
        EXPECT_TRUE(QFile::exists(base + QStringLiteral(".dir/01-a.wav")));
        EXPECT_FALSE(QFile::exists(own + QStringLiteral(".lock")));
    }
    TMessageBoxAnswers answers({QMessageBox::Yes, QMessageBox::Yes});
    const std::optional<TNewSessionFile> file =
        TUtil::ConfirmNewSession(FDir.path(), QStringLiteral("5"), date);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Path, own);
    EXPECT_TRUE(file->Lock);
    // The session file is gone although its path was returned: the name is reserved by the lock,
    // and nothing new has been written under it. The lock file is left out of this list because
    // file still holds it.
    for (const QString& gone : {own, base + QStringLiteral(".dir"), base + QStringLiteral(".rtf"),
                                base + QStringLiteral(".cd")}) {
        EXPECT_FALSE(QFileInfo::exists(gone)) << gone.toStdString();
    }
}

TEST_F(SessionNaming, ASessionAnotherProgramHoldsIsNotOverwritten) {
    const TDateTime date = Day(2005, 3, 5);
    const QString own = TUtil::SessionFileName(FDir.path(), QStringLiteral("5"), date);
    WriteRecordedSession(own, QStringLiteral("5"), date);
    QProcess other;
    other.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(other.waitForStarted());
    // Starting from this process keeps the host and boot valid, so the lock reads as one from this
    // machine.
    TLockHolder holder = TLockHolder::ThisProcess();
    holder.Pid = other.processId();
    // The start time of this process does not fit the sleep process and could make the lock look
    // stale; zero leaves it open.
    holder.Started = 0;
    testfiles::Write(own + QStringLiteral(".lock"), holder.ToText());
    // Yes asks for overwriting, and Ok closes the warning that comes in place of the question
    // about the loss.
    TMessageBoxAnswers answers({QMessageBox::Yes, QMessageBox::Ok});
    EXPECT_FALSE(TUtil::ConfirmNewSession(FDir.path(), QStringLiteral("5"), date));
    ASSERT_EQ(answers.Shown().size(), 2u);
    EXPECT_TRUE(answers.Shown()[1].Text.contains(QStringLiteral("Перезаписати його неможливо")));
    EXPECT_EQ(answers.Shown()[1].Caption, QStringLiteral("Попередження"));
    // Reading does not need the lock, so the test can load the session while the other program
    // holds it.
    EXPECT_EQ(TUtil::LoadSession(own)->LabelCount(), 3);
    EXPECT_TRUE(QFile::exists(own.chopped(4) + QStringLiteral(".dir/01-b.wav")));
    other.kill();
    other.waitForFinished();
}

}  // namespace
