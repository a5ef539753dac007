// The reader edition ignores the store: nothing is read, nothing is written.

#include <gtest/gtest.h>

#include "AudioSettingFixture.h"
#include "audio/settings/AudioSetting.h"
#include "session/Util.h"

namespace {

using AudioSettingReaderEdition = AudioSettingTest;

TEST_F(AudioSettingReaderEdition, ReadsTheDefaultsAndWritesNothing) {
    ASSERT_FALSE(TUtil::IsFullEdition);
    WriteRecorderKey("\"FDeviceId\"=dword:00000002\n\"udMaxDuration\"=dword:00000007\n");
    const QByteArray stored = Read(FMachineHive);
    TAudioSetting setting;
    EXPECT_EQ(setting.ReadSettings(), TAudioSettingValues{});
    setting.WriteSettings({5, 5, 5, 5, 5});
    EXPECT_EQ(Read(FMachineHive), stored);
}

}  // namespace
