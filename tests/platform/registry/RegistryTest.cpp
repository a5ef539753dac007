/*
 * Exercises TRegistry against real hive files in a temporary folder, to which two environment
 * variables point the user and the machine root. A key is opened first, for writing or read only,
 * and values are then read, written or deleted through it; a changed value is in the file as soon
 * as the call returns. Tests therefore look at the file's bytes or open a second TRegistry to see
 * what was stored. Others cover how a write merges with those of other objects and processes, and
 * what remains after a write that fails.
 */
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

const QString kTavrin = QStringLiteral("\\Software\\Dravex\\Tavrin");

// A file that cannot be opened gives the same empty result as an empty file, so tests that must
// tell them apart also ask QFile::exists.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

using testfiles::FileStamp;

void WriteAll(const QString& path, const QByteArray& bytes) {
    testfiles::Write(path, bytes);
}

// Stamps are compared to find out whether the file was touched. The inode alone tells whether
// another file has taken its place.
FileStamp Stamp(const QString& path) {
    return testfiles::StampOf(path);
}

class Registry : public ::testing::Test {
protected:
    // The environment belongs to the whole process and one test clears these variables, so they
    // are set again before each test. The folders "config/tavrin" and "etc/tavrin" are not made
    // here: a first write has to make them, and a test that places a hive by hand makes them
    // itself.
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        FUserHive = FDir.filePath(QStringLiteral("config/tavrin/user.reg"));
        FMachineHive = FDir.filePath(QStringLiteral("etc/tavrin/machine.reg"));
        qputenv("TAVRIN_USER_HIVE", QFile::encodeName(FUserHive));
        qputenv("TAVRIN_MACHINE_HIVE", QFile::encodeName(FMachineHive));
    }

    QTemporaryDir FDir;
    QString FUserHive;
    QString FMachineHive;
};

// The order of precedence for the user hive is its own variable, then an absolute XDG_CONFIG_HOME,
// then .config in the home folder. The machine hive has its own variable and otherwise a fixed
// path.
TEST_F(Registry, HivesFollowTheEnvironment) {
    EXPECT_EQ(THive::DefaultFileName(TRootKey::CurrentUser), FUserHive);
    EXPECT_EQ(THive::DefaultFileName(TRootKey::LocalMachine), FMachineHive);
    EXPECT_EQ(TRegistry(TRootKey::CurrentUser).HiveFile(), FUserHive);
    EXPECT_EQ(TRegistry(TRootKey::LocalMachine).HiveFile(), FMachineHive);

    qunsetenv("TAVRIN_USER_HIVE");
    qunsetenv("TAVRIN_MACHINE_HIVE");
    qputenv("XDG_CONFIG_HOME", "/xdg/config");
    EXPECT_EQ(THive::DefaultFileName(TRootKey::CurrentUser),
              QStringLiteral("/xdg/config/tavrin/user.reg"));
    // A relative path would depend on the current folder, so it is treated as if the variable were
    // not set.
    qputenv("XDG_CONFIG_HOME", "relative/is/ignored");
    EXPECT_EQ(THive::DefaultFileName(TRootKey::CurrentUser),
              QDir::homePath() + QStringLiteral("/.config/tavrin/user.reg"));
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(THive::DefaultFileName(TRootKey::CurrentUser),
              QDir::homePath() + QStringLiteral("/.config/tavrin/user.reg"));
    EXPECT_EQ(THive::DefaultFileName(TRootKey::LocalMachine),
              QStringLiteral("/etc/tavrin/machine.reg"));
}

