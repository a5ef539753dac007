#pragma once

#include "platform/dialogs/QtMessageBox.h"

// The program's message box: the standard boxes, and the write-protection notice as its own
// form (TLockForm), made for each showing.
class TAppMessageBox : public TQtMessageBox {
public:
    void ShowLockNotice(const TMessage& notice) override;
};
