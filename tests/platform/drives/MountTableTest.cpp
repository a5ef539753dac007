/*
 * Checks how a mount table parsed from literal text answers two questions: which optical mount
 * comes first, and which mount holds a given path. The tests feed their own text to Parse, so the
 * host's real mounts play no part.
 */
#include "platform/drives/MountTable.h"

#include <gtest/gtest.h>

namespace {

// \040 is the octal escape for a space in a mount table, so this mount point has to come back as
// "court archive". The iso9660 and udf entries are the ones expected to count as CDs.
const QByteArray kTable =
    "/dev/vda1 / ext4 rw 0 0\n"
    "proc /proc proc rw 0 0\n"
    "/dev/sdb1 /media/court\\040archive vfat rw 0 0\n"
    "/dev/sr0 /media/cdrom0 iso9660 ro 0 0\n"
    "/dev/loop3 /media/disc udf ro 0 0\n";

TEST(MountTable, FirstCdDriveIsTheFirstOpticalMount) {
    const TMountTable table = TMountTable::Parse(kTable);
    // This result ends in a slash, unlike MountPoint in the next test.
    EXPECT_EQ(table.FirstCdDrive(), QStringLiteral("/media/cdrom0/"));
    EXPECT_EQ(TMountTable::Parse("/dev/vda1 / ext4 rw 0 0\n").FirstCdDrive(), QString());
}

TEST(MountTable, MountOfAPathIsTheLongestContainingMountPoint) {
    const TMountTable table = TMountTable::Parse(kTable);
    struct Case {
        const char* path;
        const char* mountPoint;
        bool cd;
    } cases[] = {
        {"/media/cdrom0/S.tvr", "/media/cdrom0", true},
        {"/media/disc", "/media/disc", true},
        {"/media/cdrom01/x", "/", false},  // a name that only starts like the mount point
        {"/media/court archive/S.tvr", "/media/court archive", false},
        {"/home/secretary/S.tvr", "/", false},
    };
    for (const Case& c : cases) {
        const auto mount = table.MountOf(QString::fromUtf8(c.path));
        ASSERT_TRUE(mount.has_value()) << c.path;
        EXPECT_EQ(mount->MountPoint, QString::fromUtf8(c.mountPoint)) << c.path;
        EXPECT_EQ(mount->IsCdRom(), c.cd) << c.path;
    }
}

}  // namespace