// Each root writes a file of its own, with the root's full name at the start of the key. The lock
// file used during a write must be gone afterwards.
TEST_F(Registry, WritesTheHiveFileOfItsRoot) {
    {
        TRegistry reg(TRootKey::CurrentUser);
        ASSERT_TRUE(reg.OpenKey(kTavrin, true));
        reg.WriteInteger(QStringLiteral("pGeneral"), 489);
        reg.WriteString(QStringLiteral("Room"), QStringLiteral("Зала \"3\" C:\\"));
    }
    {
        TRegistry reg(TRootKey::LocalMachine);
        ASSERT_TRUE(reg.OpenKey(kTavrin, true));
        // A bool has no type of its own in the file: true is stored as the dword 1.
        reg.WriteBool(QStringLiteral("SystemCopyCd"), true);
    }
    EXPECT_EQ(ReadAll(FUserHive), QStringLiteral("Windows Registry Editor Version 5.00\n\n"
                                                 "[HKEY_CURRENT_USER\\Software\\Dravex\\Tavrin]\n"
                                                 "\"pGeneral\"=dword:000001e9\n"
                                                 "\"Room\"=\"Зала \\\"3\\\" C:\\\\\"\n\n")
                                      .toUtf8());
    EXPECT_EQ(ReadAll(FMachineHive), QByteArray("Windows Registry Editor Version 5.00\n\n"
                                                "[HKEY_LOCAL_MACHINE\\Software\\Dravex\\Tavrin]\n"
                                                "\"SystemCopyCd\"=dword:00000001\n\n"));
    EXPECT_FALSE(QFile::exists(FUserHive + QStringLiteral(".lock")));
}

TEST_F(Registry, ReadsTypedValues) {
    TRegistry writer(TRootKey::CurrentUser);
    ASSERT_TRUE(writer.OpenKey(kTavrin, true));
    writer.WriteInteger(QStringLiteral("Int"), -1);
    writer.WriteInteger(QStringLiteral("Max"), 2147483647);
    // 2147483648 does not fit an int, so the smallest value is written as a subtraction.
    writer.WriteInteger(QStringLiteral("Min"), -2147483647 - 1);
    writer.WriteString(QStringLiteral("Str"), QStringLiteral("Суд"));
    writer.WriteString(QStringLiteral("Empty"), QString());
    writer.WriteBool(QStringLiteral("Bool"), false);

    // The writer is still alive here. A second object sees the values because each write has
    // already reached the file.
    TRegistry reg(TRootKey::CurrentUser);
    ASSERT_TRUE(reg.OpenKeyReadOnly(kTavrin));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("Int")), -1);
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("Max")), 2147483647);
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("Min")), -2147483647 - 1);
    EXPECT_EQ(reg.ReadString(QStringLiteral("Str")), QStringLiteral("Суд"));
    EXPECT_EQ(reg.ReadString(QStringLiteral("Empty")), QString());
    // ReadString gives an empty string for this value, so ValueExists is what shows that it is
    // really stored.
    EXPECT_TRUE(reg.ValueExists(QStringLiteral("Empty")));
    EXPECT_FALSE(reg.ReadBool(QStringLiteral("Bool")));
    // The stored number is -1; a bool is true for it just as for 1.
    EXPECT_TRUE(reg.ReadBool(QStringLiteral("Int")));
    EXPECT_EQ(reg.GetDataType(QStringLiteral("Str")), TRegDataType::String);
    EXPECT_EQ(reg.GetDataType(QStringLiteral("Int")), TRegDataType::Integer);
    // A missing value has no type at all, which differs from Unknown, the type of stored data that
    // has no reader.
    EXPECT_EQ(reg.GetDataType(QStringLiteral("None")), std::nullopt);
    // Names come in the order in which they were first written, not sorted.
    EXPECT_EQ(reg.GetValueNames(), QStringList({"Int", "Max", "Min", "Str", "Empty", "Bool"}));
}

