/*
 * Drives the modal form as a user would: an action prepared beforehand reads and changes the
 * widgets and clicks a button while Execute is running. The same form is shown twice, first
 * accepted and then cancelled, to check both results and that the first choice does not carry
 * over.
 */
#include "archive/ui/SaveCdForm.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "support/ModalAction.h"
#include "support/TestApplication.h"

namespace {

// Matches the visible caption exactly and gives null when no button has it.
QPushButton* ButtonNamed(QWidget& dialog, const QString& text) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

TEST(SaveCdForm, ShowsTheSerialAndGivesTheChoiceOnReady) {
    // Qt needs its application object before the first widget is built.
    testsupport::Application();
    TSaveCdForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Копіювання на компакт-диск"));

    bool sawSerial = false;
    // Has to be set up before Execute, which returns only once the dialog is closed.
    testsupport::TModalAction ready(QStringLiteral("SaveCdForm"), [&](QWidget& dialog) {
        sawSerial = dialog.findChild<QLineEdit*>(QStringLiteral("edSerial"))->text() ==
                    QStringLiteral("CD-0042");
        dialog.findChild<QCheckBox*>(QStringLiteral("cbAutorun"))->setChecked(true);
        ButtonNamed(dialog, QStringLiteral("Готово"))->click();
    });
    const auto choice = form.Execute(QStringLiteral("CD-0042"));
    // Checked first, because sawSerial means nothing if the action never ran.
    ASSERT_TRUE(ready.Done());
    EXPECT_TRUE(sawSerial);
    ASSERT_TRUE(choice.has_value());
    EXPECT_TRUE(choice->Autorun);
    EXPECT_EQ(choice->Serial, QStringLiteral("CD-0042"));

    // Each showing starts with the check box unchecked; Cancel gives nothing.
    bool autorunCleared = false;
    // The first showing left the box checked on this same form, so finding it clear proves a reset
    // and not just the initial state.
    testsupport::TModalAction cancel(QStringLiteral("SaveCdForm"), [&](QWidget& dialog) {
        autorunCleared = !dialog.findChild<QCheckBox*>(QStringLiteral("cbAutorun"))->isChecked();
        ButtonNamed(dialog, QStringLiteral("Відміна"))->click();
    });
    EXPECT_FALSE(form.Execute(QStringLiteral("CD-0042")).has_value());
    ASSERT_TRUE(cancel.Done());
    EXPECT_TRUE(autorunCleared);
}

}  // namespace
