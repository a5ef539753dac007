/*
 * Calls the question and warning boxes of TUtil and checks both what they show and what they
 * return. A table pairs each call with the button to press, the expected box and the expected
 * answer, and one loop runs the rows. A TMessageBoxAnswer must exist before the call, since it
 * supplies the press and afterwards tells what was shown. The other two tests cover an unlocked
 * session, which brings up no box, and a program with no box installed.
 */
#include <gtest/gtest.h>

#include <functional>

#include "StorageFixture.h"
#include "core/Error.h"
#include "session/Util.h"
#include "support/MessageBoxAnswer.h"

namespace {

using testsupport::TMessageBoxAnswer;

class Prompts : public storage::StorageTest {};

// One call and one press. A function that can be answered in several ways has a row for each press
// tested, so AskSaveChanges appears three times.
struct PromptCase {
    const char* function;
    std::function<int()> ask;  // the answer, as a number to compare
    const char* text;
    const char* caption;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton press;
    int answer;
};

TEST_F(Prompts, ShowTheirTextCaptionIconAndButtonsAndAnswerThePress) {
    // Deliberately the same words as AskSaveChanges uses: Confirm shows the caller's text, but
    // with Ok and Cancel instead of Yes, No and Cancel.
    const QString given = QStringLiteral("Зроблені зміни не записані. Записати?");
    const auto yesNoCancel = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    const auto okCancel = QMessageBox::Ok | QMessageBox::Cancel;
    // Turns the enum answer into an int, so that it fits the same std::function<int()> as the
    // yes-or-no answers, where true is 1 and false is 0.
    const auto button = [](TMsgButton b) { return static_cast<int>(b); };
    const PromptCase cases[] = {
        {"AskSaveChanges", [&] { return button(TUtil::AskSaveChanges()); },
         "Зроблені зміни не записані. Записати?", "Запит", QMessageBox::Question, yesNoCancel,
         QMessageBox::Yes, button(TMsgButton::Yes)},
        {"AskSaveChanges", [&] { return button(TUtil::AskSaveChanges()); },
         "Зроблені зміни не записані. Записати?", "Запит", QMessageBox::Question, yesNoCancel,
         QMessageBox::No, button(TMsgButton::No)},
        {"AskSaveChanges", [&] { return button(TUtil::AskSaveChanges()); },
         "Зроблені зміни не записані. Записати?", "Запит", QMessageBox::Question, yesNoCancel,
         QMessageBox::Cancel, button(TMsgButton::Cancel)},
        {"ConfirmDelete", [] { return int(TUtil::ConfirmDelete()); },
         "Видалити запис. Ви впевнені?", "Запит", QMessageBox::Question, okCancel, QMessageBox::Ok,
         1},
        {"ConfirmDelete", [] { return int(TUtil::ConfirmDelete()); },
         "Видалити запис. Ви впевнені?", "Запит", QMessageBox::Question, okCancel,
         QMessageBox::Cancel, 0},
        {"AskOpenTemp", [] { return int(TUtil::AskOpenTemp()); },
         "Засідання має тимчасовий незбережений файл. Відкрити?", "Запит", QMessageBox::Question,
         QMessageBox::Yes | QMessageBox::No, QMessageBox::No, 0},
        {"Confirm", [&] { return int(TUtil::Confirm(given)); },
         "Зроблені зміни не записані. Записати?", "Запит", QMessageBox::Question, okCancel,
         QMessageBox::Ok, 1},
        {"Confirm", [&] { return int(TUtil::Confirm(given)); },
         "Зроблені зміни не записані. Записати?", "Запит", QMessageBox::Question, okCancel,
         QMessageBox::Cancel, 0},
        {"ShowWarning",
         [] {
             // A warning has no answer to compare, so the lambda returns a fixed 0 that matches
             // the row.
             TUtil::ShowWarning(QStringLiteral("Фонограма відсутня"));
             return 0;
         },
         "Фонограма відсутня", "Попередження", QMessageBox::Critical, QMessageBox::Ok,
         QMessageBox::Ok, 0},
        {"CheckLocked", [] { return int(TUtil::CheckLocked(true)); },
         "Фонограмма захищена від зміни. Для редагування зніміть \"Захист фонограми\".\n"
         "(кнопка на панелi iнструментiв).",
         "Попередження", QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok, 1},
    };
    for (const PromptCase& c : cases) {
        // A new object for each row, so the box read below belongs to this call and not to an
        // earlier row.
        TMessageBoxAnswer answer(c.press);
        const int result = c.ask();
        const auto& shown = answer.Shown();
        // If no box came up, the fields below mean nothing, so the test stops here; the later
        // checks let the remaining rows run.
        ASSERT_TRUE(shown.Shown) << c.function;
        EXPECT_TRUE(shown.Pressed) << c.function;
        EXPECT_EQ(shown.Text, QString::fromUtf8(c.text)) << c.function;
        EXPECT_EQ(shown.Caption, QString::fromUtf8(c.caption)) << c.function;
        EXPECT_EQ(shown.Icon, c.icon) << c.function;
        EXPECT_EQ(shown.Buttons, c.buttons) << c.function;
        EXPECT_EQ(result, c.answer) << c.function << " " << c.press;
    }
}

TEST_F(Prompts, CheckLockedPassesAnUnlockedSessionSilently) {
    TMessageBoxAnswer answer(QMessageBox::Ok, 300);
    EXPECT_FALSE(TUtil::CheckLocked(false));
    EXPECT_FALSE(answer.Shown().Shown);
}

// Without a box a question cannot be answered: it is an error, never a guessed answer.
TEST_F(Prompts, WithoutAnInstalledBoxAQuestionIsAnError) {
    TMessageBox::Install(nullptr);
    EXPECT_THROW(TUtil::AskSaveChanges(), EError);
    EXPECT_THROW(TUtil::ShowWarning(QStringLiteral("x")), EError);
    EXPECT_THROW(TUtil::CheckLocked(true), EError);
    // An unlocked session returns false before a box is needed, so this call does not throw even
    // with none installed.
    EXPECT_FALSE(TUtil::CheckLocked(false));
}

}  // namespace