TEST_F(Registry, AValueOfTheWrongTypeIsAnError) {
    QDir().mkpath(QFileInfo(FUserHive).absolutePath());
    WriteAll(FUserHive,
             "Windows Registry Editor Version 5.00\n\n"
             "[HKEY_CURRENT_USER\\Software\\Dravex\\Tavrin]\n"
             "\"pGeneral\"=\"wide\"\n"
             "\"RoomNo\"=dword:00000003\n"
             "\"Bin\"=hex:00\n");
    TRegistry reg(TRootKey::CurrentUser);
    ASSERT_TRUE(reg.OpenKeyReadOnly(kTavrin));
    EXPECT_EQ(reg.GetDataType(QStringLiteral("pGeneral")), TRegDataType::String);
    EXPECT_EQ(reg.GetDataType(QStringLiteral("Bin")), TRegDataType::Unknown);
    try {
        // Asked for in capitals, but the message must name the value as the file spells it. It
        // also carries the full key, the hive's path, and both the expected and the stored type.
        reg.ReadInteger(QStringLiteral("PGENERAL"));
        FAIL() << "no error";
    } catch (const ERegistryError& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Невірний тип даних значення \"pGeneral\" в розділі реєстру "
                                 "HKEY_CURRENT_USER\\Software\\Dravex\\Tavrin (%1): очікувалося "
                                 "ціле 32-бітне число, збережено рядок")
                      .arg(FUserHive));
    }
    // Nothing is converted: a number is not read as text, nor text as a bool.
    EXPECT_THROW(reg.ReadString(QStringLiteral("RoomNo")), ERegistryError);
    EXPECT_THROW(reg.ReadBool(QStringLiteral("pGeneral")), ERegistryError);
    EXPECT_THROW(reg.ReadString(QStringLiteral("Bin")), ERegistryError);
    EXPECT_THROW(reg.ReadInteger(QStringLiteral("Bin")), ERegistryError);
    // A missing value raises an error instead of giving a default, so callers have to check with
    // ValueExists or GetDataType first.
    EXPECT_THROW(reg.ReadInteger(QStringLiteral("Missing")), ERegistryError);
    // ERegistryError is an EError, which the general handler shows.
    EXPECT_THROW(reg.ReadInteger(QStringLiteral("Missing")), EError);
}

TEST_F(Registry, KeysAndValueNamesAreCaseInsensitive) {
    {
        TRegistry reg(TRootKey::CurrentUser);
        ASSERT_TRUE(reg.OpenKey(kTavrin, true));
        reg.WriteInteger(QStringLiteral("pGeneral"), 1);
        reg.WriteInteger(QStringLiteral("PGENERAL"), 2);  // the same value, its name kept
    }
    TRegistry reg(TRootKey::CurrentUser);
    // The path differs in case and ends in a backslash, yet opens the same key.
    ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("\\SOFTWARE\\dravex\\TAVRIN\\")));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("pgeneral")), 2);
    EXPECT_EQ(reg.GetValueNames(), QStringList{QStringLiteral("pGeneral")});
    EXPECT_TRUE(reg.KeyExists(QStringLiteral("\\software\\DRAVEX")));
    // The file has the first spelling with the last number.
    EXPECT_TRUE(ReadAll(FUserHive).contains("\"pGeneral\"=dword:00000002"));
}

TEST_F(Registry, OpensKeysForReadingOrWriting) {
    TRegistry reg(TRootKey::CurrentUser);
    // Missing: not opened without creating.
    EXPECT_FALSE(reg.OpenKeyReadOnly(kTavrin));
    EXPECT_FALSE(reg.OpenKey(kTavrin, false));
    EXPECT_FALSE(reg.HasOpenKey());
    // Without an open key a question about a value is answered with false, whereas a write raises
    // an error.
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("x")));
    EXPECT_THROW(reg.WriteInteger(QStringLiteral("x"), 1), ERegistryError);

    // Created: open at once, in the file with its first value.
    ASSERT_TRUE(reg.OpenKey(kTavrin, true));
    EXPECT_EQ(reg.CurrentPath(), kTavrin);
    EXPECT_EQ(reg.CurrentKeyName(), QStringLiteral("HKEY_CURRENT_USER\\Software\\Dravex\\Tavrin"));
    // Creating a key alone does not touch the disk.
    EXPECT_FALSE(QFile::exists(FUserHive));
    reg.WriteInteger(QStringLiteral("x"), 1);
    EXPECT_TRUE(QFile::exists(FUserHive));

    // Relative paths go below the open key; absolute ones start at the root.
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software"), false));
    // Starts from "\Software", which the line before opened, and so reaches the key that holds
    // "x".
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Dravex\\Tavrin"), false));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("x")), 1);
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Sub"), true));
    EXPECT_EQ(reg.CurrentPath(), QStringLiteral("\\Software\\Dravex\\Tavrin\\Sub"));
    // A subkey does not see the values of its parent.
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("x")));

    // Read only: every write refused, nothing written.
    ASSERT_TRUE(reg.OpenKeyReadOnly(kTavrin));
    const QByteArray before = ReadAll(FUserHive);
    EXPECT_THROW(reg.WriteInteger(QStringLiteral("x"), 2), ERegistryError);
    EXPECT_THROW(reg.WriteString(QStringLiteral("y"), QStringLiteral("y")), ERegistryError);
    EXPECT_THROW(reg.DeleteValue(QStringLiteral("x")), ERegistryError);
    EXPECT_EQ(ReadAll(FUserHive), before);

    reg.CloseKey();
    EXPECT_FALSE(reg.HasOpenKey());
    // After closing, the path is empty and not the root's backslash.
    EXPECT_EQ(reg.CurrentPath(), QString());
}

