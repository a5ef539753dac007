// The reader edition ignores the store: Load gives the defaults, Save writes nothing.

#include <gtest/gtest.h>

#include "SettingsFixture.h"
#include "session/Setting.h"
#include "session/Util.h"

namespace {

using SettingsReaderEdition = SettingsTest;

// The stored values differ from the defaults, so reading any of them would show. The ASSERT stops
// the test in a full edition, where they would be used.
TEST_F(SettingsReaderEdition, LoadGivesTheDefaultsEvenWhenTheStoreHoldsValues) {
    ASSERT_FALSE(TUtil::IsFullEdition);
    WriteUserHive(kStoredUser);
    WriteMachineHive(kStoredMachine);
    TSetting s;
    s.Load(true);
    ExpectTheDefaults(s, FExeDir + QStringLiteral("/Documents"), true);
}

// A session file directly in the program folder makes that folder the documents folder.
TEST_F(SettingsReaderEdition, OnAnArchiveDiscTheProgramFolderIsTheDocumentsFolder) {
    Write(FExeDir + QStringLiteral("/S.tvr"), "TVR10");
    TSetting s;
    s.Load(false);
    EXPECT_EQ(s.DocumentsDir(), ExeDirWithSlash());
}

// Neither a malformed file nor a value of the wrong type may raise an error; the free space stays
// at its default of 150.
TEST_F(SettingsReaderEdition, ABrokenStoreDoesNotStopIt) {
    Write(FUserHive, "garbage\n");
    Write(FMachineHive, "Windows Registry Editor Version 5.00\n[x]\n\"MinFreeSpace\"=\"wrong\"\n");
    TSetting s;
    EXPECT_NO_THROW(s.Load(false));
    EXPECT_EQ(s.MinFreeSpace(), 150);
}

// First no file may be created, then existing ones must stay untouched. Stamps are compared as
// well as contents, because rewriting the same bytes would leave the contents equal.
TEST_F(SettingsReaderEdition, SaveWritesNothing) {
    TSetting s;
    s.Load(false);
    s.SetpGeneral(1);
    s.SetRoomNo(QStringLiteral("5"));
    s.Save();
    EXPECT_FALSE(QFile::exists(FUserHive));
    EXPECT_FALSE(QFile::exists(FMachineHive));

    WriteUserHive(kStoredUser);
    WriteMachineHive(kStoredMachine);
    const Stamp user = StampOf(FUserHive);
    const Stamp machine = StampOf(FMachineHive);
    s.Save();
    EXPECT_TRUE(StampOf(FUserHive) == user);
    EXPECT_TRUE(StampOf(FMachineHive) == machine);
    EXPECT_EQ(Read(FUserHive), Hive("HKEY_CURRENT_USER", kStoredUser));
}

}  // namespace
