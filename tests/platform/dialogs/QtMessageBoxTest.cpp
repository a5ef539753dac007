/*
 * Shows real message boxes through TQtMessageBox and checks both what appeared on them and which
 * button Show reports. Show does not return until its box is answered, so each test arms the
 * answer first: a TMessageBoxAnswer that records and closes the box, or a timer that sends Enter.
 * The tests are driven by tables and reuse one TQtMessageBox for all their rows, so a row must not
 * depend on the one before it.
 */
#include "platform/dialogs/QtMessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <optional>

#include "support/MessageBoxAnswer.h"
#include "support/TestApplication.h"

namespace {

using testsupport::TMessageBoxAnswer;

// One row: icon and buttons go into Show, press is the answer given, and the rest is expected. The
// expected look is spelled in Qt's own values, so the table fixes the mapping, for example
// TMsgIcon::Error to QMessageBox::Critical.
struct ShowCase {
    const char* what;
    TMsgIcon icon;
    std::vector<TMsgButton> buttons;
    QMessageBox::StandardButton press;
    QMessageBox::Icon shownIcon;
    QMessageBox::StandardButtons shownButtons;
    TMsgButton result;
};

class QtMessageBoxTest : public ::testing::Test {
protected:
    // Widgets need a running QApplication. Members are built before SetUp, so FBox already exists
    // when this is called.
    void SetUp() override { testsupport::Application(); }
    TQtMessageBox FBox;
};

TEST_F(QtMessageBoxTest, ShowsExactlyTheCaptionIconAndButtonsAndReturnsThePressedOne) {
    using B = TMsgButton;
    const ShowCase cases[] = {
        {"question yes/no/cancel, No",
         TMsgIcon::Question,
         {B::Yes, B::No, B::Cancel},
         QMessageBox::No,
         QMessageBox::Question,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
         B::No},
        {"question ok/cancel, OK",
         TMsgIcon::Question,
         {B::Ok, B::Cancel},
         QMessageBox::Ok,
         QMessageBox::Question,
         QMessageBox::Ok | QMessageBox::Cancel,
         B::Ok},
        {"error ok",
         TMsgIcon::Error,
         {B::Ok},
         QMessageBox::Ok,
         QMessageBox::Critical,
         QMessageBox::Ok,
         B::Ok},
        {"information yes/no, Yes",
         TMsgIcon::Information,
         {B::Yes, B::No},
         QMessageBox::Yes,
         QMessageBox::Information,
         QMessageBox::Yes | QMessageBox::No,
         B::Yes},
        {"warning ok/cancel, Cancel",
         TMsgIcon::Warning,
         {B::Ok, B::Cancel},
         QMessageBox::Cancel,
         QMessageBox::Warning,
         QMessageBox::Ok | QMessageBox::Cancel,
         B::Cancel},
    };
    for (const ShowCase& c : cases) {
        // Must be created before Show, which blocks: after it there would be nobody left to press
        // the button.
        TMessageBoxAnswer answer(c.press);
        const TMsgButton result = FBox.Show(
            {QStringLiteral("Текст питання"), QStringLiteral("Запит"), c.icon, c.buttons});
        const auto& shown = answer.Shown();
        // Fatal, because the recorded fields below have no meaning if no box came up.
        ASSERT_TRUE(shown.Shown) << c.what;
        EXPECT_TRUE(shown.Pressed) << c.what;
        EXPECT_EQ(shown.Text, QStringLiteral("Текст питання")) << c.what;
        EXPECT_EQ(shown.Caption, QStringLiteral("Запит")) << c.what;
        EXPECT_EQ(shown.Icon, c.shownIcon) << c.what;
        // Whole sets are compared, so an extra button fails just as a missing one does.
        EXPECT_EQ(shown.Buttons, c.shownButtons) << c.what;
        EXPECT_EQ(result, c.result) << c.what;
    }
}

// Enter presses the default button: the first one, or the one the message names.
TEST_F(QtMessageBoxTest, EnterAnswersWithTheFirstButtonOrTheNamedDefault) {
    using B = TMsgButton;
    const struct {
        std::vector<TMsgButton> buttons;
        // Empty means that the caller names no default, and the first button in the list takes the
        // role.
        std::optional<TMsgButton> named;
        QMessageBox::StandardButton shownDefault;
        TMsgButton result;
    } cases[] = {
        {{B::Ok, B::Cancel}, std::nullopt, QMessageBox::Ok, B::Ok},
        {{B::Ok, B::Cancel}, B::Cancel, QMessageBox::Cancel, B::Cancel},
        {{B::Yes, B::No}, B::No, QMessageBox::No, B::No},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shownDefault));
        // Enter goes to the box once it is the active modal window.
        QTimer enter;
        // Ticks that come before the box is up find no active modal box and do nothing; the next
        // tick tries again.
        QObject::connect(&enter, &QTimer::timeout, [&enter] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // Stopped before the key is sent, because the key closes the box and a later tick
                // must not send a second one.
                enter.stop();
                QKeyEvent enterKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                // The key goes to the box itself and not to a focused button, so the box's own
                // handling of its default button gives the answer.
                QApplication::sendEvent(box, &enterKey);
            }
        });
        enter.start(20);
        const TMsgButton result = FBox.Show(
            {QStringLiteral("?"), QStringLiteral("Запит"), TMsgIcon::Question, c.buttons, c.named});
        EXPECT_EQ(result, c.result);
    }
    // What the box showed as its default, read before any key.
    for (const auto& c : cases) {
        // NoButton closes the box with Esc, so this pass only reads the default button; the result
        // of Show is not used.
        TMessageBoxAnswer answer(QMessageBox::NoButton);
        FBox.Show(
            {QStringLiteral("?"), QStringLiteral("Запит"), TMsgIcon::Question, c.buttons, c.named});
        EXPECT_EQ(answer.Shown().DefaultButton, c.shownDefault);
    }
}

// Esc or the title bar's close: Cancel when there is one, else No, else the only button.
TEST_F(QtMessageBoxTest, ClosedWithoutAButtonAnswersWithTheCancellingOne) {
    using B = TMsgButton;
    const struct {
        std::vector<TMsgButton> buttons;
        TMsgButton result;
    } cases[] = {
        {{B::Yes, B::No, B::Cancel}, B::Cancel},
        {{B::Yes, B::No}, B::No},
        {{B::Ok, B::Cancel}, B::Cancel},
        {{B::Ok}, B::Ok},
    };
    for (const auto& c : cases) {
        // Each set of buttons is closed in both ways, and both must give the same answer. Abort is
        // in none of the sets.
        for (QMessageBox::StandardButton way : {QMessageBox::NoButton, QMessageBox::Abort}) {
            // NoButton: the Esc key; a button the box lacks: the helper rejects the box.
            TMessageBoxAnswer answer(way);
            const TMsgButton result = FBox.Show(
                {QStringLiteral("?"), QStringLiteral("Запит"), TMsgIcon::Question, c.buttons});
            ASSERT_TRUE(answer.Shown().Shown);
            // Tells the two ways apart: Esc counts as answered by the helper, the missing button
            // does not.
            EXPECT_EQ(answer.Shown().Pressed, way == QMessageBox::NoButton);
            // With Yes and No the answer is No; with Ok alone it is Ok, although nobody pressed
            // it.
            EXPECT_EQ(result, c.result);
        }
    }
}

}  // namespace
