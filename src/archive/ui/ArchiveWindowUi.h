#pragma once

#include <QPointer>
#include <QWidget>

#include "archive/ArchiveUi.h"
#include "archive/CdArchive.h"
#include "platform/disc/BurnProgressDialog.h"
#include "platform/fileops/FileOpProgressDialog.h"

// The archive procedures as the program's windows show them: warnings and questions through the
// standard prompts, progress dialogs owned by the window that started the copy or the cleanup.
class TArchiveWindowUi : public TArchiveUi {
public:
    explicit TArchiveWindowUi(QWidget* owner = nullptr) : FFiles(owner), FBurn(owner) {}

    void ShowWarning(const QString& text) override;
    bool Confirm(const QString& text) override;
    bool ConfirmDeletion(const QString& text) override;
    TFileOpObserver& FileProgress() override { return FFiles; }
    TBurnObserver& BurnProgress() override { return FBurn; }

private:
    TFileOpProgressDialog FFiles;
    TBurnProgressDialog FBurn;
};

class TSetting;

// The settings a copy to disc started from the program's windows works with: the way of writing
// and the folder from the program's settings, the program folder, and the first optical drive.
TCdCopySettings CdCopySettingsOf(const TSetting& settings);
