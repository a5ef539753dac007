/*
 * Shows a message as a QMessageBox and translates the clicked widget back into the caller's own
 * button value. Icons and buttons are mapped to their Qt counterparts, and Show keeps a list
 * pairing each created widget with the button it stands for. That list serves first to mark the
 * default and escape widgets and, once the box has closed, to find the answer.
 */
#include "platform/dialogs/QtMessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

namespace {

QMessageBox::Icon IconOf(TMsgIcon icon) {
    switch (icon) {
        case TMsgIcon::Question:
            return QMessageBox::Question;
        case TMsgIcon::Warning:
            return QMessageBox::Warning;
        case TMsgIcon::Error:
            return QMessageBox::Critical;
        case TMsgIcon::Information:
            break;
    }
    return QMessageBox::Information;
}

QMessageBox::StandardButton StandardOf(TMsgButton button) {
    switch (button) {
        case TMsgButton::Cancel:
            return QMessageBox::Cancel;
        case TMsgButton::Yes:
            return QMessageBox::Yes;
        case TMsgButton::No:
            return QMessageBox::No;
        case TMsgButton::Ok:
            break;
    }
    return QMessageBox::Ok;
}

// The button a box closed by Esc or its title bar answers with.
TMsgButton CancellingButton(const std::vector<TMsgButton>& buttons) {
    // Cancel outranks No wherever they stand in the list: Yes, No, Cancel gives Cancel, and Yes,
    // No gives No. With neither, the first button answers.
    for (TMsgButton wanted : {TMsgButton::Cancel, TMsgButton::No}) {
        if (std::find(buttons.begin(), buttons.end(), wanted) != buttons.end()) {
            return wanted;
        }
    }
    return buttons.empty() ? TMsgButton::Ok : buttons.front();
}

}  // namespace

TMsgButton TQtMessageBox::Show(const TMessage& message) {
    // Holds at least one button from here on, so the front() calls below are valid.
    const std::vector<TMsgButton> buttons =
        message.Buttons.empty() ? std::vector<TMsgButton>{TMsgButton::Ok} : message.Buttons;
    QMessageBox box(IconOf(message.Icon), message.Caption, message.Text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    std::vector<std::pair<QAbstractButton*, TMsgButton>> made;
    for (TMsgButton button : buttons) {
        made.emplace_back(box.addButton(StandardOf(button)), button);
    }
    // As the standard boxes do: the first button is the default one unless another is named.
    const TMsgButton defaultButton = message.Default.value_or(buttons.front());
    const TMsgButton cancelling = CancellingButton(buttons);
    for (const auto& [widget, button] : made) {
        if (button == defaultButton) {
            // addButton() with a standard button creates a QPushButton, so the cast back from the
            // stored base pointer is valid.
            box.setDefaultButton(static_cast<QPushButton*>(widget));
        }
        if (button == cancelling) {
            box.setEscapeButton(widget);
        }
    }
    box.exec();
    for (const auto& [widget, button] : made) {
        if (box.clickedButton() == widget) {
            return button;
        }
    }
    return cancelling;
}
