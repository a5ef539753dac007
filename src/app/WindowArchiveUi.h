#pragma once

#include <QPointer>
#include <memory>

#include "archive/ArchiveUi.h"
#include "platform/fileops/FileOpProgressDialog.h"

class QProgressDialog;
class QWidget;

// The disc archive's questions and progress in windows: the program's standard prompts, the
// file operation's progress dialog and a progress dialog while a disc is written.
class TWindowArchiveUi : public TArchiveUi, private TBurnObserver {
public:
    explicit TWindowArchiveUi(QWidget* owner);
    ~TWindowArchiveUi() override;

    void ShowWarning(const QString& text) override;
    bool Confirm(const QString& text) override;
    TFileOpObserver& FileProgress() override { return FFileProgress; }
    TBurnObserver& BurnProgress() override { return *this; }

private:
    void BurnStarted(const QString& drive) override;
    void BurnProgress(double percent) override;
    void BurnFinished(bool succeeded) override;

    QPointer<QWidget> FOwner;
    TFileOpProgressDialog FFileProgress;
    std::unique_ptr<QProgressDialog> FBurnDialog;
};
