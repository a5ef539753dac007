#include "support/ModalAction.h"

#include <QApplication>
#include <QKeyEvent>

#include "support/TestApplication.h"

namespace testsupport {

namespace {
constexpr int kPollMs = 10;
}

TModalAction::TModalAction(QString objectName, std::function<void(QWidget&)> action, int timeoutMs)
    : FObjectName(std::move(objectName)),
      FAction(std::move(action)),
      FPollsLeft(timeoutMs / kPollMs) {
    Application();
    FTimer.setInterval(kPollMs);
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
    FTimer.start();
}

void TModalAction::Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->objectName() == FObjectName && modal->isVisible()) {
        FTimer.stop();
        FDone = true;
        FAction(*modal);
    } else if (--FPollsLeft <= 0) {
        FTimer.stop();
    }
}

void TypeText(QWidget& widget, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&widget, &release);
    }
}

}  // namespace testsupport
