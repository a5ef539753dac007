#pragma once

#include <QPointer>
#include <QProgressDialog>
#include <memory>

#include "platform/fileops/FileOperation.h"

// The window side of a file operation: a modal progress dialog with a cancel button, the
// overwrite question as a message box "Запит" (Yes / Yes to all / No / Cancel) and failures as a
// warning "Попередження". The dialog exists only while an operation runs.
class TFileOpProgressDialog : public TFileOpObserver {
public:
    explicit TFileOpProgressDialog(QWidget* owner = nullptr) : FOwner(owner) {}
    ~TFileOpProgressDialog() override;

    void Begin(TFileOpKind kind, const TFileOpProgress& total) override;
    void Progress(const TFileOpProgress& progress) override;
    bool CancelRequested() override;
    TOverwriteAnswer AskOverwrite(const QString& destination) override;
    void ShowError(const QString& message) override;
    void End() override;

private:
    QPointer<QWidget> FOwner;
    std::unique_ptr<QProgressDialog> FDialog;
};
