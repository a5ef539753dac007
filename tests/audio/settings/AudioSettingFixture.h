#pragma once

// A per-computer hive of its own for each audio settings test, named through the environment,
// so that no test reads or writes the real /etc/tavrin.

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "support/TestFiles.h"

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
        testfiles::Write(path, bytes);
    }
    static QByteArray Read(const QString& path) { return testfiles::Read(path); }
    // The machine hive holding the Recorder key with the given value lines.
    void WriteRecorderKey(const QByteArray& values) {
        Write(FMachineHive, QByteArray("Windows Registry Editor Version 5.00\n\n"
                                       "[HKEY_LOCAL_MACHINE\\Software\\Dravex\\Recorder]\n") +
                                values + "\n");
    }

    using Stamp = testfiles::FileStamp;
    static Stamp StampOf(const QString& path) { return testfiles::StampOf(path); }

    QTemporaryDir FDir;
    QString FMachineHive;
};