TEST_F(Registry, WritesOnlyWhatChanged) {
    TRegistry reg(TRootKey::CurrentUser);
    ASSERT_TRUE(reg.OpenKey(kTavrin, true));
    reg.WriteInteger(QStringLiteral("n"), 5);
    reg.WriteString(QStringLiteral("s"), QStringLiteral("a"));
    // The stamp after two real writes. The calls up to the comparison repeat what is stored and
    // must leave the file as it is.
    const FileStamp written = Stamp(FUserHive);
    // Guards the comparison below: two stamps of a missing file might agree as well.
    ASSERT_NE(written.inode, 0u);

    ::usleep(20000);  // a rewrite would show in the modification time as well
    reg.WriteInteger(QStringLiteral("n"), 5);
    reg.WriteInteger(QStringLiteral("N"), 5);
    reg.WriteString(QStringLiteral("s"), QStringLiteral("a"));
    // The rule must also hold for an object that did not write the value itself and knows it only
    // from the file.
    TRegistry other(TRootKey::CurrentUser);
    ASSERT_TRUE(other.OpenKey(kTavrin, false));
    other.WriteString(QStringLiteral("S"), QStringLiteral("a"));
    // Deleting a value that is not there reports false and causes no write.
    EXPECT_FALSE(other.DeleteValue(QStringLiteral("none")));
    EXPECT_TRUE(Stamp(FUserHive) == written);

    reg.WriteString(QStringLiteral("s"), QStringLiteral("A"));  // strings compare exactly
    EXPECT_FALSE(Stamp(FUserHive) == written);
}

TEST_F(Registry, ReplacesTheFileAtomically) {
    TRegistry reg(TRootKey::CurrentUser);
    ASSERT_TRUE(reg.OpenKey(kTavrin, true));
    reg.WriteInteger(QStringLiteral("n"), 1);
    const FileStamp first = Stamp(FUserHive);
    reg.WriteInteger(QStringLiteral("n"), 2);
    // A new file took the old one's place: never rewritten in place.
    EXPECT_NE(Stamp(FUserHive).inode, first.inode);
    // Hidden files are listed too, so that a temporary or lock file left behind would show up.
    EXPECT_EQ(QDir(QFileInfo(FUserHive).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("user.reg")});
}

TEST_F(Registry, AFailedWriteKeepsTheOldFile) {
    TRegistry reg(TRootKey::CurrentUser);
    ASSERT_TRUE(reg.OpenKey(kTavrin, true));
    reg.WriteInteger(QStringLiteral("n"), 1);
    const QByteArray before = ReadAll(FUserHive);

    // A file size limit makes the write of the new file fail half way, also for root.
    QString message;
    try {
        // The hive is about 100 bytes long and the new one would pass 1000, so 200 lies between
        // them. The limit ends with the try block, before the handler and the checks run.
        const testsupport::FileSizeLimit limit(200);
        reg.WriteString(QStringLiteral("big"), QString(1000, u'x'));
    } catch (const EError& e) {
        message = e.Message();
    }

    EXPECT_TRUE(message.startsWith(
        QStringLiteral("Не вдалося записати файл реєстру \"%1\": ").arg(FUserHive)))
        << message.toStdString();
    EXPECT_EQ(ReadAll(FUserHive), before);
    EXPECT_EQ(QDir(QFileInfo(FUserHive).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("user.reg")});
    // The object must not show a value that never reached the file.
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("big")));
}

