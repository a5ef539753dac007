#pragma once

#include <QFileDialog>
#include <QString>

namespace testsupport {

// Chooses `path` in a file dialog drawn with Qt's own widgets and presses its Open, as typing the
// name and pressing Enter does; the dialog checks and completes the name as it does for a user.
// QFileDialog::selectFile leaves the name box alone while that box has the keyboard focus, and
// the box takes the focus when the dialog becomes active, which on the offscreen platform comes
// some event-loop passes after the dialog is shown. The focus is taken off the box first, so the
// name is written whenever the choice is made. True when the dialog accepted the name; otherwise
// the dialog is rejected, so that a test fails at once instead of waiting on a dialog left open.
[[nodiscard]] bool ChooseFile(QFileDialog& dialog, const QString& path);

}  // namespace testsupport
