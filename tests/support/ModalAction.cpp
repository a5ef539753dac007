/*
 * Waits by timer for a modal window, found by object name or class name, and runs the given action
 * on it once it is visible and active. TypeText can serve such an action by sending characters
 * straight to a widget.
 */
#include "support/ModalAction.h"

#include <QApplication>
#include <QKeyEvent>

#include "support/TestApplication.h"

namespace testsupport {

namespace {
constexpr int kPollMs = 10;
}

TModalAction::TModalAction(QString name, std::function<void(QWidget&)> action, int timeoutMs)
    : FName(std::move(name)), FAction(std::move(action)), FPollsLeft(timeoutMs / kPollMs) {
    Application();
    FTimer.setInterval(kPollMs);
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
    FTimer.start();
}

void TModalAction::Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    const bool named = modal && (modal->objectName() == FName ||
                                 modal->metaObject()->className() == FName.toLatin1());
    // Acting before the window is active would miss its shortcuts and its keyboard focus.
    if (named && modal->isVisible() && QApplication::activeWindow() == modal) {
        // Stopped before the action, which may run an event loop of its own in which the timer
        // would fire again. Done() therefore means that the action was started.
        FTimer.stop();
        FDone = true;
        FAction(*modal);
    } else if (--FPollsLeft <= 0) {
        FTimer.stop();
    }
}

void TypeText(QWidget& widget, const QString& text) {
    for (QChar c : text) {
        // Key code 0 names no key; the character travels in the event's text.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&widget, &release);
    }
}

}  // namespace testsupport