TEST_F(Registry, AComputerHiveThatMayNotBeWrittenFailsWithTheSystemsMessage) {
    // Its folder cannot be made: a file stands where it would be. This holds also for root.
    WriteAll(FDir.filePath(QStringLiteral("etc")), "not a folder");
    TRegistry reg(TRootKey::LocalMachine);
    // A hive that cannot be there counts as missing, which is not an error when reading.
    EXPECT_FALSE(reg.OpenKeyReadOnly(kTavrin));
    // Opening with creation succeeds as well, because nothing is written yet. The error comes with
    // the first value.
    ASSERT_TRUE(reg.OpenKey(kTavrin, true));
    try {
        reg.WriteInteger(QStringLiteral("MinFreeSpace"), 150);
        FAIL() << "no error";
    } catch (const EError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Не вдалося записати файл реєстру \"%1\": %2")
                                   .arg(FMachineHive, QStringLiteral("частина шляху не є текою")));
    }
}

TEST_F(Registry, AComputerHiveInAFolderOfTheAdministratorsFailsForAUser) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root may write every folder";
    }
    const QString folder = QFileInfo(FMachineHive).absolutePath();
    ASSERT_TRUE(QDir().mkpath(folder));
    // Hex 96 is 150, the number written first below.
    WriteAll(FMachineHive,
             "Windows Registry Editor Version 5.00\n\n"
             "[HKEY_LOCAL_MACHINE\\Software\\Dravex\\Tavrin]\n"
             "\"MinFreeSpace\"=dword:00000096\n");
    // The file is made before its folder is closed; in the other order a user could not create it.
    // Both the folder and the file are now closed to writing.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(FMachineHive).constData(), 0444), 0);
    TRegistry reg(TRootKey::LocalMachine);
    ASSERT_TRUE(reg.OpenKey(kTavrin, true));
    reg.WriteInteger(QStringLiteral("MinFreeSpace"), 150);  // unchanged: no write, no error
    QString message;
    try {
        reg.WriteInteger(QStringLiteral("MinFreeSpace"), 151);
    } catch (const EError& e) {
        message = e.Message();
    }
    EXPECT_EQ(message, QStringLiteral("Не вдалося записати файл реєстру \"%1\": %2")
                           .arg(FMachineHive, QStringLiteral("доступ заборонено")));
    // Only the folder closed: the new file cannot be made beside the old one.
    ASSERT_EQ(::chmod(QFile::encodeName(FMachineHive).constData(), 0644), 0);
    try {
        reg.WriteInteger(QStringLiteral("MinFreeSpace"), 152);
        // Reached only if the write succeeded. Without it the message of the first failure would
        // remain and satisfy the checks below.
        message.clear();
    } catch (const EError& e) {
        message = e.Message();
    }
    EXPECT_TRUE(message.startsWith(
        QStringLiteral("Не вдалося записати файл реєстру \"%1\": ").arg(FMachineHive)))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("доступ заборонено"))) << message.toStdString();
    // Reading still works after the failed writes: neither the folder nor the file was closed to
    // that.
    EXPECT_EQ(TRegistry(TRootKey::LocalMachine).KeyExists(kTavrin), true);
    ::chmod(QFile::encodeName(folder).constData(), 0755);
}

TEST_F(Registry, KeepsWhatAnotherProcessWrote) {
    TRegistry mine(TRootKey::CurrentUser);
    ASSERT_TRUE(mine.OpenKey(kTavrin, true));
    mine.WriteInteger(QStringLiteral("a"), 1);

    // Meanwhile another process writes another key and a value of this one.
    {
        TRegistry other(TRootKey::CurrentUser);
        ASSERT_TRUE(other.OpenKey(QStringLiteral("\\Software\\Dravex\\Recorder"), true));
        other.WriteInteger(QStringLiteral("DeviceId"), 2);
        ASSERT_TRUE(other.OpenKey(kTavrin, false));
        other.WriteString(QStringLiteral("b"), QStringLiteral("theirs"));
    }
    // "mine" last wrote before the other object did. Its write has to start from the file as it is
    // now; saving its earlier state would drop "b" and the Recorder key.
    mine.WriteInteger(QStringLiteral("c"), 3);
    // The merge also updates the writer itself, which sees the foreign value without reopening the
    // key.
    EXPECT_EQ(mine.ReadString(QStringLiteral("b")), QStringLiteral("theirs"));

    // A third object reads the file afresh, so the result does not depend on what the other two
    // hold in memory.
    TRegistry check(TRootKey::CurrentUser);
    ASSERT_TRUE(check.OpenKeyReadOnly(QStringLiteral("\\Software\\Dravex\\Recorder")));
    EXPECT_EQ(check.ReadInteger(QStringLiteral("DeviceId")), 2);
    ASSERT_TRUE(check.OpenKeyReadOnly(kTavrin));
    EXPECT_EQ(check.ReadInteger(QStringLiteral("a")), 1);
    EXPECT_EQ(check.ReadString(QStringLiteral("b")), QStringLiteral("theirs"));
    EXPECT_EQ(check.ReadInteger(QStringLiteral("c")), 3);
}

