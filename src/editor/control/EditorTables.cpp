// The editor's table keys: Tab between cells, a new row from the last cell, the caret kept off
// a table's own paragraph, and the question before whole tables are deleted.

#include <QApplication>

#include "editor/control/TextEditor.h"
#include "editor/model/document/Brackets.h"

namespace {

// The innermost table cell whose text holds the position, or none in the main text.
TMvTableCell* CellOf(const TMvPosition& position) {
    if (!position.IsPlaced() || !position.Paragraph()->Flow() ||
        position.Paragraph()->Flow()->IsSection()) {
        return nullptr;
    }
    return static_cast<TMvTableCell*>(position.Paragraph()->Flow());
}

int IndexOfCell(const TMvTableParagraph& table, const TMvTableCell& cell) {
    for (int i = 0; i < table.CellCount(); ++i) {
        if (table.Cells(i) == &cell) {
            return i;
        }
    }
    return -1;
}

// The first cell of a row (cells are kept in the order of their places).
TMvTableCell* FirstCellOfRow(const TMvTableParagraph& table, int row) {
    const int from = table.OffsetOf(row, 0);
    const int to = table.OffsetOf(row + 1, 0);
    for (int i = 0; i < table.CellCount(); ++i) {
        TMvTableCell* cell = table.Cells(i);
        if (cell->StartPosition() >= from && cell->StartPosition() < to) {
            return cell;
        }
    }
    return nullptr;
}

// A position and the places of the cells around it, from its own flow out to the main text:
// each outer place is the table paragraph at the cell's offset.
struct FlowPlace {
    const TMvFlow* flow;  // none for the main text: all sections count as one flow
    TMvPosition position;
};

std::vector<FlowPlace> PlacesOutwards(const TMvPosition& position) {
    std::vector<FlowPlace> places;
    TMvPosition at(position.Paragraph(), position.Offset());
    while (at.IsPlaced()) {
        const TMvFlow* flow = at.Paragraph()->Flow();
        if (!flow || flow->IsSection()) {
            places.push_back({nullptr, at});
            break;
        }
        places.push_back({flow, at});
        const auto* cell = static_cast<const TMvTableCell*>(flow);
        if (!cell->Table()) {
            break;
        }
        at = TMvPosition(cell->Table(), cell->StartPosition());
    }
    return places;
}

}  // namespace

bool TMvTextEditor::LiftToOneFlow(TMvPosition& a, TMvPosition& b) const {
    // Both go out to the innermost flow that holds them both.
    const std::vector<FlowPlace> outOfA = PlacesOutwards(a);
    const std::vector<FlowPlace> outOfB = PlacesOutwards(b);
    for (const FlowPlace& x : outOfA) {
        for (const FlowPlace& y : outOfB) {
            if (x.flow == y.flow) {
                a = x.position;
                b = y.position;
                return true;
            }
        }
    }
    return false;
}

void TMvTextEditor::CaretIntoCell(const TMvTableCell& cell) {
    // A cell may begin with a table of its own: the caret goes down to the first text.
    TMvParagraph* p = cell.First();
    while (p && p->IsTable()) {
        auto* inner = static_cast<TMvTableParagraph*>(p);
        if (inner->CellCount() == 0) {
            break;
        }
        p = inner->Cells(0)->First();
    }
    if (!p || p->IsTable()) {
        return;
    }
    FSelection.Set(p, 0, p, 0);
    FCaretAtLineEnd = false;
    FDesiredX = -1;
    FTypingRun = false;
    FollowObjects();
}

