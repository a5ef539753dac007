/*
 * Runs real copy operations with TFileOpProgressDialog as the observer and checks the message
 * boxes it raises. Execute blocks while a box is open, so PressInNextBox is called first and its
 * timer fires inside the box's own event loop. What the box showed is stored in a TSeenBox, which
 * is checked after Execute returns.
 */
#include "platform/fileops/FileOpProgressDialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Builds the single QApplication on the first call and returns it afterwards. The platform is set
// before construction, when Qt reads it, and argc and argv are static because QApplication keeps
// using them.
QApplication& App() {
    static int argc = 1;
    static char name[] = "FileOpProgressDialogTests";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

struct TSeenBox {
    QString Caption;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    int Buttons = 0;
};

// Presses `button` in the next message box that comes up and records what it showed.
void PressInNextBox(QMessageBox::StandardButton button, TSeenBox& seen) {
    // The timer fires only once an event loop runs. The lambda holds a reference, so seen must
    // outlive the box.
    QTimer::singleShot(0, [button, &seen]() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            PressInNextBox(button, seen);  // not up yet
            return;
        }
        // Recorded before the click, since closing the box may end its life.
        seen = {box->windowTitle(), box->text(), box->icon(),
                static_cast<int>(box->standardButtons())};
        // The box must offer this button: button() returns null for one it lacks.
        box->button(button)->click();
    });
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(FileOpProgressDialog, AsksTheOverwriteQuestionWithItsFourAnswers) {
    App();
    QTemporaryDir dir;
    WriteFile(dir.filePath("new"), "new");
    WriteFile(dir.filePath("old"), "old");
    TFileOperation op(TFileOpKind::Copy);
    op.Add(dir.filePath("new"), dir.filePath("old"));
    TFileOpProgressDialog dialog;
    TSeenBox seen;
    PressInNextBox(QMessageBox::YesToAll, seen);

    // Returns only after the armed click has answered the question.
    ASSERT_TRUE(op.Execute(dialog));
    EXPECT_EQ(seen.Caption, QStringLiteral("Запит"));
    EXPECT_EQ(seen.Icon, QMessageBox::Question);
    EXPECT_TRUE(seen.Text.contains(dir.filePath("old")));
    EXPECT_EQ(seen.Buttons, QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No |
                                QMessageBox::Cancel);
    QFile copied(dir.filePath("old"));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    // The answer was carried out as well: the old file now holds the new bytes.
    EXPECT_EQ(copied.readAll(), "new");
}

TEST(FileOpProgressDialog, ShowsFailuresAsAWarning) {
    App();
    QTemporaryDir dir;
    TFileOperation op(TFileOpKind::Copy);
    // The source was never created, so the copy must fail and raise the error box.
    op.Add(dir.filePath("missing"), dir.filePath("copy"));
    TFileOpProgressDialog dialog;
    TSeenBox seen;
    PressInNextBox(QMessageBox::Ok, seen);

    EXPECT_FALSE(op.Execute(dialog));
    EXPECT_EQ(seen.Caption, QStringLiteral("Попередження"));
    EXPECT_EQ(seen.Icon, QMessageBox::Critical);
    EXPECT_TRUE(seen.Text.contains(QStringLiteral("немає такого файла або теки")));
}

}  // namespace
