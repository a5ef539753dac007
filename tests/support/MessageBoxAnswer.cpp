#include "support/MessageBoxAnswer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

#include "support/TestApplication.h"

namespace testsupport {

namespace {
constexpr int kPollMs = 10;
}

TMessageBoxAnswer::TMessageBoxAnswer(QMessageBox::StandardButton button, int timeoutMs)
    : FButton(button), FPollsLeft(timeoutMs / kPollMs) {
    Application();
    FTimer.setInterval(kPollMs);
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
    FTimer.start();
}

void TMessageBoxAnswer::Poll() {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        FTimer.stop();
        Answer(*box);
    } else if (--FPollsLeft <= 0) {
        FTimer.stop();
    }
}

void TMessageBoxAnswer::Answer(QMessageBox& box) {
    FShown.Shown = true;
    FShown.Text = box.text();
    FShown.Caption = box.windowTitle();
    FShown.Icon = box.icon();
    for (QAbstractButton* button : box.buttons()) {
        FShown.Buttons |= box.standardButton(button);
    }
    if (box.defaultButton()) {
        FShown.DefaultButton = box.standardButton(box.defaultButton());
    }
    if (FButton == QMessageBox::NoButton) {
        FShown.Pressed = true;
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&box, &escape);
    } else if (QAbstractButton* chosen = box.button(FButton)) {
        FShown.Pressed = true;
        chosen->click();
    } else {
        box.done(QDialog::Rejected);
    }
}

}  // namespace testsupport
