/*
 * Installs the Ukrainian Qt translation into an application and checks the texts Qt itself
 * supplies, on message box buttons and in one file dialog string.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "core/QtTranslation.h"

namespace {

// The standard buttons that the program's message boxes use, as Qt makes them.
TEST(QtTranslation, StandardButtonsSpeakUkrainian) {
    // Set before the QApplication is constructed, because Qt picks its platform plugin there;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    // QApplication keeps referring to argc and argv, so they are locals that outlive it.
    char name[] = "QtTranslationTests";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    ASSERT_TRUE(qttranslation::InstallQtUkrainian(application));

    const struct {
        QMessageBox::StandardButton Button;
        const char* Text;
    } cases[] = {
        {QMessageBox::Yes, "Т&ак"},
        {QMessageBox::No, "&Ні"},
        {QMessageBox::Cancel, "Скасувати"},
        {QMessageBox::Ok, "OK"},
    };
    QMessageBox box;
    for (const auto& c : cases) {
        EXPECT_EQ(box.addButton(c.Button)->text(), QString::fromUtf8(c.Text)) << c.Text;
    }
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Find Directory"),
              QStringLiteral("Пошук теки"));
}

}  // namespace
