// Sessions that exist only as the temporary copy in their folder.
#include <gtest/gtest.h>
#include <QDir>

#include "StorageFixture.h"
#include "session/UnsavedSessions.h"
#include "session/Util.h"
#include "support/MessageBoxAnswer.h"

namespace {

using storage::Day;
using storage::ScopedEnv;

// Fixture for sessions whose temporary copy may be their only record. The copy has one label that
// the session file lacks, so a label count of 1 shows that the copy was read in full.
class UnsavedSessions : public storage::StorageTest {
protected:
    // A session named `name` of the test folder, with its folder and a one-entry copy in it;
    // its session file only when `saved`.
    QString Session(const QString& name, bool saved) {
        TMeeting meeting;
        meeting.FileName = Path(name + QStringLiteral(".tvr"));
        meeting.CaseNumber = name;
        meeting.HearingDate = Day(2005, 3, 14);
        meeting.CaseDescription = QStringLiteral("опис");
        meeting.ArchiveSerial = QStringLiteral("CD-7");
        meeting.RoomNumber = QStringLiteral("3");
        meeting.CourtTrialTypeId = QStringLiteral("2");
        if (saved) {
            // Written before the label is added, so only the copy has an entry.
            meeting.WriteTo(meeting.FileName);
        }
        meeting.AddLabel(std::make_unique<TTimeLabel>());
        // EXPECT, because ASSERT returns without a value and cannot be used in a function that
        // returns a QString. The folder must exist before SaveTemp, which otherwise writes
        // nothing.
        EXPECT_TRUE(QDir().mkpath(meeting.FolderPath()));
        meeting.SaveTemp();
        return meeting.FileName;
    }
};

TEST_F(UnsavedSessions, OnlyFoldersWithACopyAndNoSessionFileAreListed) {
    // Three folders cover the cases: saved.dir has a copy and a session file, unsaved.dir has only
    // a copy, and empty.dir has neither. Only the second may be listed, and under the name of its
    // absent session file, not of the copy.
    Session(QStringLiteral("saved"), true);
    const QString unsaved = Session(QStringLiteral("unsaved"), false);
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("empty.dir"))));  // recorded, never autosaved
    EXPECT_EQ(unsavedsessions::SessionFilesOfCopies(FDir.path()), QStringList{unsaved});
}

TEST_F(UnsavedSessions, TheHeaderComesFromTheCopyAndOpeningOffersTheCopy) {
    const QString unsaved = Session(QStringLiteral("unsaved"), false);
    std::unique_ptr<TMeeting> header = unsavedsessions::LoadHeader(unsaved);
    EXPECT_EQ(header->FileName, unsaved);
    EXPECT_EQ(header->CaseNumber, QStringLiteral("unsaved"));
    EXPECT_EQ(header->HearingDate, Day(2005, 3, 14));
    EXPECT_EQ(header->CaseDescription, QStringLiteral("опис"));
    EXPECT_EQ(header->ArchiveSerial, QStringLiteral("CD-7"));
    EXPECT_EQ(header->RoomNumber, QStringLiteral("3"));
    EXPECT_EQ(header->CourtTrialTypeId, QStringLiteral("2"));
    // The copy holds one label, so 0 here means that the header leaves the entries out.
    EXPECT_EQ(header->LabelCount(), 0);

    testsupport::TMessageBoxAnswer yes(QMessageBox::Yes);
    const std::unique_ptr<TMeeting> current = TUtil::RecoverTemp(std::move(header));
    EXPECT_TRUE(yes.Shown().Shown);
    EXPECT_EQ(current->FileName, unsaved);
    // The header passed in had no labels, so this one can only come from loading the copy again in
    // full.
    EXPECT_EQ(current->LabelCount(), 1);
    EXPECT_TRUE(current->Modified());
    EXPECT_FALSE(current->Locked);
}

TEST_F(UnsavedSessions, OnADiscTheCopyIsShownWithoutAQuestionAndKept) {
    const QString unsaved = Session(QStringLiteral("unsaved"), false);
    QTemporaryDir tableDir;
    const QString table = tableDir.filePath(QStringLiteral("mounts"));
    {
        QFile file(table);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Makes the test folder the mount point of a disc, which turns the question off.
        file.write("/dev/sr0 " + FDir.path().toUtf8() + " iso9660 ro 0 0\n");
    }
    const ScopedEnv mounts("TAVRIN_MOUNT_TABLE", table.toUtf8());
    testsupport::TMessageBoxAnswer none(QMessageBox::Yes, 300);
    // With no session file to fall back on, the copy itself is opened, label included, although
    // nobody was asked.
    const std::unique_ptr<TMeeting> current =
        TUtil::RecoverTemp(unsavedsessions::LoadHeader(unsaved));
    EXPECT_FALSE(none.Shown().Shown);
    EXPECT_EQ(current->FileName, unsaved);
    EXPECT_EQ(current->LabelCount(), 1);
    EXPECT_TRUE(QFile::exists(current->TempFileName()));
}

}  // namespace
