#pragma once

// A machine of its own for each settings test: a program folder, the two hive files and a mount
// table, all in a temporary folder and named through the environment, so that no test reads or
// writes the real ~/.config or /etc.

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "support/TestFiles.h"

#include "session/Setting.h"

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        FExeDir = FDir.filePath(QStringLiteral("opt/tavrin"));
        FUserHive = FDir.filePath(QStringLiteral("config/tavrin/user.reg"));
        FMachineHive = FDir.filePath(QStringLiteral("etc/tavrin/machine.reg"));
        FMountTable = FDir.filePath(QStringLiteral("mounts"));
        ASSERT_TRUE(QDir().mkpath(FExeDir));
        SetMounts("/dev/vda1 / ext4 rw 0 0\n");
        qputenv("TAVRIN_EXE_DIR", QFile::encodeName(FExeDir));
        qputenv("TAVRIN_USER_HIVE", QFile::encodeName(FUserHive));
        qputenv("TAVRIN_MACHINE_HIVE", QFile::encodeName(FMachineHive));
        qputenv("TAVRIN_MOUNT_TABLE", QFile::encodeName(FMountTable));
    }

    void SetMounts(const QByteArray& table) { Write(FMountTable, table); }

    static void Write(const QString& path, const QByteArray& bytes) {
        testfiles::Write(path, bytes);
    }

    static QByteArray Read(const QString& path) { return testfiles::Read(path); }

    // A hive file holding one key with the given value lines.
    static QByteArray Hive(const char* root, const QByteArray& values) {
        return QByteArray("Windows Registry Editor Version 5.00\n\n[") + root +
               "\\Software\\Dravex\\Tavrin]\n" + values + "\n";
    }
    void WriteUserHive(const QByteArray& values) {
        Write(FUserHive, Hive("HKEY_CURRENT_USER", values));
    }
    void WriteMachineHive(const QByteArray& values) {
        Write(FMachineHive, Hive("HKEY_LOCAL_MACHINE", values));
    }

    using Stamp = testfiles::FileStamp;
    static Stamp StampOf(const QString& path) { return testfiles::StampOf(path); }

    QString ExeDirWithSlash() const { return FExeDir + u'/'; }

    QTemporaryDir FDir;
    QString FExeDir;
    QString FUserHive;
    QString FMachineHive;
    QString FMountTable;
};

// Every setting at its default, none of them read from a hive. The archive folder's default
// depends on the machine, the disc copy's on the flag given to Load.
inline void ExpectTheDefaults(const TSetting& s, const QString& documentsDir, bool systemCopyCd) {
    EXPECT_EQ(s.pGeneral(), 489);
    EXPECT_EQ(s.pLeft(), 139);
    EXPECT_EQ(s.pRight(), 139);
    EXPECT_EQ(s.lvLog0(), 50);
    EXPECT_EQ(s.lvLog1(), 227);
    EXPECT_EQ(s.lvLog2(), 100);
    EXPECT_EQ(s.DocumentsDir(), documentsDir);
    EXPECT_TRUE(s.AutoSaveDocuments());
    EXPECT_EQ(s.AutoSaveDocumentsDuration(), 25);
    EXPECT_EQ(s.CdDir(), QString());  // no CD drive in the mount table
    EXPECT_EQ(s.SystemCopyCd(), systemCopyCd);
    EXPECT_EQ(s.MinFreeSpace(), 150);
    EXPECT_EQ(s.MaxStoragePeriod(), 5);
    EXPECT_EQ(s.CourtTrialType(), 0);
    EXPECT_EQ(s.RoomNo(), QString());
    EXPECT_EQ(s.Court(), TCourtIdentity{});
    for (const TSetting::TValue& v : s.Values()) {
        EXPECT_EQ(v.Origin, TSettingOrigin::Default) << v.Name.toStdString();
    }
}

// Every value stored, none equal to its default.
inline const QByteArray kStoredUser =
    "\"pGeneral\"=dword:00000190\n"
    "\"pLeft\"=dword:00000064\n"
    "\"pRight\"=dword:00000065\n"
    "\"lvLog0\"=dword:0000003c\n"
    "\"lvLog1\"=dword:000000c8\n"
    "\"lvLog2\"=dword:00000078\n";
inline const QByteArray kStoredMachine =
    "\"DocumentsDir\"=\"/srv/court/Documents\"\n"
    "\"AutoSaveDocuments\"=dword:00000000\n"
    "\"AutoSaveDocumentsDuration\"=dword:0000003c\n"
    "\"CdDir\"=\"/media/burner/\"\n"
    "\"SystemCopyCd\"=dword:00000001\n"
    "\"MinFreeSpace\"=dword:000003e8\n"
    "\"MaxStoragePeriod\"=dword:0000000a\n"
    "\"CourtTrialType\"=dword:00000002\n"
    "\"RoomNo\"=\"12-а\"\n"
    "\"CourtName\"=\"Шевченківський районний суд міста Києва\"\n"
    "\"CourtCity\"=\"м. Київ\"\n"
    "\"CourtAddress\"=\"вул. Дегтярівська, 31-А\"\n";
