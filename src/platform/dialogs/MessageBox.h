#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

// The standard message box behind the program's questions and warnings, as an interface, so
// that the session code asking them needs no window library. Programs install the window
// implementation (QtMessageBox.h) at start.
enum class TMsgIcon { Information, Question, Warning, Error };
enum class TMsgButton { Ok, Cancel, Yes, No };

struct TMessage {
    QString Text;
    QString Caption;
    TMsgIcon Icon = TMsgIcon::Information;
    std::vector<TMsgButton> Buttons;  // in the order shown
    // The button Enter presses; the first one when none is named.
    std::optional<TMsgButton> Default = std::nullopt;
};

class TMessageBox {
public:
    virtual ~TMessageBox() = default;

    // Shows the message modally and returns the button pressed. A box closed without pressing
    // a button answers with its cancelling button: Cancel, else No, else its only button.
    virtual TMsgButton Show(const TMessage& message) = 0;

    // The write-protection notice of a locked session. A plain box shows it as a message; a
    // program may install a box that gives it a form of its own.
    virtual void ShowLockNotice(const TMessage& notice) { Show(notice); }

    // The box the prompts use; none until a program installs one.
    static void Install(std::unique_ptr<TMessageBox> box) { Slot() = std::move(box); }
    static TMessageBox* Installed() { return Slot().get(); }

private:
    static std::unique_ptr<TMessageBox>& Slot() {
        static std::unique_ptr<TMessageBox> slot;
        return slot;
    }
};
