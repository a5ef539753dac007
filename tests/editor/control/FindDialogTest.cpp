// The find dialog on a shown editor, driven as the user drives it: Ctrl+F (also on the Ukrainian
// layout), the search text typed, "Знайти далі" round the text and back to the start, "Замінити
// все" and its undo, "Знайти все" and its marks, Esc; and the dialog of read-only text, which
// only finds. With TAVRIN_FIND_SHOTS set the dialog over its editor is saved there as PNG.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>

#include "ControlSupport.h"
#include "editor/dialogs/FindDialog.h"

namespace {

using namespace control;

template <class T>
T* Child(QWidget& dialog, const char* name) {
    T* child = dialog.findChild<T*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

QString Lines(const TMvTextStorage& document) {
    QStringList lines;
    for (int i = 0; i < document.MainCount(); ++i) {
        const TMvParagraph* p = document.Paragraphs(i);
        lines << p->GetText(0, p->ParagraphMarkOffset());
    }
    return lines.join(u'|');
}

struct Selected {
    int paragraph;
    int from;
    int to;
    bool operator==(const Selected&) const = default;
};

void PrintTo(const Selected& s, std::ostream* os) {
    *os << "(" << s.paragraph << ": " << s.from << "-" << s.to << ")";
}

// An editor showing its document, the find messages collected.
struct Shown {
    std::unique_ptr<TMvTextEditor> editor = Editor(700, 600);
    QStringList messages;

    explicit Shown(const QString& lines) {
        QString text = lines;
        text.replace(u'|', QStringLiteral("\r\n"));
        editor->Text().InsertText(TMvPosition(editor->Text().Paragraphs(0), 0), text);
        TMvTextEditor::SetMessageHandler([this](const QString& m) { messages << m; });
    }
    ~Shown() { TMvTextEditor::SetMessageHandler(nullptr); }

    TMvPosition At(int paragraph, int offset) const {
        return TMvPosition(editor->Text().Paragraphs(paragraph), offset);
    }
    Selected Selection() const {
        const TMvSelection& s = editor->Selection();
        return {s.Start().Paragraph()->Index(), s.Start().Offset(), s.End().Offset()};
    }
    // Ctrl+F in the editor; the dialog it opened, shown and active.
    TFFind* OpenDialog(int key = Qt::Key_F, const QString& text = QString()) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier, text);
        QApplication::sendEvent(editor.get(), &press);
        TFFind* dialog = editor->FindDialog();
        if (dialog) {
            (void)QTest::qWaitForWindowActive(dialog);
        }
        return dialog;
    }
};

void Click(QWidget& dialog, const char* button) {
    QPushButton* b = Child<QPushButton>(dialog, button);
    ASSERT_TRUE(b && b->isVisible() && b->isEnabled()) << button;
    QTest::mouseClick(b, Qt::LeftButton);
}

void SaveShot(QWidget& dialog, TMvTextEditor& editor) {
    const QString folder = qEnvironmentVariable("TAVRIN_FIND_SHOTS");
    if (folder.isEmpty()) {
        return;
    }
    QDir().mkpath(folder);
    dialog.grab().save(QDir(folder).filePath(QStringLiteral("find-dialog.png")));
    // The dialog over its editor, as the screen shows both.
    if (QScreen* screen = editor.screen(); screen && qApp->platformName() == u"xcb") {
        screen->grabWindow(0).save(QDir(folder).filePath(QStringLiteral("find-over-editor.png")));
    }
}

