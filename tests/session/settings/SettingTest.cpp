/*
 * Checks how TSetting loads its eighteen values from two registry hive files and saves them back.
 * The six layout values belong to the current user and are read and written first; the other
 * twelve belong to the computer. Each value records whether it was stored, took its default or was
 * left unread because the load stopped earlier. Save writes only what differs from the hives; an
 * error in the user's hive is thrown, while one in the computer's hive is kept for the caller to
 * ask about.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

#include "SettingsFixture.h"
#include "platform/registry/Registry.h"
#include "session/Setting.h"
#include "session/Util.h"

namespace {

using Settings = SettingsTest;

// Names the value in the message, since the loop would otherwise not show which one failed.
void ExpectAllOrigins(const TSetting& s, TSettingOrigin origin) {
    for (const TSetting::TValue& v : s.Values()) {
        EXPECT_EQ(v.Origin, origin) << v.Name.toStdString();
    }
}

// The ASSERT stops the test in the reader edition, which ignores the hives and would pass for the
// wrong reason.
TEST_F(Settings, EmptyHivesGiveTheDefaults) {
    ASSERT_TRUE(TUtil::IsFullEdition);
    TSetting s;
    s.Load(false);
    ExpectTheDefaults(s, FExeDir + QStringLiteral("/Documents"), false);
    // Loading writes nothing, not even the per-user key it opens with creation.
    EXPECT_FALSE(QFile::exists(FUserHive));
    EXPECT_FALSE(QFile::exists(FMachineHive));
}

// Finding the folder this way is still a default: nothing was stored, so the origin must not say
// otherwise.
TEST_F(Settings, AProgramFolderHoldingASessionFileIsTheDocumentsFolder) {
    Write(FExeDir + QStringLiteral("/2026-12-21 1-234.tvr"), "TVR10");
    TSetting s;
    s.Load(false);
    EXPECT_EQ(s.DocumentsDir(), ExeDirWithSlash());  // with its trailing separator
    EXPECT_EQ(s.Origin(QStringLiteral("DocumentsDir")), TSettingOrigin::Default);
}

// The user's documents folder of a home of the test's own, and the environment restored after.
class InstalledProgram : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // The variables are recorded before they are replaced. WasSet is kept separately because
        // an unset variable and an empty one both give an empty value, and restoring must tell
        // them apart.
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
            FSaved.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        }
        qputenv("HOME", QFile::encodeName(FDir.filePath(QStringLiteral("home"))));
        // Points away from the real user's configuration, so that it has no influence on where the
        // documents folder is found.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(FDir.filePath(QStringLiteral("xdg"))));
    }
    void TearDown() override {
        for (const Saved& saved : FSaved) {
            saved.WasSet ? qputenv(saved.Name, saved.Value) : qunsetenv(saved.Name);
        }
        // A folder without write permission does not let its entries be deleted, so the permission
        // is given back for the cleanup of the test's files.
        if (!FLocked.isEmpty()) {
            QFile::setPermissions(FLocked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }

    QString UserArchive() const { return FDir.filePath(QStringLiteral("home/Documents/Tavrin")); }

    // The program folder made read-only, as an installation's is to its users.
    void LockProgramFolder() {
        // Remembered before the permissions change, so that TearDown restores them even when the
        // ASSERT below fails.
        FLocked = FExeDir;
        ASSERT_TRUE(QFile::setPermissions(FExeDir, QFile::ReadOwner | QFile::ExeOwner));
    }

    // For user id 0 the system does not enforce folder permissions, so a read-only folder proves
    // nothing there.
    static bool IsAdministrator() { return ::geteuid() == 0; }

private:
    struct Saved {
        const char* Name;
        QByteArray Value;
        bool WasSet;
    };
    std::vector<Saved> FSaved;
    QString FLocked;
};

// Permissions would not hold back an administrator, but no one can create usr/bin while usr is a
// regular file. The sessions then go to the user's documents folder, and that too counts as a
// default.
TEST_F(InstalledProgram, AProgramFolderNoOneCanWriteKeepsTheSessionsInTheUsersDocuments) {
    // A regular file where a folder of the path should be stops even an administrator.
    Write(FDir.filePath(QStringLiteral("usr")), "");
    qputenv("TAVRIN_EXE_DIR", QFile::encodeName(FDir.filePath(QStringLiteral("usr/bin"))));
    EXPECT_EQ(TSetting::DefaultDocumentsDir(), UserArchive());
    TSetting s;
    s.Load(false);
    EXPECT_EQ(s.DocumentsDir(), UserArchive());
    EXPECT_EQ(s.Origin(QStringLiteral("DocumentsDir")), TSettingOrigin::Default);
}

// The program folder is locked in both halves; what differs is the Documents folder inside it.
// Without one the user's archive is chosen, with a writable one that folder is.
TEST_F(InstalledProgram, AReadOnlyProgramFolderUsesItsDocumentsFolderOnlyWhenThatIsWritable) {
    if (IsAdministrator()) {
        GTEST_SKIP() << "an administrator writes into any folder of a writable file system";
    }
    LockProgramFolder();
    EXPECT_EQ(TSetting::DefaultDocumentsDir(), UserArchive());
    // An administrator prepared a writable archive beside the program.
    QFile::setPermissions(FExeDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Created while the program folder is unlocked. Locking it again prevents new entries in it
    // but leaves the new subfolder writable.
    ASSERT_TRUE(QDir().mkpath(FExeDir + QStringLiteral("/Documents")));
    LockProgramFolder();
    EXPECT_EQ(TSetting::DefaultDocumentsDir(), FExeDir + QStringLiteral("/Documents"));
}

// None of these counts as a session file: one has no extension, one ends in .bak, and the third
// has the right ending but is a folder.
TEST_F(Settings, OtherFilesInTheProgramFolderChangeNothing) {
    Write(FExeDir + QStringLiteral("/tavrin"), "");
    Write(FExeDir + QStringLiteral("/notes.tvr.bak"), "");
    ASSERT_TRUE(QDir().mkpath(FExeDir + QStringLiteral("/folder.tvr")));
    TSetting s;
    s.Load(false);
    EXPECT_EQ(s.DocumentsDir(), FExeDir + QStringLiteral("/Documents"));
}

// The default disc folder is the mount point of the iso9660 line, with a slash added. The copy
// flag has no fixed default: it takes the argument of Load, and a second Load replaces the first
// one's answer.
TEST_F(Settings, MachineDependentDefaults) {
    SetMounts("/dev/vda1 / ext4 rw 0 0\n/dev/sr0 /media/cdrom0 iso9660 ro 0 0\n");
    TSetting s;
    s.Load(true);
    EXPECT_EQ(s.CdDir(), QStringLiteral("/media/cdrom0/"));
    EXPECT_TRUE(s.SystemCopyCd());  // the availability flag given to Load
    s.Load(false);
    EXPECT_FALSE(s.SystemCopyCd());
}

// The stored values are chosen to win over what would be found otherwise: a disc is mounted at
// /media/cdrom0 but the stored folder is used, and the copy flag is true although Load was given
// false.
TEST_F(Settings, StoredValuesAreRead) {
    SetMounts("/dev/sr0 /media/cdrom0 iso9660 ro 0 0\n");
    WriteUserHive(kStoredUser);
    WriteMachineHive(kStoredMachine);
    TSetting s;
    s.Load(false);
    EXPECT_EQ(s.pGeneral(), 400);
    EXPECT_EQ(s.pLeft(), 100);
    EXPECT_EQ(s.pRight(), 101);
    EXPECT_EQ(s.lvLog0(), 60);
    EXPECT_EQ(s.lvLog1(), 200);
    EXPECT_EQ(s.lvLog2(), 120);
    EXPECT_EQ(s.DocumentsDir(), QStringLiteral("/srv/court/Documents"));
    EXPECT_FALSE(s.AutoSaveDocuments());
    EXPECT_EQ(s.AutoSaveDocumentsDuration(), 60);
    EXPECT_EQ(s.CdDir(), QStringLiteral("/media/burner/"));
    EXPECT_TRUE(s.SystemCopyCd());
    EXPECT_EQ(s.MinFreeSpace(), 1000);
    EXPECT_EQ(s.MaxStoragePeriod(), 10);
    EXPECT_EQ(s.CourtTrialType(), 2);
    EXPECT_EQ(s.RoomNo(), QStringLiteral("12-а"));
    EXPECT_EQ(s.Court(), (TCourtIdentity{QStringLiteral("Шевченківський районний суд міста Києва"),
                                         QStringLiteral("м. Київ"),
                                         QStringLiteral("вул. Дегтярівська, 31-А")}));
    ExpectAllOrigins(s, TSettingOrigin::Stored);
}

TEST_F(Settings, SomeStoredSomeDefault) {
    WriteUserHive("\"PLEFT\"=dword:00000001\n");  // value names compare case-insensitively
    // A dword is read as a signed number, so ffffffff becomes -1.
    WriteMachineHive("\"courttrialtype\"=dword:ffffffff\n\"SystemCopyCd\"=dword:00000005\n");
    TSetting s;
    s.Load(false);
    EXPECT_EQ(s.pLeft(), 1);
    EXPECT_EQ(s.CourtTrialType(), -1);
    EXPECT_TRUE(s.SystemCopyCd());  // any value but 0 is true
    // Names are compared in TSetting's own spelling, not the hive's. The three stored values are
    // the only ones that may be marked as such; one found does not mark its neighbours.
    for (const TSetting::TValue& v : s.Values()) {
        const bool stored =
            v.Name == u"pLeft" || v.Name == u"CourtTrialType" || v.Name == u"SystemCopyCd";
        EXPECT_EQ(v.Origin, stored ? TSettingOrigin::Stored : TSettingOrigin::Default)
            << v.Name.toStdString();
    }
}

// The order matters beyond the listing: a load that meets a faulty value leaves it and those after
// it unread. The sum counts the values under the current user, the first six.
TEST_F(Settings, ValuesAreListedInTheOrderOfThePart) {
    TSetting s;
    s.Load(false);
    QStringList names;
    int user = 0;
    for (const TSetting::TValue& v : s.Values()) {
        names << v.Name;
        user += v.Root == TRootKey::CurrentUser;
    }
    EXPECT_EQ(names, QStringList({"pGeneral", "pLeft", "pRight", "lvLog0", "lvLog1", "lvLog2",
                                  "DocumentsDir", "AutoSaveDocuments", "AutoSaveDocumentsDuration",
                                  "CdDir", "SystemCopyCd", "MinFreeSpace", "MaxStoragePeriod",
                                  "CourtTrialType", "RoomNo", "CourtName", "CourtCity",
                                  "CourtAddress"}));
    EXPECT_EQ(user, 6);
}

// With empty hives the defaults count as missing and are written, empty texts included. Numbers
// are stored in hexadecimal: 1e9 is 489, 19 is 25 and 96 is 150. SystemCopyCd is 1 because Load
// was given true.
TEST_F(Settings, SaveWritesEveryValueInItsHive) {
    TSetting s;
    s.Load(true);
    s.Save();
    EXPECT_EQ(s.LastMachineWriteError(), QString());
    EXPECT_EQ(Read(FUserHive), Hive("HKEY_CURRENT_USER",
                                    "\"pGeneral\"=dword:000001e9\n"
                                    "\"pLeft\"=dword:0000008b\n"
                                    "\"pRight\"=dword:0000008b\n"
                                    "\"lvLog0\"=dword:00000032\n"
                                    "\"lvLog1\"=dword:000000e3\n"
                                    "\"lvLog2\"=dword:00000064\n"));
    EXPECT_EQ(Read(FMachineHive),
              Hive("HKEY_LOCAL_MACHINE", "\"DocumentsDir\"=\"" + QFile::encodeName(FExeDir) +
                                             "/Documents\"\n"
                                             "\"AutoSaveDocuments\"=dword:00000001\n"
                                             "\"AutoSaveDocumentsDuration\"=dword:00000019\n"
                                             "\"CdDir\"=\"\"\n"
                                             "\"SystemCopyCd\"=dword:00000001\n"
                                             "\"MinFreeSpace\"=dword:00000096\n"
                                             "\"MaxStoragePeriod\"=dword:00000005\n"
                                             "\"CourtTrialType\"=dword:00000000\n"
                                             "\"RoomNo\"=\"\"\n"
                                             "\"CourtName\"=\"\"\n"
                                             "\"CourtCity\"=\"\"\n"
                                             "\"CourtAddress\"=\"\"\n"));
}

// The stamps show whether a file was rewritten even if its contents came out the same. Setting a
// value to what it already was must not count as a change.
TEST_F(Settings, SaveAfterNoChangeWritesNothing) {
    WriteUserHive(kStoredUser);
    WriteMachineHive(kStoredMachine);
    const Stamp user = StampOf(FUserHive);
    const Stamp machine = StampOf(FMachineHive);
    TSetting s;
    s.Load(false);
    s.Save();
    EXPECT_TRUE(StampOf(FUserHive) == user);
    EXPECT_TRUE(StampOf(FMachineHive) == machine);

    // Also after values were set to what they already were, and with defaults saved once.
    s.SetpGeneral(400);
    s.SetRoomNo(QStringLiteral("12-а"));
    s.Save();
    EXPECT_TRUE(StampOf(FUserHive) == user);
    EXPECT_TRUE(StampOf(FMachineHive) == machine);
}

// The first save stores the defaults, so a new object finds them as stored values and has nothing
// left to write.
TEST_F(Settings, SaveAfterNoChangeWritesNothingAlsoAfterAFirstSave) {
    TSetting s;
    s.Load(false);
    s.Save();
    const Stamp user = StampOf(FUserHive);
    const Stamp machine = StampOf(FMachineHive);
    // Makes sure the file exists; otherwise the comparison below could hold between two stamps of
    // nothing.
    ASSERT_NE(user.inode, 0u);
    TSetting again;
    again.Load(false);
    ExpectAllOrigins(again, TSettingOrigin::Stored);
    again.Save();
    EXPECT_TRUE(StampOf(FUserHive) == user);
    EXPECT_TRUE(StampOf(FMachineHive) == machine);
}

// The expected text is the stored one with a single replacement, 3e8 (1000) by 12c (300), so any
// other altered byte would fail. The user's hive must not be rewritten for a change in the other.
TEST_F(Settings, SaveWritesOnlyTheChangedValue) {
    WriteUserHive(kStoredUser);
    WriteMachineHive(kStoredMachine);
    const Stamp user = StampOf(FUserHive);
    TSetting s;
    s.Load(false);
    s.SetMinFreeSpace(300);
    s.Save();
    EXPECT_TRUE(StampOf(FUserHive) == user);
    QByteArray expected = kStoredMachine;
    expected.replace("\"MinFreeSpace\"=dword:000003e8", "\"MinFreeSpace\"=dword:0000012c");
    EXPECT_EQ(Read(FMachineHive), Hive("HKEY_LOCAL_MACHINE", expected));
}

// The failed load leaves SystemCopyCd unread, since it comes after the faulty value, and the
// object can still be used. Save compares with what the hive holds: 5 already means true and
// stays, while the text "yes" is not a boolean and is replaced by 1.
TEST_F(Settings, ABooleanIsComparedByItsTruth) {
    WriteMachineHive("\"SystemCopyCd\"=dword:00000005\n\"AutoSaveDocuments\"=\"yes\"\n");
    TSetting s;
    EXPECT_THROW(s.Load(false), ERegistryError);  // "yes" is of the wrong type
    s.SetSystemCopyCd(true);
    s.SetAutoSaveDocuments(true);
    s.Save();
    const QByteArray written = Read(FMachineHive);
    EXPECT_TRUE(written.contains("\"SystemCopyCd\"=dword:00000005\n"));       // true already
    EXPECT_TRUE(written.contains("\"AutoSaveDocuments\"=dword:00000001\n"));  // type differed
}

// -1 is held by the object but left out when saving, so a value stored earlier comes back with the
// next load.
TEST_F(Settings, CourtTrialTypeMinusOneIsNotWritten) {
    WriteMachineHive("\"CourtTrialType\"=dword:00000004\n");
    TSetting s;
    s.Load(false);
    EXPECT_EQ(s.CourtTrialType(), 4);
    s.SetCourtTrialType(-1);
    s.Save();
    EXPECT_TRUE(Read(FMachineHive).contains("\"CourtTrialType\"=dword:00000004\n"));
    TSetting back;
    back.Load(false);
    EXPECT_EQ(back.CourtTrialType(), 4);  // the stored value stays

    // With the file gone the same object writes its values again, so Save goes by the hive's
    // present contents, not by what it wrote before. The type is still -1 and is left out.
    QFile::remove(FMachineHive);
    s.Save();
    EXPECT_TRUE(QFile::exists(FMachineHive));
    EXPECT_FALSE(Read(FMachineHive).contains("CourtTrialType"));
}

// The values are those a text format could spoil: quotes, a backslash, Cyrillic letters, a line
// break, a negative number and zero. The trial type is not -1, which would not be stored. The
// court's three texts are not set, yet they must also come back as stored.
TEST_F(Settings, EveryValueSurvivesSaveAndLoad) {
    TSetting s;
    s.Load(false);
    s.SetpGeneral(1);
    s.SetpLeft(2);
    s.SetpRight(3);
    s.SetlvLog0(4);
    s.SetlvLog1(5);
    s.SetlvLog2(6);
    s.SetDocumentsDir(QStringLiteral("/srv/\"Суд\"\\архів"));
    s.SetAutoSaveDocuments(false);
    s.SetAutoSaveDocumentsDuration(600);
    s.SetCdDir(QStringLiteral("/media/cdrom1/"));
    s.SetSystemCopyCd(true);
    s.SetMinFreeSpace(-5);
    s.SetMaxStoragePeriod(0);
    s.SetCourtTrialType(7);
    s.SetRoomNo(QStringLiteral("Зала\r\n2"));
    s.Save();
    TSetting back;
    back.Load(false);
    const auto a = s.Values();
    const auto b = back.Values();
    // The loop indexes both lists by the same number, so their sizes must agree first.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].Value, b[i].Value) << a[i].Name.toStdString();
        EXPECT_EQ(b[i].Origin, TSettingOrigin::Stored) << a[i].Name.toStdString();
    }
}

// A regular file in place of the folder makes the write fail for an administrator as well. Loading
// still works and gives defaults. The message is checked only up to the path, and the user's
// value, 500 or 1f4, must have been written despite the failure.
TEST_F(Settings, PerComputerWriteErrorsAreSwallowed) {
    Write(FDir.filePath(QStringLiteral("etc")), "a file where the folder should be");
    TSetting s;
    s.Load(false);
    s.SetpGeneral(500);
    s.SetMinFreeSpace(10);
    EXPECT_NO_THROW(s.Save());
    EXPECT_TRUE(s.LastMachineWriteError().startsWith(
        QStringLiteral("Не вдалося записати файл реєстру \"%1\"").arg(FMachineHive)))
        << s.LastMachineWriteError().toStdString();
    EXPECT_TRUE(Read(FUserHive).contains("\"pGeneral\"=dword:000001f4\n"));  // per user: written
}

// LastMachineWriteError tells that the step failed, MachineChangesLost that the user would miss
// something. The hive is absent, so even unchanged defaults have to be written and fail.
TEST_F(Settings, APerComputerChangeLostIsToldOnlyWhenSomethingChanged) {
    Write(FDir.filePath(QStringLiteral("etc")), "a file where the folder should be");
    TSetting s;
    s.Load(false);
    const QString loaded = s.DocumentsDir();
    // The per-computer step fails at every save here, but only a change is lost.
    s.SetpGeneral(500);
    s.Save();
    ASSERT_FALSE(s.LastMachineWriteError().isEmpty());
    EXPECT_FALSE(s.MachineChangesLost());
    s.SetDocumentsDir(QStringLiteral("/srv/court"));
    s.Save();
    EXPECT_TRUE(s.MachineChangesLost());
    // Going back to the loaded value leaves nothing to lose, although this save fails like the
    // others.
    s.SetDocumentsDir(loaded);
    s.Save();
    EXPECT_FALSE(s.MachineChangesLost());

    // Once the hive can be written the change is kept, and nothing is lost.
    QFile::remove(FDir.filePath(QStringLiteral("etc")));
    s.SetDocumentsDir(QStringLiteral("/srv/court"));
    s.Save();
    EXPECT_EQ(s.LastMachineWriteError(), QString());
    EXPECT_FALSE(s.MachineChangesLost());
}

// The user's hive is written first and its error is thrown, so the computer's hive is not even
// created.
TEST_F(Settings, PerUserWriteErrorsReachTheCaller) {
    Write(FDir.filePath(QStringLiteral("config")), "a file where the folder should be");
    TSetting s;
    s.Load(false);
    EXPECT_THROW(s.Save(), EError);
    EXPECT_FALSE(QFile::exists(FMachineHive));  // the per-computer step is not reached
}

// 60 stored as text is not converted to a number; the type has to match. The error names the
// value, its key and the hive file, so that the faulty entry can be found.
TEST_F(Settings, AWrongTypedValueStopsTheLoad) {
    WriteUserHive(kStoredUser);
    QByteArray machine = kStoredMachine;
    machine.replace("\"AutoSaveDocumentsDuration\"=dword:0000003c",
                    "\"AutoSaveDocumentsDuration\"=\"60\"");
    WriteMachineHive(machine);
    TSetting s;
    try {
        s.Load(false);
        FAIL() << "no error";
    } catch (const ERegistryError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("\"AutoSaveDocumentsDuration\"")));
        EXPECT_TRUE(
            e.Message().contains(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Dravex\\Tavrin")));
        EXPECT_TRUE(e.Message().contains(FMachineHive));
    }
    // Read before the faulty value: as stored.
    EXPECT_EQ(s.pGeneral(), 400);
    // These two come before the faulty value in the reading order and keep what was stored,
    // although the load as a whole failed.
    EXPECT_EQ(s.DocumentsDir(), QStringLiteral("/srv/court/Documents"));
    EXPECT_FALSE(s.AutoSaveDocuments());
    EXPECT_EQ(s.Origin(QStringLiteral("AutoSaveDocuments")), TSettingOrigin::Stored);
    // The faulty value and those after it: not read, at their defaults.
    EXPECT_EQ(s.AutoSaveDocumentsDuration(), 25);
    EXPECT_EQ(s.CdDir(), QString());
    EXPECT_FALSE(s.SystemCopyCd());  // the flag given to Load
    EXPECT_EQ(s.MinFreeSpace(), 150);
    EXPECT_EQ(s.MaxStoragePeriod(), 5);
    EXPECT_EQ(s.CourtTrialType(), 0);
    EXPECT_EQ(s.RoomNo(), QString());
    // Unread differs from Default: these values are present in the hive, but the load stopped
    // before taking them.
    for (const char* name : {"AutoSaveDocumentsDuration", "CdDir", "SystemCopyCd", "MinFreeSpace",
                             "MaxStoragePeriod", "CourtTrialType", "RoomNo", "CourtName"}) {
        EXPECT_EQ(s.Origin(QString::fromLatin1(name)), TSettingOrigin::Unread) << name;
    }
}

// pRight is in the user's hive, which is read first, so its fault keeps the load from reaching the
// computer's values. pGeneral is marked Default because it was looked for and not found, while the
// values from pRight on were not read.
TEST_F(Settings, AWrongTypedLayoutValueLeavesThePerComputerValuesUnread) {
    WriteUserHive("\"pRight\"=\"wide\"\n");
    WriteMachineHive(kStoredMachine);
    TSetting s;
    EXPECT_THROW(s.Load(true), ERegistryError);
    EXPECT_EQ(s.Origin(QStringLiteral("pGeneral")), TSettingOrigin::Default);
    EXPECT_EQ(s.Origin(QStringLiteral("pRight")), TSettingOrigin::Unread);
    EXPECT_EQ(s.Origin(QStringLiteral("RoomNo")), TSettingOrigin::Unread);
    EXPECT_EQ(s.DocumentsDir(), FExeDir + QStringLiteral("/Documents"));
    // An unread copy flag also takes the argument of Load, which is true here.
    EXPECT_TRUE(s.SystemCopyCd());

    // A later good load reads everything again.
    WriteUserHive(kStoredUser);
    s.Load(true);
    ExpectAllOrigins(s, TSettingOrigin::Stored);
}

// The user's values are read before the broken file is met, so pGeneral has its normal default and
// DocumentsDir is unread. The load must leave the file as it found it.
TEST_F(Settings, ABrokenHiveFileIsAnErrorOfTheLoad) {
    Write(FMachineHive, "not a registry file\n");
    TSetting s;
    EXPECT_THROW(s.Load(false), EError);
    EXPECT_EQ(s.Origin(QStringLiteral("pGeneral")), TSettingOrigin::Default);
    EXPECT_EQ(s.Origin(QStringLiteral("DocumentsDir")), TSettingOrigin::Unread);
    EXPECT_EQ(Read(FMachineHive), QByteArray("not a registry file\n"));
}

}  // namespace
