#include <gtest/gtest.h>

#include "../operations/EditingSupport.h"
#include "ControlSupport.h"

using control::Key;
using control::TypeKeys;
using editing::Lines;

namespace {

// An editor showing "перед|[table]|після" with a table of two columns and the given rows.
struct TableFixture {
    std::unique_ptr<TMvTextEditor> editor = control::Editor();
    TMvTextStorage& document = editor->Text();

    explicit TableFixture(int rows = 1) {
        editing::Fill(document, QStringLiteral("перед|після"));
        document.InsertTable(TMvPosition(document.Paragraphs(0), 0), 2, 0, rows);
        editor->SetCaret(TMvPosition(document.Paragraphs(0), 0));
    }
    // Undo replaces the document's paragraphs: the table is looked up each time.
    TMvTableParagraph& Table() const { return *document.Tables(0); }
    QString CellText(int row, int column) const {
        const TMvParagraph* p = Table().CellAt(row, column)->First();
        return p->GetText(0, p->ParagraphMarkOffset());
    }
    // "r,c" for a caret in a cell's text, "main" in the main text.
    std::string CaretPlace() const {
        const TMvParagraph* p = editor->Caret().Paragraph();
        if (p->Flow()->IsSection()) {
            return p->IsTable() ? "table" : "main";
        }
        const auto* cell = static_cast<const TMvTableCell*>(p->Flow());
        const int columns = cell->Table()->ColumnCount() + 1;
        return std::to_string(cell->StartPosition() / columns) + "," +
               std::to_string(cell->StartPosition() % columns);
    }
    void PutCaretIn(int row, int column) {
        editor->SetCaret(TMvPosition(Table().CellAt(row, column)->First(), 0));
    }
};

}  // namespace

