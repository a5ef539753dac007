#pragma once

#include <QMessageBox>
#include <QString>
#include <QTimer>
#include <vector>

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

// Answers the next message boxes one after the other, each with its button of the list, and
// records what each showed; for a command that asks several questions in turn.
class TMessageBoxAnswers {
public:
    explicit TMessageBoxAnswers(std::vector<QMessageBox::StandardButton> buttons,
                                int timeoutMs = 10'000);
    TMessageBoxAnswers(const TMessageBoxAnswers&) = delete;
    TMessageBoxAnswers& operator=(const TMessageBoxAnswers&) = delete;

    // The boxes answered so far, in order.
    const std::vector<TShownMessageBox>& Shown() const { return FShown; }

private:
    void Poll();

    std::vector<QMessageBox::StandardButton> FButtons;
    int FPollsLeft;
    QTimer FTimer;
    std::vector<TShownMessageBox> FShown;
};

}  // namespace testsupport
