/*
 * Drives the editor control as a user would, with key, mouse, input method and focus events, and
 * compares the document, selection, caret and scroll position that result. Most tests start from
 * EditorWith, which fills the control's own document and puts the caret at its start; the tests of
 * fields show a template document in the control instead, in protected mode through ProtectedForm.
 * Texts are compared through Lines, where "|" stands between paragraphs. The active field, the
 * active document, the clipboard and the error handler are shared by all editors of the process,
 * so a test that depends on one of them sets it up first or takes its own value off again.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>

#include "../model/Printers.h"
#include "../objects/ObjectsSupport.h"
#include "ControlSupport.h"
#include "editor/control/ActiveText.h"
#include "editor/control/PopupList.h"
#include "editor/io/RtfFilter.h"
#include "editor/io/TextFilters.h"
#include "editor/model/operations/Clipboard.h"
#include "editor/model/operations/DocumentIo.h"

using control::Key;
using control::TypeKeys;
using editing::Lines;

namespace {

// The position refers to the paragraph object itself, so it has to be taken anew once the
// document's paragraphs are replaced.
TMvPosition At(const TMvTextStorage& document, int paragraph, int offset) {
    return TMvPosition(document.Paragraphs(paragraph), offset);
}

// Paragraphs come out separated by "\r\n" here, unlike the "|" of Lines, so an expected "\r\n"
// means that the selection covers a paragraph's end.
QString Selected(const TMvTextEditor& editor) {
    return editor.Text().GetText(editor.Selection());
}

// An editor showing its own document filled with the lines given with "|" between them.
std::unique_ptr<TMvTextEditor> EditorWith(const QString& lines) {
    // The caret is placed after the fill, because its position must name a paragraph of the filled
    // document.
    auto editor = control::Editor();
    editing::Fill(editor->Text(), lines);
    editor->SetCaret(At(editor->Text(), 0, 0));
    return editor;
}

}  // namespace

TEST(EditorControlTyping, CyrillicKeysAndInputMethodGoIntoTheDocument) {
    auto editor = EditorWith(QString());
    TypeKeys(*editor, QStringLiteral("Суддя Ґалаґан"));
    EXPECT_EQ(Lines(editor->Text()), QStringLiteral("Суддя Ґалаґан"));
    // Committed text reaches the control as one input method event and not as key presses, a
    // separate path that must insert at the same caret.
    control::Commit(*editor, QStringLiteral(" і Єрмоленко"));
    EXPECT_EQ(Lines(editor->Text()), QStringLiteral("Суддя Ґалаґан і Єрмоленко"));
    // 13 characters were typed and 12 committed.
    EXPECT_EQ(editor->Caret().Offset(), 25);
    // Russian layout letters, typed in the middle after moving left.
    for (int i = 0; i < 11; ++i) {
        Key(*editor, Qt::Key_Left);
    }
    // Eleven steps left from 25 put the caret at 14, just before the "і".
    TypeKeys(*editor, QStringLiteral("ъыэ"));
    EXPECT_EQ(Lines(editor->Text()), QStringLiteral("Суддя Ґалаґан ъыэі Єрмоленко"));
}

TEST(EditorControlTyping, EnterBackspaceDeleteAndSpecialCharacters) {
    auto editor = EditorWith(QStringLiteral("абвгд"));
    Key(*editor, Qt::Key_Right);
    Key(*editor, Qt::Key_Right);
    // The caret stands at offset 2, so "аб" stays and "вгд" becomes a paragraph of its own.
    Key(*editor, Qt::Key_Return);
    EXPECT_EQ(Lines(editor->Text()), QStringLiteral("аб|вгд"));
    Key(*editor, Qt::Key_Backspace);  // joins the paragraphs again
    EXPECT_EQ(Lines(editor->Text()), QStringLiteral("абвгд"));
    // Joining left the caret at the seam, offset 2, so the character deleted is the "в".
    Key(*editor, Qt::Key_Delete);
    EXPECT_EQ(Lines(editor->Text()), QStringLiteral("абгд"));
    // Shift+Enter breaks the line inside the paragraph with U+000B, and Ctrl+Shift+Space gives a
    // no-break space. Both are plain characters of the text, so Lines shows no "|".
    Key(*editor, Qt::Key_Return, Qt::ShiftModifier);
    Key(*editor, Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Lines(editor->Text()), QStringLiteral("аб\u000B\u00A0гд"));
    Key(*editor, Qt::Key_End);
    Key(*editor, Qt::Key_Delete);  // at the end of the text: nothing to join
    Key(*editor, Qt::Key_Insert);  // overwrite mode replaces the character under the caret
    Key(*editor, Qt::Key_Home, Qt::ControlModifier);
    // Two letters replace the "аб" at the start; the line break after them must survive.
    TypeKeys(*editor, QStringLiteral("ЯЮ"));
    EXPECT_EQ(Lines(editor->Text()), QStringLiteral("ЯЮ\u000B\u00A0гд"));
}

TEST(EditorControlSelection, KeysSelectWithShift) {
    struct Case {
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
        QString selected;
    };
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // The caret starts at offset 0 in every case. A word step takes the space after the word with
    // it, so two steps end after "рядок ". Shift+Down ends at the start of the second paragraph,
    // which adds the paragraph break to the selection. Ctrl+Down goes to the start of the next
    // paragraph.
    const std::vector<Case> cases = {
        {{{Qt::Key_End, shift}}, QStringLiteral("Перший рядок тексту")},
        {{{Qt::Key_Right, ctrlShift}, {Qt::Key_Right, ctrlShift}}, QStringLiteral("Перший рядок ")},
        {{{Qt::Key_Right, shift}, {Qt::Key_Right, shift}, {Qt::Key_Left, shift}},
         QStringLiteral("П")},
        {{{Qt::Key_Down, shift}}, QStringLiteral("Перший рядок тексту\r\n")},
        {{{Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier}},
         QStringLiteral("Перший рядок тексту\r\nДругий")},
        {{{Qt::Key_End, Qt::NoModifier}, {Qt::Key_Home, shift}},
         QStringLiteral("Перший рядок тексту")},
        {{{Qt::Key_Down, Qt::ControlModifier}, {Qt::Key_End, shift}}, QStringLiteral("Другий")},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // A new editor for each case, so that no caret or selection is carried over from the one
        // before.
        auto editor = EditorWith(QStringLiteral("Перший рядок тексту|Другий"));
        for (const auto& [key, modifiers] : cases[i].keys) {
            Key(*editor, key, modifiers);
        }
        EXPECT_EQ(Selected(*editor), cases[i].selected) << "case " << i;
        // Moving without Shift collapses the selection.
        Key(*editor, Qt::Key_Home);
        EXPECT_TRUE(editor->Selection().IsEmpty()) << "case " << i;
    }
}

TEST(EditorControlSelection, MouseClickDragShiftClickAndDoubleClick) {
    auto editor = EditorWith(QStringLiteral("Позивач подав позов|до суду"));
    TMvTextStorage& d = editor->Text();
    QWidget* view = editor->viewport();
    // "Позивач " is 8 characters long, so offsets 8 and 13 enclose "подав".
    const QPoint start = control::PointOf(*editor, At(d, 0, 8));
    const QPoint end = control::PointOf(*editor, At(d, 0, 13));
    QTest::mouseClick(view, Qt::LeftButton, {}, start);
    EXPECT_EQ(editor->Caret().Offset(), 8);
    EXPECT_TRUE(editor->Selection().IsEmpty());

    QTest::mousePress(view, Qt::LeftButton, {}, start);
    // Built by hand so that the event carries the left button as held down, which makes the move a
    // drag.
    QMouseEvent move(QEvent::MouseMove, end, view->mapToGlobal(end), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, {}, end);
    EXPECT_EQ(Selected(*editor), QStringLiteral("подав"));

    const QPoint second = control::PointOf(*editor, At(d, 1, 2));
    // Shift+click moves the end of the selection and keeps the anchor that the drag set at offset
    // 8, so the text from "подав" on stays selected across the paragraph break.
    QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, second);
    EXPECT_EQ(Selected(*editor), QStringLiteral("подав позов\r\nдо"));

    // Offset 16 lies inside "позов", which takes 14 to 19; the double click must widen to both
    // ends of the word and drop the earlier selection.
    QTest::mouseDClick(view, Qt::LeftButton, {}, control::PointOf(*editor, At(d, 0, 16)));
    EXPECT_EQ(Selected(*editor), QStringLiteral("позов"));
}

TEST(EditorControlClipboard, CutCopyPasteBetweenTwoControlsAndAsPlainText) {
    // The filters are registered before the copy, which is expected to offer RTF beside the native
    // format and plain text.
    mvrtf::Register();
    mvtext::Register();
    auto source = EditorWith(QStringLiteral("Ухвала суду|остаточна"));
    auto target = EditorWith(QStringLiteral("Текст: "));
    // The second word ends the paragraph, so two word steps select "Ухвала суду" without the
    // paragraph break, and the paste below adds no new paragraph.
    Key(*source, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    Key(*source, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    Key(*source, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QStringLiteral("Ухвала суду"));
    EXPECT_TRUE(data->hasFormat(QString::fromLatin1(mvclipboard::NativeType)));
    EXPECT_TRUE(data->hasFormat(QStringLiteral("text/rtf")));
    EXPECT_EQ(data->data(QString::fromLatin1(mvclipboard::PlainTextUtf8Type)),
              QStringLiteral("Ухвала суду").toUtf8());

    target->setFocus();
    Key(*target, Qt::Key_End);
    Key(*target, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Lines(target->Text()), QStringLiteral("Текст: Ухвала суду"));
    // The caret ends up behind the pasted text: 7 characters of "Текст: " and 11 pasted.
    EXPECT_EQ(target->Caret().Offset(), 18);

    // Cut takes the text out of its document; Shift+Insert pastes it in the other one.
    source->setFocus();
    Key(*source, Qt::Key_Home);
    // From the start of one paragraph to the start of the next: the break is cut along with the
    // text, and no empty paragraph stays behind.
    Key(*source, Qt::Key_Down, Qt::ShiftModifier);
    Key(*source, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Lines(source->Text()), QStringLiteral("остаточна"));
    target->setFocus();
    Key(*target, Qt::Key_Home);
    // The cut text ends with its paragraph break, so pasting it at the start pushes "Текст: " into
    // a second paragraph.
    Key(*target, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(Lines(target->Text()), QStringLiteral("Ухвала суду|Текст: Ухвала суду"));

    // Plain text from another program comes in as it is.
    QApplication::clipboard()->setText(QStringLiteral("ззовні"));
    Key(*target, Qt::Key_End, Qt::ControlModifier);
    Key(*target, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Lines(target->Text()), QStringLiteral("Ухвала суду|Текст: Ухвала судуззовні"));
}

TEST(EditorControlUndo, WordsUndoOneAtATimeAndRedoReturns) {
    auto editor = EditorWith(QString());
    TypeKeys(*editor, QStringLiteral("перше друге"));
    // A new record starts at the first letter after a space, so the space belongs to the word
    // before it: the records hold "" and "перше ".
    Key(*editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Lines(editor->Text()), QStringLiteral("перше "));
    Key(*editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Lines(editor->Text()), QString());
    EXPECT_FALSE(editor->UndoProcessor().CanUndo());
    Key(*editor, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Lines(editor->Text()), QStringLiteral("перше "));
    Key(*editor, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Lines(editor->Text()), QStringLiteral("перше друге"));
    EXPECT_FALSE(editor->UndoProcessor().CanRedo());
    // Redo puts the caret back too, behind all 11 characters.
    EXPECT_EQ(editor->Caret().Offset(), 11);
}

TEST(EditorControlUndo, HistoryIsKeptAfterANewEdit) {
    auto editor = EditorWith(QStringLiteral("рядок "));
    Key(*editor, Qt::Key_End);
    TypeKeys(*editor, QStringLiteral("один"));  // "рядок один"
    editor->Undo();                            // "рядок "
    // Typing after an undo doesn't drop the state that was undone. The history is now "рядок ",
    // "рядок один", "рядок ", "рядок !", and Undo walks back through all of it.
    TypeKeys(*editor, QStringLiteral("!"));     // "рядок !"
    editor->Undo();
    EXPECT_EQ(Lines(editor->Text()), QStringLiteral("рядок "));
    editor->Undo();  // the state undone first
    EXPECT_EQ(Lines(editor->Text()), QStringLiteral("рядок один"));
    editor->Undo();
    EXPECT_EQ(Lines(editor->Text()), QStringLiteral("рядок "));
    // Deleting a selection and splitting a paragraph are undone as well.
    Key(*editor, Qt::Key_Home, Qt::ShiftModifier);
    // Shift+Home above selected the whole line, so this removes it as one edit and a single Undo
    // restores it.
    Key(*editor, Qt::Key_Delete);
    EXPECT_EQ(Lines(editor->Text()), QString());
    editor->Undo();
    EXPECT_EQ(Lines(editor->Text()), QStringLiteral("рядок "));
}

TEST(EditorControlUndo, LevelLimitsTheRecordsAndDiskModeRestoresFromFiles) {
    // Where the records are kept must not change how many there are or what they restore, so both
    // modes run through the same numbers.
    for (TMvUndoSaveMode mode : {usmMemory, usmDisk}) {
        auto editor = EditorWith(QString());
        TMvUndoProcessor& undo = editor->UndoProcessor();
        // The mode is set before the first key, so that every record of this run is made in it.
        undo.SetUndoSaveMode(mode);
        for (int i = 0; i < 25; ++i) {
            TypeKeys(*editor, QStringLiteral(" с"));  // one record per word
        }
        EXPECT_EQ(undo.Count(), 20);
        int undone = 0;
        // Number the states from 0, the empty text; state k is then k - 1 words and a space, up to
        // state 25. The first Undo adds the finished text as state 26, and of these the last 20
        // remain, 7 to 26. From 26 down to 7 is 19 steps, and state 7 is six words and a space.
        while (undo.CanUndo()) {
            editor->Undo();
            ++undone;
        }
        // 26 states were recorded, and undoing from the top records the last one too: the 20
        // kept reach back to the state before the seventh word's letter.
        EXPECT_EQ(undone, 19);
        EXPECT_EQ(Lines(editor->Text()), QStringLiteral(" с").repeated(6) + u' ') << mode;
    }
    auto editor = EditorWith(QString());
    // A directory that doesn't exist is refused when it is set, not later when a record would be
    // written.
    EXPECT_THROW(editor->UndoProcessor().SetRootTempDirectory(QStringLiteral("/no/such/dir")),
                 EError);
}

namespace {

// A template in protected mode: its first field is being edited.
struct ProtectedForm {
    // The editor below shows this form's document without owning it, so the form has to outlive
    // the editor.
    fields::Template form = fields::MakeTemplate();
    std::unique_ptr<TMvTextEditor> editor = control::Editor();
    ProtectedForm() {
        form.decision->SetIsDirectory(true);
        editor->SetText(*form.document);
        // Switched to protected mode once the editor shows the document; the events processed next
        // let the control settle before a test asks for the active field.
        form.document->SetTextMode(tmProtected);
        QApplication::processEvents();
    }
    // The editor goes first, while the document and its fields still exist.
    ~ProtectedForm() { editor.reset(); }
};

}  // namespace

TEST(EditorControlProtected, TabWalksTheFieldsAndTypingStaysInThem) {
    ProtectedForm f;
    EXPECT_EQ(TMvTextObject::ActiveObject(), f.form.judge);
    TypeKeys(*f.editor, QStringLiteral("Коваль"));
    // The order in which Tab visits the fields, starting after judge; judge stands last because
    // the walk comes round to it again.
    const std::vector<TMvTextObject*> order = {f.form.decision, f.form.date, f.form.ref,
                                               f.form.time, f.form.note, f.form.judge};
    Key(*f.editor, Qt::Key_Tab);
    // Leaving the field by Tab is what commits the typed text as its value.
    EXPECT_EQ(f.form.judge->GetValueText(), QStringLiteral("Коваль"));
    EXPECT_EQ(TMvTextObject::ActiveObject(), order[0]);
    Key(*f.editor, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(TMvTextObject::ActiveObject(), f.form.judge);
    // Five Tabs, starting from judge; the first must land on decision again, which shows that
    // Shift+Tab stepped back by exactly one field.
    for (size_t i = 1; i < order.size(); ++i) {
        Key(*f.editor, Qt::Key_Tab);
        if (i == 1) {
            EXPECT_EQ(TMvTextObject::ActiveObject(), f.form.decision);
        }
    }
    const QString before = Lines(*f.form.document);
    // A click on the plain text of the first line: the caret stays in a field, typing never
    // changes the text around the fields.
    QTest::mouseClick(f.editor->viewport(), Qt::LeftButton, {},
                      control::PointOf(*f.editor, At(*f.form.document, 0, 2)));
    ASSERT_NE(TMvTextObject::ActiveObject(), nullptr);
    EXPECT_TRUE(TMvTextObject::ActiveObject()->IsInputClass());
    // The first 7 characters, "Суддя: ", stand before the first field and belong to no field.
    const QString outside = Lines(*f.form.document).left(7);
    Key(*f.editor, Qt::Key_Home);
    TypeKeys(*f.editor, QStringLiteral("Ж"));
    Key(*f.editor, Qt::Key_Backspace);
    // One Backspace more than was typed: the first removes the "Ж", and this one must not reach
    // into the text before a field.
    Key(*f.editor, Qt::Key_Backspace);
    EXPECT_EQ(Lines(*f.form.document).left(7), outside);
    EXPECT_EQ(before.left(7), QStringLiteral("Суддя: "));
    EXPECT_EQ(outside, QStringLiteral("Суддя: "));
}

TEST(EditorControlProtected, ListFieldPopupChoosesAValueAndUndoGivesTheOldOneBack) {
    ProtectedForm f;
    Key(*f.editor, Qt::Key_Tab);
    ASSERT_EQ(TMvTextObject::ActiveObject(), f.form.decision);
    // Kept for the Undo below, which must return exactly this value.
    const QString old = f.form.decision->GetValueText();
    // The drop button stands at the first character of the suffix part.
    const TMvPosition button = f.form.decision->BasePoint(2);
    // Checked before the click, so that a moved button fails here and not as a popup that doesn't
    // open.
    ASSERT_TRUE(f.form.decision->IsButtonAt(button));
    // PointOf lies 1 pixel behind the button's left edge; 3 more make sure that the click falls on
    // the button itself.
    QTest::mouseClick(f.editor->viewport(), Qt::LeftButton, {},
                      control::PointOf(*f.editor, button) + QPoint(3, 0));
    TMvPopupListBox* popup = f.editor->FieldPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->count(), 2);
    // It opens under the field.
    EXPECT_GT(popup->geometry().top(),
              f.editor->viewport()->mapToGlobal(control::PointOf(*f.editor, button)).y());
    // The keys are sent to the popup and not to the editor: Down moves to the value wanted, and
    // Return takes it and closes the list.
    Key(*popup, Qt::Key_Down);
    Key(*popup, Qt::Key_Return);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(f.form.decision->GetValueText(), QStringLiteral("відмовити"));
    // A value chosen from the list is recorded in the editor's history like typed text, so one
    // Undo and one Redo switch between the two values.
    f.editor->Undo();
    EXPECT_EQ(f.form.decision->GetValueText(), old);
    f.editor->Redo();
    EXPECT_EQ(f.form.decision->GetValueText(), QStringLiteral("відмовити"));
}

TEST(EditorControlProtected, AFieldRefusingItsValueGoesToTheErrorHandler) {
    ProtectedForm f;
    QStringList messages;
    // The handler is static and so serves every editor. It holds a reference to the local list of
    // messages and must be taken off before that list goes away.
    TMvTextEditor::SetErrorHandler([&](const std::exception& e) {
        // EError carries its message as a QString; for other exceptions the text of what() is read
        // as UTF-8.
        const auto* own = dynamic_cast<const EError*>(&e);
        messages << (own ? own->Message() : QString::fromUtf8(e.what()));
    });
    Key(*f.editor, Qt::Key_Tab);
    TypeKeys(*f.editor, QStringLiteral("можливо"));
    // Tab tries to commit the text and leave the field; the refusal must come to the handler as a
    // message and not escape from the key event.
    Key(*f.editor, Qt::Key_Tab);
    // Taken off before the first ASSERT, which returns from the test when it fails and would leave
    // the handler with a dangling reference.
    TMvTextEditor::SetErrorHandler(nullptr);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.front(), QStringLiteral("Значение должно быть в списке!"));
    // The field keeps the focus, also against a click elsewhere, and the caret stays in it.
    EXPECT_EQ(TMvTextObject::ActiveObject(), f.form.decision);
    // This handler just counts: an empty entry for each error, so the one refused click brings the
    // list from 1 to 2.
    TMvTextEditor::SetErrorHandler([&](const std::exception&) { messages << QString(); });
    TypeKeys(*f.editor, QStringLiteral("можливо"));
    QTest::mouseClick(f.editor->viewport(), Qt::LeftButton, {},
                      control::PointOf(*f.editor, f.form.judge->BasePoint(1)));
    TMvTextEditor::SetErrorHandler(nullptr);
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(TMvTextObject::ActiveObject(), f.form.decision);
    ASSERT_TRUE(f.editor->Caret().IsPlaced());
    // An active field isn't enough: the caret itself must lie inside it, or the next key would go
    // elsewhere.
    EXPECT_EQ(f.form.document->ObjectAt(f.editor->Caret().Paragraph(), f.editor->Caret().Offset()),
              f.form.decision);
}

TEST(EditorControlModes, ReadOnlyAndPreviewRefuseTypingButMoveTheCaret) {
    // Typing can be locked in two ways, by the text mode of the document or by the flag of the
    // control, and both must behave alike.
    for (bool preview : {false, true}) {
        auto editor = EditorWith(QStringLiteral("незмінний"));
        if (preview) {
            editor->Text().SetTextMode(tmPreview);
        } else {
            editor->SetReadOnly(true);
        }
        TypeKeys(*editor, QStringLiteral("х"));
        Key(*editor, Qt::Key_Delete);
        Key(*editor, Qt::Key_Return);
        Key(*editor, Qt::Key_Right);
        Key(*editor, Qt::Key_Right);
        EXPECT_EQ(Lines(editor->Text()), QStringLiteral("незмінний")) << preview;
        // Offset 2 comes from the two Right keys alone, so the refused keys haven't moved the
        // caret either.
        EXPECT_EQ(editor->Caret().Offset(), 2) << preview;
    }
}

TEST(EditorControlView, ZoomModesFitThePage) {
    auto editor = control::Editor(400, 800);
    EXPECT_EQ(editor->Zoom(), 100);
    editor->SetZoom(5);
    // Percentages that are too small are raised to the lowest zoom, 10; negative numbers are not
    // percentages but modes that fit the page to the window.
    EXPECT_EQ(editor->Zoom(), 10);
    editor->SetZoom(-3);  // one whole page in a window twice as high as wide
    const QRect viewport = editor->viewport()->rect();
    ASSERT_EQ(editor->PageRects().size(), 1u);
    EXPECT_TRUE(viewport.contains(editor->PageRects().front()));
    editor->SetZoom(-1);  // page width: the page and its gaps fill the width
    const QRect page = editor->PageRects().front();
    // With equal gaps on both sides, left + right + 1 is the viewport's width, because QRect's
    // right() is left + width - 1. A page at 10 that is 380 wide gives 10 + 389 + 1 = 400.
    EXPECT_NEAR(page.left() + page.right() + 1, viewport.width(), 4);
    EXPECT_GT(page.width(), viewport.width() * 9 / 10);
    editor->SetZoom(200);
    EXPECT_EQ(editor->Zoom(), 200);
    EXPECT_EQ(editor->RequestedZoom(), 200);
}

TEST(EditorControlView, PageKeysAndDocumentEndsScrollTheCaretIntoView) {
    QStringList lines;
    for (int i = 0; i < 150; ++i) {
        lines << QStringLiteral("Рядок %1").arg(i);
    }
    auto editor = EditorWith(lines.join(u'|'));
    // The tests of scrolling and page changes below mean something just when the text takes more
    // than one page.
    ASSERT_GT(editor->Layout().PageCount(), 1);
    const QRect view = editor->viewport()->rect();
    Key(*editor, Qt::Key_PageDown);
    const int afterPage = editor->Caret().Paragraph()->Index();
    EXPECT_GT(afterPage, 10);
    EXPECT_GT(editor->verticalScrollBar()->value(), 0);
    // CaretRect is in viewport coordinates, so lying inside the viewport's rectangle means that
    // the caret is visible.
    EXPECT_TRUE(view.contains(editor->CaretRect()));
    Key(*editor, Qt::Key_PageUp);
    EXPECT_LT(editor->Caret().Paragraph()->Index(), afterPage);
    Key(*editor, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(editor->Caret().Paragraph()->Index(), 149);
    EXPECT_TRUE(view.contains(editor->CaretRect()));
    // Up from the first line of a page reaches the last line of the page before.
    const int page = editor->Layout().PageOf(editor->Caret());
    // Goes up line by line until the page changes; the check after it shows that no page was
    // skipped.
    while (editor->Layout().PageOf(editor->Caret()) == page) {
        Key(*editor, Qt::Key_Up);
    }
    EXPECT_EQ(editor->Layout().PageOf(editor->Caret()), page - 1);
    Key(*editor, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(editor->Caret().Paragraph()->Index(), 0);
    EXPECT_TRUE(view.contains(editor->CaretRect()));
}

TEST(EditorControlView, TheRulerHookFollowsTheCaretAndTheZoom) {
    // Records the last call, so the test sees what the control reported after each key or zoom
    // change.
    struct Ruler : IMvRulerHook {
        const TMvParagraph* paragraph = nullptr;
        int textLeft = 0;
        int zoom = 0;
        void EditorChanged(const TMvParagraph* p, int left, int z) override {
            paragraph = p, textLeft = left, zoom = z;
        }
    } ruler;
    auto editor = EditorWith(QStringLiteral("перший|другий"));
    editor->SetHorzRuler(&ruler);
    Key(*editor, Qt::Key_Down);
    EXPECT_EQ(ruler.paragraph, editor->Text().Paragraphs(1));
    // The distance from the page's left edge to the text at 100%. At 200% it must double, say from
    // 90 to 180, with 2 pixels allowed for rounding.
    const int left100 = ruler.textLeft - editor->PageRects().front().x();
    editor->SetZoom(200);
    EXPECT_EQ(ruler.zoom, 200);
    EXPECT_NEAR(ruler.textLeft + editor->horizontalScrollBar()->value() -
                    editor->PageRects().front().x(),
                2 * left100, 2);
    // The control keeps a bare pointer to the local ruler, so it is taken off when the test is
    // done with it.
    editor->SetHorzRuler(nullptr);
}

TEST(EditorControlSelection, DraggingBelowTheViewKeepsScrollingAndSelecting) {
    QStringList lines;
    for (int i = 0; i < 150; ++i) {
        lines << QStringLiteral("Рядок %1").arg(i);
    }
    auto editor = EditorWith(lines.join(u'|'));
    QWidget* view = editor->viewport();
    QTest::mousePress(view, Qt::LeftButton, {}, control::PointOf(*editor, At(editor->Text(), 0, 0)));
    // 30 pixels below the viewport's lower edge, where a drag has to scroll.
    const QPoint below(100, view->height() + 30);
    QMouseEvent move(QEvent::MouseMove, below, view->mapToGlobal(below), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    // Measured after the move, so that the growth checked below can't come from the move event
    // itself.
    const int first = editor->verticalScrollBar()->value();
    const int firstEnd = editor->Caret().Paragraph()->Index();
    // Events are processed here but no mouse event is sent, so the control must go on scrolling by
    // itself.
    QTest::qWait(300);  // the mouse stays where it is
    EXPECT_GT(editor->verticalScrollBar()->value(), first);
    EXPECT_GT(editor->Caret().Paragraph()->Index(), firstEnd);
    QTest::mouseRelease(view, Qt::LeftButton, {}, below);
    const int released = editor->verticalScrollBar()->value();
    // Releasing the button must stop the scrolling; if it went on, the value would change during
    // this wait.
    QTest::qWait(150);
    EXPECT_EQ(editor->verticalScrollBar()->value(), released);
    // However far the view has scrolled, the selection still starts at the paragraph where the
    // button was pressed.
    EXPECT_EQ(editor->Selection().Anchor().Paragraph()->Index(), 0);
}

TEST(EditorControlTemplate, BackspaceSelectsAFieldBeforeDeletingItAndUndoBringsItBack) {
    // Declared before the editor and so destroyed after it, since the editor shows this form's
    // document.
    fields::Template form = fields::MakeTemplate();
    TMvTextStorage& d = *form.document;
    auto editor = control::Editor();
    editor->SetText(d);
    fields::Edit(*form.judge, QStringLiteral("Коваль"));
    // Committed first, so that the value to be restored is the field's own and not an edit still
    // in progress.
    form.judge->CommitEdit(true);
    const QString value = form.judge->GetValueText();
    const int objects = d.ObjectCount();
    // Right behind the field, where Backspace would otherwise delete its last character.
    editor->SetCaret(form.judge->EndPos());
    Key(*editor, Qt::Key_Backspace);  // the field is selected, nothing is deleted
    EXPECT_EQ(d.ObjectCount(), objects);
    EXPECT_EQ(editor->Selection().Start().Compare(form.judge->BeginPos()), 0);
    EXPECT_EQ(editor->Selection().End().Compare(form.judge->EndPos()), 0);
    Key(*editor, Qt::Key_Backspace);
    EXPECT_EQ(d.ObjectCount(), objects - 1);
    EXPECT_EQ(Lines(d).section(u'|', 0, 0), QStringLiteral("Суддя: "));
    editor->Undo();
    ASSERT_EQ(d.ObjectCount(), objects);
    // Looked up in the document again and not reached through form.judge, because the field was
    // deleted in between and that pointer may no longer be used.
    auto* judge = dynamic_cast<TMvEditObject*>(d.FirstInputObject());
    ASSERT_NE(judge, nullptr);
    EXPECT_EQ(judge->GetValueText(), value);
    EXPECT_EQ(editing::Text(d, 0)->Chars().left(7), QStringLiteral("Суддя: "));
}

TEST(EditorControlDocument, FocusMakesTheDocumentActiveAndLinksHearOfIt) {
    auto first = EditorWith(QStringLiteral("перший"));
    auto second = EditorWith(QStringLiteral("другий"));
    // Showing the editors may already have made one of their documents active. Clearing that
    // before the link exists lets the list of what it heard start empty.
    mvactive::SetActiveTextStorage(nullptr);
    QStringList heard;
    TMvActiveTextLink link;
    link.OnChange = [&](TMvTextStorage& document, bool gained) {
        heard << (Lines(document) + (gained ? QStringLiteral("+") : QStringLiteral("-")));
    };
    TMvActiveTextLink other(2);  // another kind of document: never told of editors
    other.OnChange = [&](TMvTextStorage&, bool) { heard << QStringLiteral("other"); };
    // The focus event is sent directly, so the test doesn't depend on the window system granting
    // focus.
    auto focus = [](QWidget& widget) {
        QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
        QApplication::sendEvent(&widget, &in);
    };
    focus(*first);
    focus(*second);
    EXPECT_EQ(mvactive::ActiveTextStorage(), &second->Text());
    // No focus-out event was sent: "перший-" comes from the change of the active document itself,
    // and the loss is told before the gain.
    EXPECT_EQ(heard, QStringList({QStringLiteral("перший+"), QStringLiteral("перший-"),
                                  QStringLiteral("другий+")}));
    // An editor going away takes its document's focus with it.
    second.reset();
    EXPECT_EQ(mvactive::ActiveTextStorage(), nullptr);
    // The handler reads the document's text for this entry, so links must be told while the
    // document of the closing editor still exists.
    EXPECT_EQ(heard.last(), QStringLiteral("другий-"));
}

TEST(EditorControlDocument, TheCaretGoesToTheStartOfANewlyLoadedDocument) {
    mvrtf::Register();
    auto editor = EditorWith(QStringLiteral("старий|текст"));
    // Puts the caret into the second of the old paragraphs, which loading is about to replace.
    Key(*editor, Qt::Key_End, Qt::ControlModifier);
    // The letters are escaped as bytes of code page 1251, where CD is "Н", and \par separates the
    // two paragraphs.
    QByteArray rtf("{\\rtf1\\ansi\\ansicpg1251 {\\fonttbl{\\f0 Times New Roman;}}\\f0 "
                   "\\'cd\\'ee\\'e2\\'e8\\'e9\\par \\'f2\\'e5\\'ea\\'f1\\'f2}");
    // QBuffer works on the byte array through the pointer, so the array has to live as long as the
    // buffer.
    QBuffer buffer(&rtf);
    buffer.open(QIODevice::ReadOnly);
    mvdocio::LoadFromStream(editor->Text(), buffer);
    EXPECT_EQ(Lines(editor->Text()), QStringLiteral("Новий|текст"));
    // The caret must refer to a paragraph of the new text and not to one that went away with the
    // old.
    ASSERT_TRUE(editor->Caret().IsPlaced());
    EXPECT_EQ(editor->Caret().Paragraph()->Index(), 0);
    EXPECT_EQ(editor->Caret().Offset(), 0);
    EXPECT_FALSE(editor->CaretRect().isEmpty());
    // Typing shows that the caret is really usable at the new start and not just reported there.
    TypeKeys(*editor, QStringLiteral("Й"));
    EXPECT_EQ(Lines(editor->Text()), QStringLiteral("ЙНовий|текст"));
}
