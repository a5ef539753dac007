#pragma once

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <deque>
#include <filesystem>

#include "archive/ArchiveMarker.h"
#include "archive/ArchiveUi.h"
#include "archive/CdArchive.h"
#include "archive/CdCopyRules.h"
#include "session/Meeting.h"

namespace archivefixture {

// Answers like a person would, from a script, and remembers everything it was told and asked.
class TScriptedUi : public TArchiveUi, public TFileOpObserver, public TBurnObserver {
public:
    QStringList Warnings;
    QStringList Questions;
    QStringList DeletionQuestions;
    std::deque<bool> Answers;  // for Confirm; OK when the script runs out
    TOverwriteAnswer Overwrite = TOverwriteAnswer::YesToAll;
    QStringList OverwriteAsked;
    QStringList FileErrors;
    int Burns = 0;

    void ShowWarning(const QString& text) override { Warnings << text; }
    bool Confirm(const QString& text) override {
        Questions << text;
        if (Answers.empty()) {
            return true;
        }
        const bool answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    // Kept among the questions, and also apart: Cancel is its default answer.
    bool ConfirmDeletion(const QString& text) override {
        DeletionQuestions << text;
        return Confirm(text);
    }
    TFileOpObserver& FileProgress() override { return *this; }
    TBurnObserver& BurnProgress() override { return *this; }

    void Progress(const TFileOpProgress&) override {}
    TOverwriteAnswer AskOverwrite(const QString& destination) override {
        OverwriteAsked << destination;
        return Overwrite;
    }
    void ShowError(const QString& message) override { FileErrors << message; }

    void BurnStarted(const QString&) override { ++Burns; }
    void BurnProgress(double) override {}
};

inline void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

inline QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Sets the modification time of a file or a folder.
inline void SetModified(const QString& path, const QDateTime& time) {
    const std::chrono::system_clock::time_point at{
        std::chrono::milliseconds(time.toMSecsSinceEpoch())};
    std::error_code error;
    std::filesystem::last_write_time(QFile::encodeName(path).toStdString(),
                                     std::chrono::file_clock::from_sys(at), error);
    ASSERT_FALSE(error) << path.toStdString() << ": " << error.message();
}

// Sets the modification time of a file, or of a folder and everything in it.
inline void SetModifiedAll(const QString& path, const QDateTime& time) {
    SetModified(path, time);
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        SetModified(it.next(), time);
    }
}

inline QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// A machine for the archive: the program folder with the reader program and the autorun files, a
// main archive folder, a burn area and a mount table, all in one temporary folder whose name
// holds spaces, quotes and Cyrillic letters.
class ArchiveTest : public ::testing::Test {
protected:
    QTemporaryDir root{QDir::tempPath() + QStringLiteral("/архів 'суду' \"№1\" XXXXXX")};

    QString Path(const QString& name) const { return root.path() + u'/' + name; }
    QString ProgramDir() const { return Path(QStringLiteral("програма")); }
    QString Documents() const { return Path(QStringLiteral("Documents")); }
    QString BurnArea() const { return Path(QStringLiteral("burn area")); }
    QString CdMount() const { return Path(QStringLiteral("cdrom")); }
    QString Image() const { return Path(QStringLiteral("диск 'архіву'.iso")); }

    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        qputenv("TAVRIN_BURN_AREA", BurnArea().toUtf8());
        // The temporary folder is an ordinary disk, and "cdrom" inside it a mounted CD.
        const auto escaped = [](QString path) {
            return path.replace(u' ', QStringLiteral("\\040"));
        };
        WriteFile(Path(QStringLiteral("mounts")),
                  QStringLiteral("/dev/vda / ext4 rw 0 0\n/dev/sr0 %1 iso9660 ro 0 0\n")
                      .arg(escaped(CdMount()))
                      .toUtf8());
        qputenv("TAVRIN_MOUNT_TABLE", Path(QStringLiteral("mounts")).toUtf8());
        WriteFile(ProgramDir() + QStringLiteral("/TavrinR"),
                  "\x7f"
                  "ELF the reader edition");
        QFile::setPermissions(ProgramDir() + QStringLiteral("/TavrinR"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        WriteFile(ProgramDir() + QStringLiteral("/AUTORUN.INF"), "[autorun]\r\nopen=TavrinR\r\n");
        WriteFile(ProgramDir() + QStringLiteral("/autorun.sh"), "#!/bin/sh\n");
    }

    void TearDown() override {
        qunsetenv("TAVRIN_BURN_AREA");
        qunsetenv("TAVRIN_MOUNT_TABLE");
    }

    // A saved session in folder with a protocol (when asked) and a segment folder of two WAV
    // files; the path of its session file.
    QString MakeSession(const QString& folder, const QString& caseNumber, bool withProtocol,
                        qint64 segmentBytes = 5000) {
        TMeeting meeting;
        meeting.FileName =
            folder + QStringLiteral("/Справа №%1 вiд 01-02-2026.tvr").arg(caseNumber);
        meeting.CaseNumber = caseNumber;
        meeting.RoomNumber = QStringLiteral("2");
        meeting.AddPhonogram({QStringLiteral("10-00-00.wav"), 60'000, 0.42});
        QDir().mkpath(folder);
        meeting.Save();
        const QString dir = cdcopy::ChangeExt(meeting.FileName, QStringLiteral(".dir"));
        WriteFile(dir + QStringLiteral("/10-00-00.wav"), QByteArray(segmentBytes, 'w'));
        WriteFile(dir + QStringLiteral("/10-01-00.wav"), QByteArray(100, 'v'));
        if (withProtocol) {
            WriteFile(cdcopy::ChangeExt(meeting.FileName, QStringLiteral(".rtf")),
                      "{\\rtf1\\ansi Протокол}");
        }
        return meeting.FileName;
    }

    TCdCopySettings SystemCopy(qint64 discBlocks = TDiscBurner::kCdBlocks) const {
        return {true, QString(), ProgramDir(),
                TDiscBurner(QStringLiteral("stdio:") + Image(), discBlocks)};
    }
    TCdCopySettings FolderCopy(const QString& cdDir) const {
        return {false, cdDir, ProgramDir(), TDiscBurner()};
    }
};

}  // namespace archivefixture