bool TMvTextEditor::TableTab(bool backward) {
    TMvTableCell* cell = CellOf(Caret());
    if (!cell || !cell->Table()) {
        return false;
    }
    TMvTableParagraph& table = *cell->Table();
    const int index = IndexOfCell(table, *cell);
    if (backward) {
        if (index <= 0) {
            Beep();
        } else {
            CaretIntoCell(*table.Cells(index - 1));
        }
        return true;
    }
    if (index + 1 < table.CellCount()) {
        CaretIntoCell(*table.Cells(index + 1));
        return true;
    }
    if (FReadOnly) {
        Beep();
        return true;
    }
    FUndo.SaveState(ukCaret);
    AppendTableRow(table);
    if (TMvTableCell* first = FirstCellOfRow(table, table.RowCount() - 1)) {
        CaretIntoCell(*first);
    }
    return true;
}

void TMvTextEditor::AppendTableRow(TMvTableParagraph& table) {
    // The new row repeats the last one: its cells' spans, borders, background, padding and
    // vertical alignment.
    const int last = table.RowCount() - 1;
    std::vector<TMvTableCell*> above;
    for (int i = 0; i < table.CellCount(); ++i) {
        TMvTableCell* cell = table.Cells(i);
        if (cell->StartPosition() / (table.ColumnCount() + 1) == last) {
            above.push_back(cell);
        }
    }
    TMvChangeBracket change(*FDocument, TMvTextChange::cfFormat);  // over the whole text
    table.AppendRow(table.Row(last).defined);
    const int shift = table.OffsetOf(last + 1, 0) - table.OffsetOf(last, 0);
    for (const TMvTableCell* source : above) {
        TMvTableCell* cell = FDocument->AddTableCell(table, source->StartPosition() + shift,
                                                     source->EndPosition() + shift);
        if (!cell) {
            continue;
        }
        cell->CopyLookOf(*source);
    }
    if (above.empty()) {
        // A row of cells that all span down from above has none of its own: one per column.
        for (int c = 0; c < table.ColumnCount(); ++c) {
            FDocument->AddTableCell(table, table.OffsetOf(last + 1, c),
                                    table.OffsetOf(last + 1, c) + 1);
        }
    }
    FGrownTable = table.Index();
}

void TMvTextEditor::RefitTable(TMvTableParagraph& table) {
    TMvChangeBracket change(*FDocument, TMvTextChange::cfText | TMvTextChange::cfFormat);
    change.Record(&table, 0, &table, table.Length());
}

void TMvTextEditor::CollapseIntoTable() {
    if (FSelection.IsEmpty()) {
        return;
    }
    TMvParagraph* touched = FSelection.Start().Paragraph()->IsTable()
                                ? FSelection.Start().Paragraph()
                            : FSelection.End().Paragraph()->IsTable() ? FSelection.End().Paragraph()
                                                                      : nullptr;
    if (!touched) {
        return;
    }
    auto* table = static_cast<TMvTableParagraph*>(touched);
    if (table->CellCount() > 0) {
        CaretIntoCell(*table->Cells(0));
    }
}

void TMvTextEditor::EnterTableAtCaret() {
    if (!FSelection.IsEmpty() || !Caret().IsPlaced() || !Caret().Paragraph()->IsTable()) {
        return;
    }
    auto* table = static_cast<TMvTableParagraph*>(Caret().Paragraph());
    if (table->RowCount() == 0 || table->CellCount() == 0) {
        return;
    }
    const int row = std::min(Caret().Offset() / (table->ColumnCount() + 1), table->RowCount() - 1);
    TMvTableCell* cell = FirstCellOfRow(*table, row);
    CaretIntoCell(cell ? *cell : *table->Cells(0));
}

bool TMvTextEditor::SelectionSpansTables() const {
    if (FSelection.IsEmpty()) {
        return false;
    }
    const TMvPosition& start = FSelection.Start();
    const TMvPosition& end = FSelection.End();
    for (int i = start.Paragraph()->Index(); i <= end.Paragraph()->Index(); ++i) {
        TMvParagraph* p = FDocument->Paragraphs(i);
        if (p->IsTable() && start.Compare(TMvPosition(p, 0)) <= 0 &&
            TMvPosition(p, p->Length()).Compare(end) <= 0) {
            return true;
        }
    }
    return false;
}
