/*
 * Turns exceptions that escape event handling or a guarded handler into a message to the user.
 * notify catches them, ShowCurrent rethrows the current one to learn its type, and Show picks the
 * text and hands it to the installed message box, or to the log when there is none.
 */
#include "app/GeneralError.h"

#include <QDebug>

#include "core/Error.h"
#include "platform/dialogs/MessageBox.h"

namespace generalerror {

namespace {
QString& Title() {
    static QString title = QStringLiteral("Tavrin");
    return title;
}
}  // namespace

QString ApplicationTitle() {
    return Title();
}

void SetApplicationTitle(const QString& title) {
    Title() = title;
}

void Show(const std::exception& error) {
    if (dynamic_cast<const EAbort*>(&error)) {
        return;
    }
    const auto* own = dynamic_cast<const EError*>(&error);
    const QString text = own ? own->Message() : QString::fromLocal8Bit(error.what());
    TMessageBox* box = TMessageBox::Installed();
    if (!box) {
        qWarning().noquote() << text;
        return;
    }
    box->Show({text, ApplicationTitle(), TMsgIcon::Error, {TMsgButton::Ok}});
}

void ShowCurrent() {
    try {
        // Without an exception being handled, a bare throw terminates the program.
        throw;
    } catch (const std::exception& error) {
        Show(error);
    } catch (...) {
        Show(std::runtime_error("Unknown error"));
    }
}

}  // namespace generalerror

TTavrinApplication::TTavrinApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TTavrinApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        generalerror::ShowCurrent();
        // The event whose handler failed is reported as not handled.
        return false;
    }
}
