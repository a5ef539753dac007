/*
 * Gives the storage tests a temporary folder, a fixed short date format, and helpers that write a
 * session file and set its modification time. StorageTest makes the QApplication before it
 * installs the message box, and removes the box after each test. Tests set the age of a file
 * directly, so they need not wait for the clock.
 */
#pragma once

#include <gtest/gtest.h>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>

#include "core/DateTime.h"
#include "platform/dialogs/QtMessageBox.h"
#include "session/Meeting.h"
#include "support/TestApplication.h"

namespace storage {

inline TDateTime Day(int year, int month, int day) {
    return datetime::FromQDateTime(QDateTime(QDate(year, month, day), QTime(0, 0)));
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : FName(name), FOld(qgetenv(name)), FHad(qEnvironmentVariableIsSet(name)) {
        qputenv(name, value);
    }
    ~ScopedEnv() {
        // An empty variable and an unset one both leave FOld empty, so FHad decides between
        // putting back and removing.
        if (FHad) {
            qputenv(FName, FOld);
        } else {
            qunsetenv(FName);
        }
    }

private:
    // Kept as a pointer, so the name must outlive the object, as a string literal does.
    const char* FName;
    QByteArray FOld;
    bool FHad;
};

inline void WriteSession(const QString& path, const QString& caseNumber, TDateTime date,
                         const QString& description = QString()) {
    TMeeting meeting;
    meeting.CaseNumber = caseNumber;
    meeting.HearingDate = date;
    meeting.CaseDescription = description;
    meeting.WriteTo(path);
}

inline void SetModificationTime(const QString& path, const QDateTime& time) {
    QFile file(path);
    // ReadWrite opens without truncating, so the content survives.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// A folder of its own, the real message box installed and the date format pinned to the one of
// the examples.
class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::Application();
        TMessageBox::Install(std::make_unique<TQtMessageBox>());
    }
    void TearDown() override { TMessageBox::Install(nullptr); }

    QString Path(const QString& name) const { return FDir.filePath(name); }

    // Set during construction, before the SetUp of this or a derived class runs.
    ScopedEnv FDateFormat{"TAVRIN_SHORT_DATE_FORMAT", "dd.MM.yyyy"};
    QTemporaryDir FDir;
};

}  // namespace storage
