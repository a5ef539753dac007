/*
 * Blocks in a modal form over the active window, ignoring the message passed.
 */
#include "app/AppMessageBox.h"

#include <QApplication>

#include "app/LockForm.h"

void TAppMessageBox::ShowLockNotice(const TMessage&) {
    TLockForm form(QApplication::activeWindow());
    form.exec();
}
