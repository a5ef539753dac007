#pragma once

#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>

#include "session/SessionLock.h"

class QLabel;
class QPushButton;
class TIdleUpdater;
class TLastFrm;
class TMainForm;
class TSetting;

// The start dialog "Вибір режиму роботи", the program's main window: a new hearing, a past one,
// the disc-to-disc copy or the end of the program, with the date, the time and the free space
// of the archive's disk. It owns the settings of the run.
class TStartForm : public QDialog {
public:
    // The bytes available to the user on the disk that holds a folder.
    using TFreeSpaceSource = std::function<qint64(const QString& folder)>;
    static qint64 SystemFreeSpace(const QString& folder);

    // Loads the settings (their error is shown and the program goes on) and measures the free
    // space once.
    explicit TStartForm(TFreeSpaceSource freeSpace = SystemFreeSpace, QWidget* parent = nullptr);
    ~TStartForm() override;

    TSetting& Settings() const { return *FSettings; }
    // The windows the dialog hands the sessions to; set once they are made.
    void SetWindows(TMainForm& mainForm, TLastFrm& lastForm);

    // The free space in whole megabytes, as measured at creation.
    qint64 FreeMegabytes() const { return FFreeMegabytes; }
    // "%d Мб" for a number of megabytes.
    static QString FreeSpaceText(qint64 megabytes);
    // The current date and time in the system's short date and long time formats.
    static QString NowText();

    void NewClicked();
    void LastClicked();
    void CopyClicked();
    // The copy mode's "Копіювати": the sessions, in list order, to the archive disc.
    void CopySessions(const QStringList& sessionFiles, bool autoStart);

    QLabel* lblNow = nullptr;
    QLabel* lblDiskFree = nullptr;
    QPushButton* btnNew = nullptr;
    QPushButton* btnLast = nullptr;
    QPushButton* btnCopy = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Showing();
    void CleanArchive();
    // Makes the session current in the main window and shows it; the program then ends.
    void RunMainWindow(std::unique_ptr<class TMeeting> meeting,
                       std::unique_ptr<class TSessionLock> lock = nullptr);

    std::unique_ptr<TSetting> FSettings;
    qint64 FFreeMegabytes = 0;
    TMainForm* FMainForm = nullptr;
    TLastFrm* FLastForm = nullptr;
    std::unique_ptr<TIdleUpdater> FIdle;
    QTimer FClock;
};