TEST_F(Registry, ConcurrentWritersLoseNothing) {
    // Several processes write their own values into one key at the same time: each write is
    // merged under the hive's lock, so no process's value is lost to another's replacement.
    // Each write syncs the hive to disk under the lock; on a machine busy writing to disk many
    // writes in a row would keep the last writer waiting past the lock's ten seconds.
    constexpr int kProcesses = 4;
    constexpr int kValues = 8;
    // Children are started first and waited for afterwards. Waiting inside the first loop would
    // run them one after another and test no concurrency.
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child must never return into the test framework, so exceptions are caught here and
        // the block ends in _exit. That call skips destructors, among them the one of FDir, which
        // would remove the folder the other processes still use.
        if (pid == 0) {
            int status = 0;
            try {
                TRegistry reg(TRootKey::CurrentUser);
                // The result needs no check of its own: writing without an open key raises an
                // error, which sets the status to 1.
                reg.OpenKey(kTavrin, true);
                for (int v = 0; v < kValues; ++v) {
                    // The name holds the numbers of process and value, as in "p2v5", so no two
                    // writes share a value.
                    reg.WriteInteger(QStringLiteral("p%1v%2").arg(p).arg(v), v);
                }
            } catch (...) {
                status = 1;
            }
            ::_exit(status);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // A child ended by a signal has no exit status, so a normal end is checked first.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    TRegistry reg(TRootKey::CurrentUser);
    ASSERT_TRUE(reg.OpenKeyReadOnly(kTavrin));
    // 4 processes with 8 values each leave 32 names. The loop below then tells which one is
    // missing, if any.
    EXPECT_EQ(reg.GetValueNames().size(), kProcesses * kValues);
    for (int p = 0; p < kProcesses; ++p) {
        for (int v = 0; v < kValues; ++v) {
            EXPECT_TRUE(reg.ValueExists(QStringLiteral("p%1v%2").arg(p).arg(v))) << p << " " << v;
        }
    }
}

TEST_F(Registry, KeepsKeysOfAFileWrittenByHand) {
    QDir().mkpath(QFileInfo(FMachineHive).absolutePath());
    // Has the CRLF line ends of a Windows export, a key that this test never opens, and binary
    // data.
    const QByteArray byHand =
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Dravex\\Recorder]\r\n"
        "\"DeviceId\"=dword:00000000\r\n"
        "\"Format\"=hex:11,00,01,00\r\n\r\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Dravex\\Tavrin]\r\n"
        "\"DocumentsDir\"=\"/srv/court\"\r\n";
    WriteAll(FMachineHive, byHand);
    TRegistry reg(TRootKey::LocalMachine);
    ASSERT_TRUE(reg.OpenKey(kTavrin, false));
    reg.WriteString(QStringLiteral("RoomNo"), QStringLiteral("5"));
    // A write puts out the whole hive in its own form, with LF line ends and a blank line after
    // each key. Keys and values keep their order, the binary data is unchanged, and the new value
    // stands at the end of its key.
    EXPECT_EQ(ReadAll(FMachineHive), QByteArray("Windows Registry Editor Version 5.00\n\n"
                                                "[HKEY_LOCAL_MACHINE\\Software\\Dravex\\Recorder]\n"
                                                "\"DeviceId\"=dword:00000000\n"
                                                "\"Format\"=hex:11,00,01,00\n\n"
                                                "[HKEY_LOCAL_MACHINE\\Software\\Dravex\\Tavrin]\n"
                                                "\"DocumentsDir\"=\"/srv/court\"\n"
                                                "\"RoomNo\"=\"5\"\n\n"));
}

