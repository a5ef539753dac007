#include "support/FileChoice.h"

namespace testsupport {

bool ChooseFile(QFileDialog& dialog, const QString& path) {
    if (QWidget* focused = dialog.focusWidget()) {
        focused->clearFocus();
    }
    dialog.selectFile(path);
    // QFileDialog's own accept, which is not public, checks the name.
    static_cast<QDialog&>(dialog).accept();
    if (dialog.result() == QDialog::Accepted) {
        return true;
    }
    dialog.reject();
    return false;
}

}  // namespace testsupport
