#pragma once

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>
#include <QtWidgets>
#include <memory>

#include "app/AppMessageBox.h"
#include "app/GeneralError.h"
#include "app/LastForm.h"
#include "app/MainForm.h"
#include "app/NewForm.h"
#include "app/Program.h"
#include "app/StartForm.h"
#include "core/DateTime.h"
#include "session/Meeting.h"
#include "session/Setting.h"
#include "support/TestApplication.h"

namespace apptest {

inline TDateTime Day(int year, int month, int day) {
    return datetime::FromQDateTime(QDateTime(QDate(year, month, day), QTime(10, 0)));
}

// Typed qint64 because products of it, such as the default 10'000 * kMegabyte = 10'485'760'000, do
// not fit in 32 bits.
inline constexpr qint64 kMegabyte = 1024 * 1024;

// A program folder of its own with a copy of the default catalogue, an archive folder, hives in
// temporary files, the date and time formats pinned and the program's message box installed.
// The windows are made by MakeWindows, after a test has prepared the hives.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::Application();
        // A fatal failure here ends SetUp and keeps the test body from running, but TearDown still
        // runs, so it must cope with Windows being null.
        ASSERT_TRUE(FRoot.isValid());
        ExeDir = FRoot.filePath(QStringLiteral("program"));
        Docs = FRoot.filePath(QStringLiteral("archive"));
        ASSERT_TRUE(QDir().mkpath(ExeDir + QStringLiteral("/Templates")));
        ASSERT_TRUE(QDir().mkpath(Docs));
        const QDir source(QStringLiteral(TAVRIN_TEST_DATA "/../../data/Templates"));
        for (const QString& name : source.entryList(QDir::Files)) {
            ASSERT_TRUE(QFile::copy(source.filePath(name), ExeDir + "/Templates/" + name));
        }
        UserHive = FRoot.filePath(QStringLiteral("user.reg"));
        MachineHive = FRoot.filePath(QStringLiteral("machine.reg"));
        qputenv("TAVRIN_EXE_DIR", ExeDir.toUtf8());
        qputenv("TAVRIN_USER_HIVE", UserHive.toUtf8());
        qputenv("TAVRIN_MACHINE_HIVE", MachineHive.toUtf8());
        qputenv("TAVRIN_SHORT_DATE_FORMAT", "dd.MM.yyyy");
        qputenv("TAVRIN_LONG_TIME_FORMAT", "HH:mm:ss");
        qputenv("TAVRIN_BURN_AREA", FRoot.filePath(QStringLiteral("burn")).toUtf8());
        TMessageBox::Install(std::make_unique<TAppMessageBox>());
        // Needs MachineHive and Docs, so it comes last; it gives the tests that write no hive a
        // DocumentsDir.
        WriteMachineHive({});
    }

    void TearDown() override {
        Windows.reset();
        TMessageBox::Install(nullptr);
    }

    // The per-computer hive with DocumentsDir set to the archive folder and the given values
    // ("\"MinFreeSpace\"=dword:00000096" ...), and the sound settings' values when given.
    void WriteMachineHive(const QStringList& values, const QStringList& recorderValues = {}) {
        // Truncates, so a second call replaces the whole hive and values of an earlier call are
        // lost.
        QFile file(MachineHive);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QString text = QStringLiteral(
                           "Windows Registry Editor Version 5.00\n\n"
                           "[HKEY_LOCAL_MACHINE\\Software\\Dravex\\Tavrin]\n"
                           "\"DocumentsDir\"=\"%1\"\n")
                           .arg(Docs);
        // The values are written as they stand under the section opened above, so they must come
        // before the Recorder header below.
        for (const QString& value : values) {
            text += value + u'\n';
        }
        if (!recorderValues.isEmpty()) {
            text += QStringLiteral("\n[HKEY_LOCAL_MACHINE\\Software\\Dravex\\Recorder]\n");
            for (const QString& value : recorderValues) {
                text += value + u'\n';
            }
        }
        file.write(text.toUtf8());
    }

    void MakeWindows(qint64 freeBytes = 10'000 * kMegabyte) {
        FreeBytes = freeBytes;
        // The lambda reads FreeBytes at each call and ignores the path, so a test can change the
        // free space after the windows exist.
        Windows = std::make_unique<TProgramWindows>([this](const QString&) { return FreeBytes; });
    }

    TMainForm& Main() { return *Windows->MainForm; }
    TStartForm& Start() { return *Windows->StartForm; }
    TLastFrm& Last() { return *Windows->LastFrm; }
    TSetting& Settings() { return Start().Settings(); }

    // A session file in the archive folder (or another folder) with n journal entries.
    QString WriteSession(const QString& caseNumber, TDateTime date, int entries = 0,
                         const QString& folder = QString(), const QString& typeId = "1") {
        TMeeting meeting;
        meeting.CaseNumber = caseNumber;
        meeting.HearingDate = date;
        meeting.CourtTrialTypeId = typeId;
        meeting.CaseDescription = QStringLiteral("Опис ") + caseNumber;
        for (int i = 0; i < entries; ++i) {
            auto label = std::make_unique<TTimeLabel>();
            // One entry a minute from 10:00: entry 2 gets 36'120 s, that is 10:02:00.
            label->SetTime(datetime::FromMs((10 * 3600 + i * 60) * 1000LL));
            label->Action = QStringLiteral("Дія %1").arg(i);
            meeting.AddLabel(std::move(label));
        }
        // The counter keeps names apart within a test: session-0.tvr, session-1.tvr and so on,
        // whichever folder is used.
        const QString path = (folder.isEmpty() ? Docs : folder) + u'/' +
                             QStringLiteral("session-%1.tvr").arg(FCounter++);
        meeting.WriteTo(path);
        return path;
    }

    // Handles events that are already pending and returns early when none are left; it is no fixed
    // wait.
    static void Settle(int ms = 50) { QCoreApplication::processEvents(QEventLoop::AllEvents, ms); }

    // A mouse click on a line of a list (the action list, the participants).
    static void ClickLine(QListWidget& list, int line, Qt::KeyboardModifiers keys = {},
                          Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(list.viewport(), button, keys,
                          list.visualItemRect(list.item(line)).center());
    }

    QTemporaryDir FRoot;
    QString ExeDir, Docs, UserHive, MachineHive;
    qint64 FreeBytes = 0;
    std::unique_ptr<TProgramWindows> Windows;

private:
    int FCounter = 0;
};

}  // namespace apptest