TEST_F(Registry, ABrokenHiveIsReportedAndNeverOverwritten) {
    QDir().mkpath(QFileInfo(FUserHive).absolutePath());
    const QByteArray broken = "Windows Registry Editor Version 5.00\n\"x\"=dword:1\n";
    WriteAll(FUserHive, broken);
    TRegistry reg(TRootKey::CurrentUser);
    try {
        // Permission to create must not turn a damaged hive into an empty one, or the next write
        // would replace what could still be repaired by hand.
        reg.OpenKey(kTavrin, true);
        FAIL() << "no error";
    } catch (const EError& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Файл реєстру \"%1\" пошкоджений, рядок 2: значення поза розділом")
                      .arg(FUserHive));
    }
    EXPECT_EQ(ReadAll(FUserHive), broken);
}

TEST_F(Registry, AnUnreadableHiveIsReportedWithTheSystemsMessage) {
    // A folder where the hive file should be cannot be read as a file, also by root.
    ASSERT_TRUE(QDir().mkpath(FUserHive));
    TRegistry reg(TRootKey::CurrentUser);
    // A missing hive merely gives false; one that is there but cannot be read has to raise an
    // error, or its settings would seem never to have been stored.
    EXPECT_THROW(reg.OpenKeyReadOnly(kTavrin), EError);
}

TEST_F(Registry, StringsSurviveTheFile) {
    // The texts hold what the file has to escape or encode: backslashes, also at the end, quotes,
    // a line break and characters outside ASCII.
    const QString texts[] = {QStringLiteral("C:\\Documents\\"), QStringLiteral("\"quoted\""),
                             QStringLiteral("\\\\server\\share"), QStringLiteral("a\r\nb"),
                             QStringLiteral("Суд № 3")};
    TRegistry reg(TRootKey::LocalMachine);
    ASSERT_TRUE(reg.OpenKey(kTavrin, true));
    int i = 0;
    for (const QString& text : texts) {
        reg.WriteString(QStringLiteral("v%1").arg(i++), text);
    }
    // A new object has to take the texts from the file and not from the writer's memory.
    TRegistry back(TRootKey::LocalMachine);
    ASSERT_TRUE(back.OpenKeyReadOnly(kTavrin));
    // Counts from zero again so that each text meets the name it was written under.
    i = 0;
    for (const QString& text : texts) {
        EXPECT_EQ(back.ReadString(QStringLiteral("v%1").arg(i++)), text);
    }
}

TEST_F(Registry, RefusesNamesAHiveCannotHold) {
    TRegistry reg(TRootKey::CurrentUser);
    // The hive is a text of lines, so a line break in a key or value name would split its entry in
    // two.
    EXPECT_THROW(reg.OpenKey(QStringLiteral("\\Soft\nware"), true), ERegistryError);
    ASSERT_TRUE(reg.OpenKey(kTavrin, true));
    EXPECT_THROW(reg.WriteInteger(QStringLiteral("a\nb"), 1), ERegistryError);
    // The refused name was caught before anything was written, so the hive was not even created.
    EXPECT_FALSE(QFile::exists(FUserHive));
}

TEST_F(Registry, DeletesValues) {
    TRegistry reg(TRootKey::CurrentUser);
    ASSERT_TRUE(reg.OpenKey(kTavrin, true));
    reg.WriteInteger(QStringLiteral("a"), 1);
    reg.WriteInteger(QStringLiteral("b"), 2);
    // Deleting ignores case like the other calls, and true reports that a value was there.
    EXPECT_TRUE(reg.DeleteValue(QStringLiteral("A")));
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("a")));
    // The file itself is checked as well: the deletion must reach it at once and leave the
    // neighbour "b" in place.
    EXPECT_FALSE(ReadAll(FUserHive).contains("\"a\""));
    EXPECT_TRUE(ReadAll(FUserHive).contains("\"b\""));
}

}  // namespace
