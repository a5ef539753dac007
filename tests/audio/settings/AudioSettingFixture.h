#pragma once

// A per-computer hive of its own for each audio settings test, named through the environment,
// so that no test reads or writes the real /etc/tavrin.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

class AudioSettingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        FMachineHive = FDir.filePath(QStringLiteral("etc/tavrin/machine.reg"));
        qputenv("TAVRIN_MACHINE_HIVE", QFile::encodeName(FMachineHive));
        qputenv("TAVRIN_USER_HIVE", QFile::encodeName(FDir.filePath(QStringLiteral("user.reg"))));
    }
    void TearDown() override {
        qunsetenv("TAVRIN_MACHINE_HIVE");
        qunsetenv("TAVRIN_USER_HIVE");
    }

    static void Write(const QString& path, const QByteArray& bytes) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    static QByteArray Read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The machine hive holding the Recorder key with the given value lines.
    void WriteRecorderKey(const QByteArray& values) {
        Write(FMachineHive, QByteArray("Windows Registry Editor Version 5.00\n\n"
                                       "[HKEY_LOCAL_MACHINE\\Software\\Dravex\\Recorder]\n") +
                                values + "\n");
    }

    // The identity of a file: a rewrite shows as another inode or modification time.
    struct Stamp {
        ino_t inode = 0;
        long long sec = 0;
        long nsec = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp StampOf(const QString& path) {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
            return {};
        }
        return {st.st_ino, static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec};
    }

    QTemporaryDir FDir;
    QString FMachineHive;
};
