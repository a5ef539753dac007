/*
 * Checks which message boxes TArchiveWindowUi shows for a question, a warning and a deletion. A
 * recording box installed as the program's message box notes each message and returns button
 * presses scripted beforehand; the messages are then examined in the order of the calls.
 */
#include "archive/ui/ArchiveWindowUi.h"

#include <gtest/gtest.h>

#include <deque>

#include "platform/dialogs/MessageBox.h"

namespace {

// Stands for the program's message box and remembers what it was asked to show.
class TRecordingBox : public TMessageBox {
public:
    // Both point to objects of the test, which gives the box away to Install and can reach the
    // results only through them. They must be set before the first Show.
    std::vector<TMessage>* Shown = nullptr;
    std::deque<TMsgButton>* Presses = nullptr;

    TMsgButton Show(const TMessage& message) override {
        Shown->push_back(message);
        // Each Show uses up one press; front() on an empty queue is undefined, so the script needs
        // one for every box.
        const TMsgButton press = Presses->front();
        Presses->pop_front();
        return press;
    }
};

TEST(ArchiveWindowUi, AsksAndWarnsThroughTheStandardPrompts) {
    std::vector<TMessage> shown;
    // The third press closes the warning, whose answer is not looked at.
    std::deque<TMsgButton> presses = {TMsgButton::Ok, TMsgButton::Cancel, TMsgButton::Ok,
                                      TMsgButton::Ok};
    auto box = std::make_unique<TRecordingBox>();
    box->Shown = &shown;
    box->Presses = &presses;
    TMessageBox::Install(std::move(box));

    TArchiveWindowUi ui;
    EXPECT_TRUE(ui.Confirm(QStringLiteral("Для продовження вставте новий диск. Готово?")));
    EXPECT_FALSE(ui.Confirm(QStringLiteral("Для продовження вставте новий диск. Готово?")));
    ui.ShowWarning(QStringLiteral("Диск відсутній. Вставте диск."));
    EXPECT_TRUE(ui.ConfirmDeletion(QStringLiteral("Вилучити?")));
    // The box holds pointers to this test's locals, so it is taken out before they go.
    TMessageBox::Install(nullptr);

    ASSERT_EQ(shown.size(), 4u);
    // Enter answers OK to the questions, and Cancel to the one before a deletion.
    EXPECT_EQ(shown[0].Default.value_or(TMsgButton::Ok), TMsgButton::Ok);
    EXPECT_EQ(shown[3].Caption, QStringLiteral("Запит"));
    EXPECT_EQ(shown[3].Buttons, (std::vector<TMsgButton>{TMsgButton::Ok, TMsgButton::Cancel}));
    EXPECT_EQ(shown[3].Default, TMsgButton::Cancel);
    EXPECT_EQ(shown[0].Caption, QStringLiteral("Запит"));
    EXPECT_EQ(shown[0].Icon, TMsgIcon::Question);
    EXPECT_EQ(shown[0].Buttons, (std::vector<TMsgButton>{TMsgButton::Ok, TMsgButton::Cancel}));
    EXPECT_EQ(shown[2].Text, QStringLiteral("Диск відсутній. Вставте диск."));
    EXPECT_EQ(shown[2].Caption, QStringLiteral("Попередження"));
    EXPECT_EQ(shown[2].Icon, TMsgIcon::Error);
}

}  // namespace
