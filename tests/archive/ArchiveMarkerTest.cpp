/*
 * Checks when a session counts as archived: its marker file must exist, and no part of the session
 * may have a later modification time. The tests build real sessions on disk and set the file times
 * by hand, so the result depends on neither the speed of the test nor the clock's resolution. The
 * order matters: the parts are stamped first, then the marker, then the one change under test.
 */
#include "archive/ArchiveMarker.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <functional>

#include "ArchiveFixture.h"
#include "archive/CdCopyRules.h"

namespace {

using namespace archivefixture;

using ArchiveMarker = ArchiveTest;

// Copied to disc an hour after its last change; then one thing of it changes, or nothing.
TEST_F(ArchiveMarker, HoldsOnlyWhileNothingOfTheSessionIsNewer) {
    // The three times lie in the past and in a fixed order: recorded three days ago, copied 3600
    // seconds later, changed 60 seconds after that.
    const QDateTime recorded = QDateTime::currentDateTime().addDays(-3);
    const QDateTime copied = recorded.addSecs(3600);
    const QDateTime changed = copied.addSecs(60);
    const struct {
        const char* name;
        std::function<void(const QString& session, const QString& dir)> change;
        bool archived;
    } cases[] = {
        {"Unchanged", [](const QString&, const QString&) {}, true},
        {"SessionSaved", [&](const QString& s, const QString&) { SetModified(s, changed); }, false},
        {"ProtocolEdited",
         [&](const QString& s, const QString&) {
             SetModified(cdcopy::ChangeExt(s, QStringLiteral(".rtf")), changed);
         },
         false},
        {"SegmentRewritten",
         [&](const QString&, const QString& dir) {
             SetModified(dir + QStringLiteral("/10-01-00.wav"), changed);
         },
         false},
        {"SegmentAdded",
         [&](const QString&, const QString& dir) {
             WriteFile(dir + QStringLiteral("/11-00-00.wav"), "new sound");
             SetModified(dir + QStringLiteral("/11-00-00.wav"), changed);
             // Adding a file also renews the time of its folder. Setting that back leaves the new
             // file as the sole sign of the change.
             SetModified(dir, recorded);
         },
         false},
        {"SegmentDeleted",
         [&](const QString&, const QString& dir) {
             QFile::remove(dir + QStringLiteral("/10-01-00.wav"));
             // A deleted file has no time left to compare, so the time of the folder has to give
             // the change away.
             SetModified(dir, changed);
         },
         false},
        {"FileInAFolderOfTheSegments",
         [&](const QString&, const QString& dir) {
             WriteFile(dir + QStringLiteral("/inner/x"), "x");
             // Puts the folder, "inner" and the files back to the old time; then just the nested
             // file is newer, which a look at the top level alone would miss.
             SetModifiedAll(dir, recorded);
             SetModified(dir + QStringLiteral("/inner/x"), changed);
         },
         false},
    };
    for (const auto& c : cases) {
        const QString session = MakeSession(Documents() + c.name, QStringLiteral("1"), true);
        const QString dir = cdcopy::ChangeExt(session, QStringLiteral(".dir"));
        for (const QString& part : cdcopy::SessionParts(session)) {
            SetModifiedAll(part, recorded);
        }
        WriteFile(archivemarker::MarkerFile(session), QByteArray());
        SetModified(archivemarker::MarkerFile(session), copied);
        c.change(session, dir);
        EXPECT_EQ(archivemarker::IsArchived(session), c.archived) << c.name;
    }
}

TEST_F(ArchiveMarker, MarkRenewsAnOldMarkerAndUnmarkRemovesIt) {
    const QString session = MakeSession(Documents(), QStringLiteral("2"), false);
    EXPECT_FALSE(archivemarker::IsArchived(session));

    WriteFile(archivemarker::MarkerFile(session), QByteArray());
    // The session was written a moment ago and the marker is now nine days old, so the marker
    // exists but does not count.
    SetModified(archivemarker::MarkerFile(session), QDateTime::currentDateTime().addDays(-9));
    EXPECT_FALSE(archivemarker::IsArchived(session));
    archivemarker::Mark(session);
    EXPECT_TRUE(archivemarker::IsArchived(session));
    // The marker carries its meaning in its existence and its time; it has no content.
    EXPECT_EQ(QFileInfo(archivemarker::MarkerFile(session)).size(), 0);

    archivemarker::Unmark(session);
    EXPECT_FALSE(QFileInfo::exists(archivemarker::MarkerFile(session)));
    EXPECT_FALSE(archivemarker::IsArchived(session));
    archivemarker::Unmark(session);  // nothing to remove: no error
    EXPECT_TRUE(QFileInfo::exists(session));
}

}  // namespace