TEST(EditorTableKeys, TabWalksTheCellsAndTheLastCellGrowsARowThatUndoTakesBack) {
    TableFixture f;
    f.PutCaretIn(0, 0);
    TypeKeys(*f.editor, QStringLiteral("Дата"));
    Key(*f.editor, Qt::Key_Tab);
    EXPECT_EQ(f.CaretPlace(), "0,1");
    TypeKeys(*f.editor, QStringLiteral("Подія"));
    Key(*f.editor, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(f.CaretPlace(), "0,0");
    Key(*f.editor, Qt::Key_Backtab, Qt::ShiftModifier);  // the first cell: nowhere to go
    EXPECT_EQ(f.CaretPlace(), "0,0");
    EXPECT_EQ(f.CellText(0, 0), QStringLiteral("Дата"));  // no tab character was typed

    f.PutCaretIn(0, 1);
    Key(*f.editor, Qt::Key_Tab);
    ASSERT_EQ(f.Table().RowCount(), 2);
    EXPECT_EQ(f.Table().CellCount(), 4);
    EXPECT_EQ(f.CaretPlace(), "1,0");
    // The grown table is laid out with its new row.
    EXPECT_EQ(f.Table().LineCount(), 2);
    TypeKeys(*f.editor, QStringLiteral("10:00"));
    EXPECT_EQ(f.CellText(1, 0), QStringLiteral("10:00"));
    EXPECT_EQ(Lines(f.document), QStringLiteral("перед|[table]|після"));

    f.editor->Undo();  // the typing
    EXPECT_EQ(f.Table().RowCount(), 2);
    EXPECT_EQ(f.CellText(1, 0), QString());
    f.editor->Undo();  // the new row
    EXPECT_EQ(f.Table().RowCount(), 1);
    EXPECT_EQ(f.CellText(0, 1), QStringLiteral("Подія"));
    f.editor->Redo();
    EXPECT_EQ(f.Table().RowCount(), 2);
}

TEST(EditorTableKeys, AReadOnlyEditorMovesBetweenCellsButGrowsNoRow) {
    TableFixture f;
    f.editor->SetReadOnly(true);
    f.PutCaretIn(0, 0);
    Key(*f.editor, Qt::Key_Tab);
    EXPECT_EQ(f.CaretPlace(), "0,1");
    Key(*f.editor, Qt::Key_Tab);
    EXPECT_EQ(f.Table().RowCount(), 1);
    EXPECT_EQ(f.CaretPlace(), "0,1");
}

TEST(EditorTableKeys, ACaretArrivingOnTheTableGoesIntoTheFirstCellOfItsRow) {
    TableFixture f(2);
    // From the end of the paragraph above: the table's start, its first row.
    f.editor->SetCaret(TMvPosition(f.document.Paragraphs(0), 5));
    Key(*f.editor, Qt::Key_Right);
    EXPECT_EQ(f.CaretPlace(), "0,0");
    TypeKeys(*f.editor, QStringLiteral("а"));
    EXPECT_EQ(f.CellText(0, 0), QStringLiteral("а"));
    // From the start of the paragraph below: the table's end, its last row.
    f.editor->SetCaret(TMvPosition(f.document.Paragraphs(2), 0));
    Key(*f.editor, Qt::Key_Left);
    EXPECT_EQ(f.CaretPlace(), "1,0");
    EXPECT_EQ(Lines(f.document), QStringLiteral("перед|[table]|після"));
}

TEST(EditorTableKeys, APlainKeyCollapsesASelectionTouchingATableIntoTheFirstCell) {
    TableFixture f;
    TMvTableParagraph& table = f.Table();
    // From inside "перед" to the table's second cell.
    f.editor->SetSelection(TMvPosition(f.document.Paragraphs(0), 2), TMvPosition(&table, 1));
    ASSERT_FALSE(f.editor->Selection().IsEmpty());
    TypeKeys(*f.editor, QStringLiteral("ж"));
    EXPECT_EQ(f.CaretPlace(), "0,0");
    EXPECT_TRUE(f.editor->Selection().IsEmpty());
    EXPECT_EQ(f.CellText(0, 0), QStringLiteral("ж"));
    EXPECT_EQ(Lines(f.document), QStringLiteral("перед|[table]|після"));

    // An end inside a cell is lifted to the table's place of that cell, so that both ends
    // lie in the main text and a key never works across two flows.
    std::vector<std::string> failures;
    TMvTextEditor::SetErrorHandler([&](const std::exception& e) { failures.push_back(e.what()); });
    f.editor->SetSelection(TMvPosition(f.document.Paragraphs(0), 2),
                           TMvPosition(table.CellAt(0, 1)->First(), 0));
    EXPECT_EQ(f.editor->Selection().End().Paragraph(), &table);
    EXPECT_EQ(f.editor->Selection().End().Offset(), 1);
    TypeKeys(*f.editor, QStringLiteral("з"));
    TMvTextEditor::SetErrorHandler({});
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(f.CaretPlace(), "0,0");
    EXPECT_EQ(f.CellText(0, 0), QStringLiteral("зж"));

    // With Shift the selection is extended, not collapsed.
    f.editor->SetSelection(TMvPosition(f.document.Paragraphs(0), 2), TMvPosition(&table, 1));
    Key(*f.editor, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_FALSE(f.editor->Selection().IsEmpty());
    EXPECT_EQ(f.CaretPlace(), "table");
}

TEST(EditorTableKeys, DeleteAsksBeforeWholeTablesGoAndCancelKeepsThem) {
    struct Case {
        const char* name;
        int fromParagraph, fromOffset;  // -1: the table paragraph
        int toParagraph, toOffset;      // -1 offset: the table's length
        Qt::KeyboardModifiers modifiers;
        bool answer;
        bool asked;
        const char* lines;
    };
    const Case cases[] = {
        {"whole table, OK", 0, 5, 2, 0, Qt::NoModifier, true, true, "передпісля"},
        {"whole table, Cancel", 0, 5, 2, 0, Qt::NoModifier, false, true, "перед|[table]|після"},
        {"the table alone, OK", 1, 0, 1, -1, Qt::NoModifier, true, true, "перед|після"},
        {"Ctrl+Delete, Cancel", 0, 0, 2, 2, Qt::ControlModifier, false, true,
         "перед|[table]|після"},
        {"text only: no question", 2, 0, 2, 3, Qt::NoModifier, false, false, "перед|[table]|ля"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableFixture f;
        std::vector<QString> questions;
        TMvTextEditor::SetQuestionHandler([&](const QString& q) {
            questions.push_back(q);
            return c.answer;
        });
        TMvParagraph* from = f.document.Paragraphs(c.fromParagraph);
        TMvParagraph* to = f.document.Paragraphs(c.toParagraph);
        f.editor->SetSelection(TMvPosition(from, c.fromOffset),
                               TMvPosition(to, c.toOffset < 0 ? to->Length() : c.toOffset));
        Key(*f.editor, Qt::Key_Delete, c.modifiers);
        TMvTextEditor::SetQuestionHandler({});
        ASSERT_EQ(questions.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(questions.front(), QStringLiteral("Ви хочете видалити таблицю ?"));
        }
        EXPECT_EQ(Lines(f.document), QString::fromUtf8(c.lines));
        EXPECT_EQ(f.document.TableCount(), QString::fromUtf8(c.lines).contains("[table]") ? 1 : 0);
    }
}
