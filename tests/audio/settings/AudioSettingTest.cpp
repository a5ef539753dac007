/*
 * Checks how TAudioSetting loads and saves five recorder numbers in a registry hive, which here is
 * a text file the fixture keeps at FMachineHive. The reading tests put hive text in place first
 * and then compare the returned values; the writing tests go through WriteSettings and inspect the
 * file, the registry or a second TAudioSetting. Neither direction may throw: a faulty value falls
 * back to its default, and a failed write shows only in LastWriteError.
 */
#include <gtest/gtest.h>

#include "AudioSettingFixture.h"
#include "audio/settings/AudioSetting.h"
#include "platform/registry/Registry.h"

namespace {

TEST_F(AudioSettingTest, AMissingKeyGivesTheDefaults) {
    TAudioSetting setting;
    const TAudioSettingValues values = setting.ReadSettings();
    EXPECT_EQ(values.DeviceId, 0);
    EXPECT_EQ(values.SourceId, -1);
    EXPECT_EQ(values.MaxDuration, 15);
    EXPECT_EQ(values.Format, 1);
    EXPECT_EQ(values.FormatTag, -1);
    EXPECT_FALSE(QFile::exists(FMachineHive)) << "reading creates nothing";
    EXPECT_FALSE(setting.DeviceStored());
}

TEST_F(AudioSettingTest, StoredValuesAreRead) {
    WriteRecorderKey(
        "\"FDeviceId\"=dword:00000002\n\"FSourceId\"=dword:00000003\n"
        "\"cbFormatTag\"=dword:00000001\n\"cbFormat\"=dword:00000005\n"
        "\"udMaxDuration\"=dword:00000000\n");
    TAudioSetting setting;
    // The struct's order is not the stored order: 0 is udMaxDuration, 5 is cbFormat and 1 is
    // cbFormatTag. The stored 0 must survive and not turn into the default of 15.
    EXPECT_EQ(setting.ReadSettings(), (TAudioSettingValues{2, 3, 0, 5, 1}));
    EXPECT_TRUE(setting.DeviceStored());
}

TEST_F(AudioSettingTest, AFaultyValueTakesItsDefaultAndTheOthersAreStillRead) {
    WriteRecorderKey("\"FDeviceId\"=\"one\"\n\"FSourceId\"=dword:00000004\n");
    TAudioSetting setting;
    TAudioSettingValues values;
    ASSERT_NO_THROW(values = setting.ReadSettings());
    EXPECT_EQ(values.DeviceId, 0);
    // 4 differs from the default of -1, so reading went on after the text found in FDeviceId.
    EXPECT_EQ(values.SourceId, 4);
}

TEST_F(AudioSettingTest, AnUnreadableHiveGivesTheDefaults) {
    Write(FMachineHive, "not a hive at all\n");
    TAudioSetting setting;
    TAudioSettingValues values;
    ASSERT_NO_THROW(values = setting.ReadSettings());
    EXPECT_EQ(values, TAudioSettingValues{});
}

TEST_F(AudioSettingTest, WrittenValuesReadBackAndAreStoredInTheirOrder) {
    TAudioSetting setting;
    setting.WriteSettings({1, 2, 30, 4, 0});
    EXPECT_TRUE(setting.LastWriteError().isEmpty()) << setting.LastWriteError().toStdString();
    // A second object does the reading, so the values must come from the hive and not from the
    // writer's memory.
    EXPECT_EQ(TAudioSetting().ReadSettings(), (TAudioSettingValues{1, 2, 30, 4, 0}));

    const QByteArray hive = Read(FMachineHive);
    const QList<QByteArray> order{"FDeviceId", "FSourceId", "cbFormatTag", "cbFormat",
                                  "udMaxDuration"};
    // Starting at -1 lets the first name stand anywhere, while a missing name, also -1, fails the
    // comparison. The quotes keep cbFormat from matching inside cbFormatTag.
    qsizetype last = -1;
    for (const QByteArray& name : order) {
        const qsizetype at = hive.indexOf("\"" + name + "\"");
        ASSERT_GT(at, last) << name.toStdString() << " in\n" << hive.toStdString();
        last = at;
    }
}

TEST_F(AudioSettingTest, WritingTheSameValuesAgainLeavesTheHiveUntouched) {
    TAudioSetting setting;
    setting.WriteSettings({0, 2, 15, 1, 1});
    const Stamp before = StampOf(FMachineHive);
    ASSERT_NE(before.inode, 0u);
    setting.WriteSettings({0, 2, 15, 1, 1});
    EXPECT_TRUE(StampOf(FMachineHive) == before);
}

TEST_F(AudioSettingTest, OnlyChangedValuesAreWritten) {
    // Another value of the key, written by someone else, stays; a changed value replaces its own.
    WriteRecorderKey("\"FDeviceId\"=dword:00000000\n\"Other\"=\"kept\"\n");
    TAudioSetting setting;
    setting.WriteSettings({3, -1, 15, 1, -1});
    // The registry is read directly because TAudioSetting would hide a missing value behind its
    // default and has no field for Other.
    TRegistry reg(TRootKey::LocalMachine);
    ASSERT_TRUE(reg.OpenKeyReadOnly(TAudioSetting::KeyPath));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("FDeviceId")), 3);
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("FSourceId")), -1);
    EXPECT_EQ(reg.ReadString(QStringLiteral("Other")), QStringLiteral("kept"));
}

TEST_F(AudioSettingTest, AWriteErrorIsSwallowed) {
    // The hive's folder cannot be made: its parent is a file (root may write anywhere else).
    Write(FDir.filePath(QStringLiteral("blocker")), "x");
    qputenv("TAVRIN_MACHINE_HIVE",
            QFile::encodeName(FDir.filePath(QStringLiteral("blocker/tavrin/machine.reg"))));
    TAudioSetting setting;
    EXPECT_NO_THROW(setting.WriteSettings({1, 1, 1, 1, 1}));
    // The caller learns of the failure only here; after a successful write the text is empty.
    EXPECT_FALSE(setting.LastWriteError().isEmpty());
}

}  // namespace
