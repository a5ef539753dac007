#pragma once

#include <QString>

#include "platform/disc/DiscBurner.h"
#include "platform/fileops/FileOperation.h"

// How the archive procedures talk to the person running them: the windows answer with message
// boxes and progress dialogs, the command-line tool from its flags.
class TArchiveUi {
public:
    virtual ~TArchiveUi() = default;

    // A warning: caption "Попередження", error icon, OK.
    virtual void ShowWarning(const QString& text) = 0;
    // A question: caption "Запит", question icon, OK / Cancel; true on OK.
    virtual bool Confirm(const QString& text) = 0;
    // A question before something is deleted: as Confirm, but Cancel is the default answer.
    virtual bool ConfirmDeletion(const QString& text) = 0;
    // Progress and overwrite questions of the file copies and deletes.
    virtual TFileOpObserver& FileProgress() = 0;
    // Progress of writing a disc.
    virtual TBurnObserver& BurnProgress() = 0;
};
