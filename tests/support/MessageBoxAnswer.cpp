/*
 * Presses the buttons of message boxes from a timer, while the code under test waits in the box's
 * own event loop. The constructors make the QApplication before they start the timer. Each Poll
 * looks for an active modal QMessageBox and passes it to AnswerBox, or uses up one of the
 * remaining polls.
 */
#include "support/MessageBoxAnswer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

#include "support/TestApplication.h"

namespace testsupport {

namespace {

// A timeout is counted in polls: 300 ms gives 30 and 10'000 ms gives 1000.
constexpr int kPollMs = 10;

// Records what the box shows and presses the button (NoButton: the Esc key); a box without
// that button is rejected.
TShownMessageBox AnswerBox(QMessageBox& box, QMessageBox::StandardButton button) {
    // Everything is read before the press, which closes the box.
    TShownMessageBox shown;
    shown.Shown = true;
    shown.Text = box.text();
    shown.Caption = box.windowTitle();
    shown.Icon = box.icon();
    for (QAbstractButton* each : box.buttons()) {
        shown.Buttons |= box.standardButton(each);
    }
    if (box.defaultButton()) {
        shown.DefaultButton = box.standardButton(box.defaultButton());
    }
    if (button == QMessageBox::NoButton) {
        shown.Pressed = true;
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&box, &escape);
    } else if (QAbstractButton* chosen = box.button(button)) {
        shown.Pressed = true;
        chosen->click();
    } else {
        // Ends the box's event loop, so the caller goes on; Pressed stays false.
        box.done(QDialog::Rejected);
    }
    return shown;
}

}  // namespace

TMessageBoxAnswer::TMessageBoxAnswer(QMessageBox::StandardButton button, int timeoutMs)
    : FButton(button), FPollsLeft(timeoutMs / kPollMs) {
    Application();
    FTimer.setInterval(kPollMs);
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
    FTimer.start();
}

void TMessageBoxAnswer::Poll() {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        // Stopped first, so a box opened in response to the press is left alone.
        FTimer.stop();
        Answer(*box);
    } else if (--FPollsLeft <= 0) {
        FTimer.stop();
    }
}

void TMessageBoxAnswer::Answer(QMessageBox& box) {
    FShown = AnswerBox(box, FButton);
}

TMessageBoxAnswers::TMessageBoxAnswers(std::vector<QMessageBox::StandardButton> buttons,
                                       int timeoutMs)
    : FButtons(std::move(buttons)), FPollsLeft(timeoutMs / kPollMs) {
    Application();
    FTimer.setInterval(kPollMs);
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
    FTimer.start();
}

// The polls left are shared by the whole list and are not renewed after an answer.
void TMessageBoxAnswers::Poll() {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        // The number of boxes answered so far is the index of the next button, so the list must
        // not be empty.
        const QMessageBox::StandardButton button = FButtons.at(FShown.size());
        if (FShown.size() + 1 == FButtons.size()) {
            FTimer.stop();
        }
        FShown.push_back(AnswerBox(*box, button));
    } else if (--FPollsLeft <= 0) {
        FTimer.stop();
    }
}

}  // namespace testsupport
