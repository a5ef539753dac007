#pragma once

#include "platform/dialogs/MessageBox.h"

// The message box as a QMessageBox with exactly the caption, icon and buttons asked for,
// application-modal over the active window.
class TQtMessageBox : public TMessageBox {
public:
    TMsgButton Show(const TMessage& message) override;
};
