#pragma once

#include <QMessageBox>
#include <QString>
#include <QTimer>

namespace testsupport {

// What a message box showed, and whether the chosen button was pressed.
struct TShownMessageBox {
    bool Shown = false;
    QString Text;
    QString Caption;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons Buttons;
    QMessageBox::StandardButton DefaultButton = QMessageBox::NoButton;
    bool Pressed = false;  // false when the box lacked the chosen button (it is then rejected)
};

// Answers the next message box that becomes the active modal window by pressing one of its
// buttons (QMessageBox::NoButton: the Esc key), and records what the box showed. Make it before the
// call that shows the box and read Shown() afterwards; a box that does not appear within the
// timeout is not waited for.
class TMessageBoxAnswer {
public:
    explicit TMessageBoxAnswer(QMessageBox::StandardButton button, int timeoutMs = 10'000);
    TMessageBoxAnswer(const TMessageBoxAnswer&) = delete;
    TMessageBoxAnswer& operator=(const TMessageBoxAnswer&) = delete;

    const TShownMessageBox& Shown() const { return FShown; }

private:
    void Poll();
    void Answer(QMessageBox& box);

    QMessageBox::StandardButton FButton;
    int FPollsLeft;
    QTimer FTimer;
    TShownMessageBox FShown;
};

}  // namespace testsupport
