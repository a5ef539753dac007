/*
 * Checks the temporary copy that autosave keeps inside a session's folder, from its path to its
 * recovery. SaveTemp writes the copy, LoadNewerTemp returns it if it counts as newer than the
 * session file, and TUtil::RecoverTemp asks the user and hands back the meeting to work with. The
 * tests tell the two files apart by the description, "saved" or "autosaved", and control which is
 * newer by setting modification times. RecoverTemp takes ownership, so after that call FMeeting is
 * empty and tests use the returned object.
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
using storage::SetModificationTime;
using testsupport::TMessageBoxAnswer;

const QString kAskOpenTemp =
    QStringLiteral("Засідання має тимчасовий незбережений файл. Відкрити?");

// Needs no fixture, because both paths are computed from FileName without touching the disk. In
// /srv/a.b/S the dot belongs to the parent folder and must not be taken for the start of an
// extension.
TEST(SessionFolder, FolderAndTemporaryCopyFollowTheSessionFile) {
    const struct {
        const char *file, *folder, *temp;
    } cases[] = {
        {"/srv/a/Справа №1 вiд 14-03-2005.tvr", "/srv/a/Справа №1 вiд 14-03-2005.dir/",
         "/srv/a/Справа №1 вiд 14-03-2005.dir/Справа №1 вiд 14-03-2005.tvr"},
        {"//S.tvr", "//S.dir/", "//S.dir/S.tvr"},
        {"/srv/a.b/S", "/srv/a.b/S.dir/", "/srv/a.b/S.dir/S"},  // no extension: one is added
    };
    for (const auto& c : cases) {
        TMeeting meeting;
        meeting.FileName = QString::fromUtf8(c.file);
        EXPECT_EQ(meeting.FolderPath(), QString::fromUtf8(c.folder)) << c.file;
        EXPECT_EQ(meeting.TempFileName(), QString::fromUtf8(c.temp)) << c.file;
    }
}

// A session of its own in the test folder: its file, its folder and its copy.
class TempCopy : public storage::StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        // NewSession leaves the disk untouched, so each test starts with an empty folder and
        // decides for itself what exists.
        FMeeting = TUtil::NewSession(FDir.path(), QStringLiteral("2-115/2005"), QString(),
                                     QString(), QStringLiteral("saved"), Day(2005, 3, 14));
    }
    // SaveTemp writes nothing while this folder is missing, so tests that want a copy call this
    // first.
    void MakeFolder() { ASSERT_TRUE(QDir().mkpath(FMeeting->FolderPath())); }
    // The session file written at `saved`, and a copy with another description at `copied`.
    void SessionAndCopy(const QDateTime& saved, const QDateTime& copied) {
        MakeFolder();
        FMeeting->Save();
        // The time is set after writing, since writing the file would replace it. The same holds
        // for the copy below.
        SetModificationTime(FMeeting->FileName, saved);
        FMeeting->CaseDescription = QStringLiteral("autosaved");
        FMeeting->SaveTemp();
        // Puts the meeting in memory back in step with its file, so that "autosaved" can only have
        // come from the copy.
        FMeeting->CaseDescription = QStringLiteral("saved");
        SetModificationTime(FMeeting->TempFileName(), copied);
    }
    // Reads the path from FMeeting and so must not be called once that has been moved into
    // RecoverTemp.
    bool CopyExists() const { return QFile::exists(FMeeting->TempFileName()); }

    const QDateTime FNoon{QDate(2005, 3, 14), QTime(12, 0, 0)};
    std::unique_ptr<TMeeting> FMeeting;
};

// Autosave does not create the folder. The change stays marked as unsaved, so the user is not led
// to believe it is on disk.
TEST_F(TempCopy, AutosaveWithoutSessionFolderWritesNothing) {
    FMeeting->SetModified(true);
    FMeeting->SaveTemp();
    EXPECT_TRUE(QDir(FDir.path()).isEmpty());
    EXPECT_TRUE(FMeeting->Modified());
}

TEST_F(TempCopy, AutosaveWritesTheSessionIntoItsFolderAndKeepsModified) {
    MakeFolder();
    FMeeting->SetModified(true);
    FMeeting->SaveTemp();
    // The copy is no substitute for a save: the session file still lacks the change, so the mark
    // has to stay.
    EXPECT_TRUE(FMeeting->Modified());
    EXPECT_FALSE(QFile::exists(FMeeting->FileName));
    EXPECT_EQ(TUtil::LoadSession(FMeeting->TempFileName())->CaseDescription,
              QStringLiteral("saved"));
    FMeeting->DeleteTemp();
    EXPECT_FALSE(CopyExists());
    FMeeting->DeleteTemp();  // a missing copy is not an error
}

TEST_F(TempCopy, FailedAutosaveIsAnErrorAndChangesNothing) {
    MakeFolder();
    // A folder in the way makes the write fail for any user, whereas file permissions would not
    // stop root.
    ASSERT_TRUE(QDir().mkdir(FMeeting->TempFileName()));  // a folder where the copy would go
    FMeeting->SetModified(true);
    EXPECT_THROW(FMeeting->SaveTemp(), EError);
    EXPECT_TRUE(FMeeting->Modified());
}

// Times are compared by the 2-second step they fall in. With the session at 12:00:00, a copy at
// 12:00:01 is in the same step and not newer, while one at 12:00:02 is in the next step and is
// offered.
TEST_F(TempCopy, LoadNewerTempComparesInTwoSecondSteps) {
    const struct {
        const char* what;
        int copyAfterSeconds;  // copy's time relative to the session file's, noon being even
        bool offered;
    } cases[] = {
        {"newer copy", 10, true}, {"older copy", -10, false},
        {"same time", 0, false},  {"later in the same 2-second step", 1, false},
        {"next step", 2, true},
    };
    for (const auto& c : cases) {
        SessionAndCopy(FNoon, FNoon.addSecs(c.copyAfterSeconds));
        const auto copy = FMeeting->LoadNewerTemp();
        EXPECT_EQ(copy != nullptr, c.offered) << c.what;
        if (copy) {
            // The loaded copy carries its own path as FileName. Whoever goes on working with it
            // must restore the session's path, as RecoverTemp is expected to do, or a later save
            // would go into the copy.
            EXPECT_EQ(copy->FileName, FMeeting->TempFileName()) << c.what;
            EXPECT_EQ(copy->CaseDescription, QStringLiteral("autosaved")) << c.what;
        }
        // Loading leaves the copy in place whatever the result; deleting it is a separate
        // decision.
        EXPECT_TRUE(CopyExists()) << c.what;
    }
}

// A change just after a save (an entry made the moment the session was saved) is written in
// the session file's own 2-second step; the copy still counts as the newer one.
TEST_F(TempCopy, ACopyWrittenAfterTheSessionFileIsNewer) {
    const struct {
        const char* what;
        qint64 savedAheadMs;  // the session file's time against this clock
    } cases[] = {{"saved this moment", 0}, {"dated ahead by another clock", 60'000}};
    MakeFolder();
    for (const auto& c : cases) {
        FMeeting->Save();
        if (c.savedAheadMs != 0) {
            // With the session file dated a minute ahead, a copy stamped with the plain current
            // time would look a minute older and the change would be lost on recovery.
            SetModificationTime(FMeeting->FileName,
                                QDateTime::currentDateTime().addMSecs(c.savedAheadMs));
        }
        FMeeting->CaseDescription = QStringLiteral("autosaved");
        // The copy's time is left as SaveTemp made it, unlike in SessionAndCopy, because that time
        // is what is being tested.
        FMeeting->SaveTemp();
        FMeeting->CaseDescription = QStringLiteral("saved");
        const auto copy = FMeeting->LoadNewerTemp();
        ASSERT_NE(copy, nullptr) << c.what;
        EXPECT_EQ(copy->CaseDescription, QStringLiteral("autosaved")) << c.what;
    }
}

// Without a session file there is nothing to compare with, so an existing copy counts as newer;
// with neither file the result is null.
TEST_F(TempCopy, CopyOfANeverSavedSessionIsNewer) {
    MakeFolder();
    FMeeting->SaveTemp();
    EXPECT_NE(FMeeting->LoadNewerTemp(), nullptr);
    FMeeting->DeleteTemp();
    EXPECT_EQ(FMeeting->LoadNewerTemp(), nullptr);
}

TEST_F(TempCopy, RecoverOffersANewerCopyAndYesTakesIt) {
    SessionAndCopy(FNoon, FNoon.addSecs(60));
    // Kept beforehand, because FMeeting is null once it has been moved from.
    const QString fileName = FMeeting->FileName;
    TMessageBoxAnswer answer(QMessageBox::Yes);
    const auto current = TUtil::RecoverTemp(std::move(FMeeting));
    ASSERT_TRUE(answer.Shown().Shown);
    EXPECT_EQ(answer.Shown().Text, kAskOpenTemp);
    EXPECT_EQ(answer.Shown().Caption, QStringLiteral("Запит"));
    EXPECT_EQ(answer.Shown().Icon, QMessageBox::Question);
    EXPECT_EQ(answer.Shown().Buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(current->CaseDescription, QStringLiteral("autosaved"));
    EXPECT_EQ(current->FileName, fileName);
    // The recovered content is not in the session file yet, so it has to count as unsaved.
    EXPECT_TRUE(current->Modified());
    EXPECT_TRUE(QFile::exists(current->TempFileName()));  // until the next save
}

TEST_F(TempCopy, RecoverDeclinedKeepsTheSessionAndDeletesTheCopy) {
    SessionAndCopy(FNoon, FNoon.addSecs(60));
    // The bare pointer serves to check that the same object comes back, not a reloaded one;
    // ownership passes through RecoverTemp.
    TMeeting* const session = FMeeting.get();
    TMessageBoxAnswer answer(QMessageBox::No);
    const auto current = TUtil::RecoverTemp(std::move(FMeeting));
    EXPECT_TRUE(answer.Shown().Shown);
    EXPECT_EQ(current.get(), session);
    EXPECT_FALSE(current->Modified());
    // Declining is final: with the copy gone, the next opening does not ask again.
    EXPECT_FALSE(QFile::exists(current->TempFileName()));
}

TEST_F(TempCopy, RecoverIgnoresAnOlderCopySilentlyAndKeepsIt) {
    SessionAndCopy(FNoon, FNoon.addSecs(-60));
    TMeeting* const session = FMeeting.get();
    TMessageBoxAnswer answer(QMessageBox::Yes, 300);
    const auto current = TUtil::RecoverTemp(std::move(FMeeting));
    EXPECT_FALSE(answer.Shown().Shown);
    EXPECT_EQ(current.get(), session);
    EXPECT_TRUE(QFile::exists(current->TempFileName()));
}

TEST_F(TempCopy, SessionOnACdOpensWithoutTheQuestionAndKeepsItsCopy) {
    SessionAndCopy(FNoon, FNoon.addSecs(60));
    // A separate folder keeps the made-up mount table out of the session's own.
    QTemporaryDir tableDir;
    const QString table = tableDir.filePath(QStringLiteral("mounts"));
    {
        QFile file(table);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Each line gives device, mount point, file system type and options. The second one
        // declares the test folder to be a mounted disc, though it stays writable in reality.
        file.write("/dev/vda1 / ext4 rw 0 0\n/dev/sr0 " + FDir.path().toUtf8() +
                   " iso9660 ro 0 0\n");
    }
    const ScopedEnv mounts("TAVRIN_MOUNT_TABLE", table.toUtf8());
    // Confirms that the table is in effect; otherwise the missing question below would prove
    // nothing about discs.
    ASSERT_TRUE(TUtil::IsOnCdRom(FMeeting->FileName));
    TMeeting* const session = FMeeting.get();
    TMessageBoxAnswer answer(QMessageBox::Yes, 300);
    const auto current = TUtil::RecoverTemp(std::move(FMeeting));
    EXPECT_FALSE(answer.Shown().Shown);
    EXPECT_EQ(current.get(), session);
    EXPECT_EQ(current->CaseDescription, QStringLiteral("saved"));
    EXPECT_TRUE(QFile::exists(current->TempFileName()));
}

TEST_F(TempCopy, UnreadableCopyIsShownAndTheSessionOpensFromItsFile) {
    SessionAndCopy(FNoon, FNoon.addSecs(60));
    {
        QFile copy(FMeeting->TempFileName());
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly | QIODevice::Truncate));
        copy.write("not a session file");
    }
    // Rewriting has changed the copy's time; this makes it a minute newer than the session again,
    // so that it is tried at all.
    SetModificationTime(FMeeting->TempFileName(), FNoon.addSecs(60));
    TMeeting* const session = FMeeting.get();
    TMessageBoxAnswer answer(QMessageBox::Ok);
    const auto current = TUtil::RecoverTemp(std::move(FMeeting));
    ASSERT_TRUE(answer.Shown().Shown);
    // The pointer is still valid here, because current now owns the same object.
    EXPECT_EQ(answer.Shown().Text,
              QStringLiteral("Невідомий формат файла протоколу «%1»").arg(session->TempFileName()));
    EXPECT_EQ(answer.Shown().Caption, QStringLiteral("Попередження"));
    EXPECT_EQ(answer.Shown().Icon, QMessageBox::Critical);
    EXPECT_EQ(current.get(), session);
    // A copy that cannot be read is kept, unlike a declined one: the user has not agreed to lose
    // it.
    EXPECT_TRUE(QFile::exists(current->TempFileName()));
}

}  // namespace