TEST(FindDialog, FindsRoundTheTextReplacesAllWithUndoAndClosesOnEsc) {
    Shown shown(QStringLiteral("слово один|два слово|слово три"));
    shown.editor->SetCaret(shown.At(1, 0));
    TFFind* dialog = shown.OpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Знайти та замінити"));
    QTabBar* tabs = Child<QTabBar>(*dialog, "tabs");
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Знайти"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Замінити"));
    QPushButton* findNext = Child<QPushButton>(*dialog, "findNext");
    EXPECT_FALSE(findNext->isEnabled());

    QComboBox* findText = Child<QComboBox>(*dialog, "findText");
    TypeKeys(*findText->lineEdit(), QStringLiteral("слово"));
    EXPECT_TRUE(findNext->isEnabled());
    Click(*dialog, "findNext");
    EXPECT_EQ(shown.Selection(), (Selected{1, 4, 9}));
    Click(*dialog, "findNext");
    EXPECT_EQ(shown.Selection(), (Selected{2, 0, 5}));
    // Enter anywhere in the dialog is "Знайти далі": over the end to the start.
    QTest::keyClick(findText->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(shown.Selection(), (Selected{0, 0, 5}));
    EXPECT_TRUE(shown.messages.isEmpty());
    // Back at the paragraph the search started in: finished, the caret back at the start.
    Click(*dialog, "findNext");
    EXPECT_EQ(shown.messages, QStringList{QStringLiteral("Пошук закінчено. ")});
    EXPECT_EQ(shown.Selection(), (Selected{1, 0, 0}));
    EXPECT_EQ(shown.editor->FindProcessor().FindList, QStringList{QStringLiteral("слово")});

    shown.messages.clear();
    tabs->setCurrentIndex(1);
    QComboBox* replaceText = Child<QComboBox>(*dialog, "replaceText");
    EXPECT_TRUE(replaceText->isVisible());
    EXPECT_FALSE(Child<QPushButton>(*dialog, "findAll")->isVisible());
    TypeKeys(*replaceText->lineEdit(), QStringLiteral("речення"));
    shown.editor->SetCaret(shown.At(1, 2));
    Click(*dialog, "replaceAll");
    EXPECT_EQ(Lines(shown.editor->Text()), QStringLiteral("речення один|два речення|речення три"));
    EXPECT_EQ(shown.messages, (QStringList{QStringLiteral("Пошук закінчено. "),
                                           QStringLiteral("Пошук закінчено. Зроблено замін 3. ")}));
    EXPECT_EQ(shown.Selection(), (Selected{1, 2, 2}));
    SaveShot(*dialog, *shown.editor);

    // One undo takes the whole run back.
    shown.editor->Undo();
    EXPECT_EQ(Lines(shown.editor->Text()), QStringLiteral("слово один|два слово|слово три"));

    QTest::keyClick(replaceText->lineEdit(), Qt::Key_Escape);
    EXPECT_EQ(shown.editor->FindDialog(), nullptr);
    EXPECT_FALSE(shown.editor->FindProcessor().IsOpen());
    // Opened again, it shows the last texts.
    dialog = shown.OpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Child<QComboBox>(*dialog, "findText")->currentText(), QStringLiteral("слово"));
    dialog->close();
}

TEST(FindDialog, FindAllMarksUntilTheDialogCloses) {
    Shown shown(QStringLiteral("аб і аб|аб"));
    TFFind* dialog = shown.OpenDialog();
    ASSERT_NE(dialog, nullptr);
    TypeKeys(*Child<QComboBox>(*dialog, "findText")->lineEdit(), QStringLiteral("аб"));
    Click(*dialog, "findAll");
    TMvFindProcessor& processor = shown.editor->FindProcessor();
    EXPECT_EQ(processor.MarkCount(), 3);
    auto back = [&](int paragraph, int offset) {
        return static_cast<TMvTextParagraph*>(shown.editor->Text().Paragraphs(paragraph))
            ->CharStyleAt(offset)
            ->GetInt(spBackFontColor);
    };
    EXPECT_EQ(back(1, 1), 0xFFFF01);
    EXPECT_EQ(shown.Selection(), (Selected{0, 0, 2}));  // the first occurrence
    EXPECT_EQ(shown.messages, QStringList{QStringLiteral("Пошук закінчено. ")});
    dialog->close();
    EXPECT_EQ(processor.MarkCount(), 0);
    EXPECT_EQ(back(1, 1), clNone);
}

TEST(FindDialog, ReadOnlyTextOnlyFindsAndCtrlFWorksOnTheUkrainianLayout) {
    Shown shown(QStringLiteral("аб"));
    shown.editor->SetReadOnly(true);
    // The key labelled F gives "а" on the Ukrainian layout.
    TFFind* dialog = shown.OpenDialog(0x0410, QStringLiteral("а"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Child<QTabBar>(*dialog, "tabs")->count(), 1);
    EXPECT_FALSE(Child<QPushButton>(*dialog, "replace")->isVisible());
    EXPECT_FALSE(Child<QPushButton>(*dialog, "replaceAll")->isVisible());
    EXPECT_FALSE(Child<QComboBox>(*dialog, "replaceText")->isVisible());
    TypeKeys(*Child<QComboBox>(*dialog, "findText")->lineEdit(), QStringLiteral("б"));
    Click(*dialog, "findNext");
    EXPECT_EQ(shown.Selection(), (Selected{0, 1, 2}));
    // The open processor's dialog is shown again, not a second one.
    EXPECT_EQ(shown.OpenDialog(), dialog);
    dialog->close();
}

}  // namespace
