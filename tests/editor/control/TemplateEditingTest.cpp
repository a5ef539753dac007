/*
 * Drives an editor with key presses and mouse clicks, then reads the document back to see what the
 * input style, the paragraph format, a double click and the context menu did to it. A change of
 * style or format goes to the selection if there is one, otherwise to the coming typing or to the
 * caret's paragraph. The object tests run on a ready template and switch it to protected text
 * halfway, to compare the two modes on the same object. They also go through state shared by the
 * whole program, the dialog registration and the menu action handler, so what one test leaves
 * there is seen by the next.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "../model/Printers.h"
#include "../objects/ObjectsSupport.h"
#include "ControlSupport.h"
#include "editor/control/ContextMenu.h"
#include "editor/model/document/ObjectProperties.h"

using control::Key;
using control::TypeKeys;
using editing::Lines;
using editing::Text;

namespace {

// A "|" in the text separates paragraphs, so "один|два|три" fills three. The caret is put at the
// very start so that a test begins from a known place.
std::unique_ptr<TMvTextEditor> EditorWith(const QString& lines) {
    auto editor = control::Editor();
    editing::Fill(editor->Text(), lines);
    editor->SetCaret(TMvPosition(editor->Text().Paragraphs(0), 0));
    return editor;
}

// The offset names the character to its right: in "абвгд" offset 2 is "в" and offset 3 is "г".
bool BoldAt(const TMvTextStorage& document, int paragraph, int offset) {
    return Text(document, paragraph)->CharStyleAt(offset)->Bold();
}

// A properties dialog that records what it was asked and gives the object a comment.
struct TRecordingDialog : TMvPropertiesDialog {
    // Static because the factory makes a new dialog for each request and the test never holds one.
    // The count outlives the dialogs, so a test must zero it before its first click.
    static inline int executed = 0;
    static inline bool confirm = true;
    void LoadFrom(const TMvTextObject&, bool) override {}
    bool Execute() override {
        ++executed;
        return confirm;
    }
    // The new comment is the trace by which a test sees that the dialog's result reached the
    // object itself.
    bool StoreTo(TMvTextObject& object) override {
        object.SetComment(QStringLiteral("змінено"));
        return true;
    }
};

}  // namespace

TEST(EditorInputStyle, AnEmptySelectionKeepsTheStyleForTypingAndACaretMoveForgetsIt) {
    auto editor = EditorWith(QStringLiteral("абв"));
    // Offset 3 is behind the last letter, so the typed "гд" lands at offsets 3 and 4 and "в" at 2
    // stays the plain neighbour.
    editor->SetCaret(TMvPosition(editor->Text().Paragraphs(0), 3));
    editor->InputStyle().SetBold(true);
    EXPECT_FALSE(BoldAt(editor->Text(), 0, 2));  // nothing selected: no text changed
    TypeKeys(*editor, QStringLiteral("гд"));
    EXPECT_EQ(Lines(editor->Text()), QStringLiteral("абвгд"));
    EXPECT_TRUE(BoldAt(editor->Text(), 0, 3));
    EXPECT_TRUE(BoldAt(editor->Text(), 0, 4));
    EXPECT_FALSE(BoldAt(editor->Text(), 0, 2));
    EXPECT_TRUE(editor->InputStyle().Bold());  // read again after the bold letters

    // The caret moved into plain text: the style chosen before is forgotten.
    Key(*editor, Qt::Key_Home);
    EXPECT_FALSE(editor->InputStyle().Bold());
    // Bold is chosen at offset 0 and the caret then steps to 1 before typing, so "ж" at offset 1
    // must come out plain.
    editor->InputStyle().SetBold(true);
    Key(*editor, Qt::Key_Right);
    TypeKeys(*editor, QStringLiteral("ж"));
    EXPECT_FALSE(BoldAt(editor->Text(), 0, 1));
}

TEST(EditorInputStyle, AChangeFormatsANonEmptySelectionOnly) {
    auto editor = EditorWith(QStringLiteral("перше друге"));
    TMvParagraph* p = editor->Text().Paragraphs(0);
    // The space is at offset 5 and "друге" takes 6 to 10. The end, 11, is exclusive, so the loop
    // expects bold from 6 on and nowhere before.
    editor->SetSelection(TMvPosition(p, 6), TMvPosition(p, 11));
    editor->InputStyle().SetBold(true);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(BoldAt(editor->Text(), 0, i), i >= 6) << i;
    }
}

TEST(EditorParagraphFormat, AChangeFormatsTheCaretsParagraphOrTheSelectedOnesAndTellsTheRuler) {
    // Declared before the editor, so it is destroyed after the editor that was given its address.
    struct Ruler : IMvRulerHook {
        int told = 0;
        void EditorChanged(const TMvParagraph*, int, int) override { ++told; }
    } ruler;
    auto editor = EditorWith(QStringLiteral("один|два|три"));
    editor->SetHorzRuler(&ruler);
    const TMvTextStorage& d = editor->Text();
    // One digit per paragraph, the numeric value of its alignment: "010" means that only the
    // middle one is centred.
    auto alignments = [&] {
        std::string out;
        for (int i = 0; i < 3; ++i) {
            out += std::to_string(d.Paragraphs(i)->Style()->Alignment());
        }
        return out;
    };
    editor->SetCaret(TMvPosition(d.Paragraphs(1), 1));
    // Setting the caret may call the ruler too, so the count is taken after it and only the growth
    // caused by the alignment is tested.
    const int told = ruler.told;
    editor->ParagraphFormat().SetAlignment(paCenter);
    EXPECT_EQ(alignments(), "010");
    EXPECT_GT(ruler.told, told);

    // The selection covers the first and the last paragraph only in part, yet a paragraph format
    // applies to whole paragraphs, so all three turn to "222".
    editor->SetSelection(TMvPosition(d.Paragraphs(0), 1), TMvPosition(d.Paragraphs(2), 1));
    editor->ParagraphFormat().SetAlignment(paRight);
    EXPECT_EQ(alignments(), "222");
    // Moving the caret reads the format of its paragraph again.
    editor->SetCaret(TMvPosition(d.Paragraphs(0), 0));
    EXPECT_EQ(editor->ParagraphFormat().Alignment(), paRight);
}

TEST(EditorTemplateObjects, DoubleClickOpensTheObjectsPropertiesOnlyInTemplateMode) {
    fields::Template form = fields::MakeTemplate();
    TMvTextStorage& d = *form.document;
    auto editor = control::Editor();
    editor->SetText(d);
    mvobjectprops::RegisterDialog(form.judge->GetPropertiesDialog(),
                                  [] { return std::make_unique<TRecordingDialog>(); });
    TRecordingDialog::executed = 0;
    // One position past the object's beginning, so that the click falls inside the object and not
    // on its edge.
    TMvPosition inside(form.judge->BeginPos().Paragraph(), form.judge->BeginPos().Offset() + 1);
    QTest::mouseDClick(editor->viewport(), Qt::LeftButton, {}, control::PointOf(*editor, inside));
    EXPECT_EQ(TRecordingDialog::executed, 1);
    EXPECT_EQ(form.judge->Comment(), QStringLiteral("змінено"));

    // Outside objects a double click selects the word.
    const TMvPosition word(d.Paragraphs(0), 2);
    // Offset 2 is in the middle of "Суддя". The selection must grow both ways to the whole word,
    // and the dialog count must stay at 1.
    QTest::mouseDClick(editor->viewport(), Qt::LeftButton, {}, control::PointOf(*editor, word));
    EXPECT_EQ(TRecordingDialog::executed, 1);
    EXPECT_EQ(d.GetText(editor->Selection()), QStringLiteral("Суддя"));

    // In protected text the field's value is edited instead.
    d.SetTextMode(tmProtected);
    // Waiting events are handled first, so that the click is aimed at the view as it stands after
    // the change of mode.
    QApplication::processEvents();
    const TMvPosition value(form.judge->BasePoint(1).Paragraph(),
                            form.judge->BasePoint(1).Offset() + 1);
    QTest::mouseDClick(editor->viewport(), Qt::LeftButton, {}, control::PointOf(*editor, value));
    EXPECT_EQ(TRecordingDialog::executed, 1);
}

TEST(EditorTemplateObjects, TheContextMenuPutsTheObjectsItemsFirstAndTableItemsWhenEnabled) {
    fields::Template form = fields::MakeTemplate();
    TMvTextStorage& d = *form.document;
    auto editor = control::Editor();
    editor->SetText(d);
    QAction tableDelete(QStringLiteral("Видалити таблицю"));
    QAction tableFormat(QStringLiteral("Формат таблиці"));
    tableFormat.setEnabled(false);
    // The handler refers to the two local actions, so it must be taken away before they go out of
    // scope, as the last line of the test does. For other names it gives null.
    TMvTextEditor::SetMenuActions([&](const QString& name) -> QAction* {
        return name == "TableDelete" ? &tableDelete : name == "TableFormat" ? &tableFormat : nullptr;
    });
    // Builds the menu anew on every call, so each check sees the current caret, mode and enabled
    // states. Separators are written as "-".
    auto names = [&] {
        QMenu menu;
        editor->BuildContextMenu(menu);
        QStringList out;
        for (QAction* a : menu.actions()) {
            out << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
        }
        return out.join(u' ');
    };
    editor->SetCaret(TMvPosition(d.Paragraphs(4), 1));  // plain text
    // TableFormat is disabled and therefore left out, not shown grey. The caret is outside the
    // objects, so there is no ObjProps group either.
    EXPECT_EQ(names(), QStringLiteral("Copy Cut Paste - TableDelete"));
    tableFormat.setEnabled(true);
    // Entering the field refreshes its text: the caret is put inside it once it stands.
    for (int i = 0; i < 2; ++i) {
        editor->SetCaret(TMvPosition(form.judge->BeginPos().Paragraph(),
                                     form.judge->BeginPos().Offset() + 1));
    }
    EXPECT_EQ(names(), QStringLiteral("ObjProps - Copy Cut Paste - TableDelete TableFormat"));
    d.SetTextMode(tmProtected);
    // The caret has not been moved since the last check: the change of mode alone takes ObjProps
    // and its separator away.
    EXPECT_EQ(names(), QStringLiteral("Copy Cut Paste - TableDelete TableFormat"));
    TMvTextEditor::SetMenuActions({});
}

TEST(EditorContextMenu, AnItemNameGivenTwiceIsRefused) {
    control::App();
    TMvContextMenu menu;
    QAction action;
    menu.Add(QStringLiteral("Copy"), &action);
    // The same action is offered again, but it is the name that counts. The count of 1 below shows
    // that the refused item was not kept.
    EXPECT_EQ(editing::Message([&] { menu.Add(QStringLiteral("Copy"), &action); }), "!!!");
    EXPECT_EQ(menu.Count(), 1);
}
