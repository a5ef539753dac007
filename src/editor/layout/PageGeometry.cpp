/*
 * Computes the geometry that pages, borders and table rows are laid out with. RowCells is the
 * centre of the table part: it turns a row into boxes with insets, asking RowAboveDrawsBottom
 * about the edge shared with a preceding table. SliceCells adapts those boxes to a part of a row,
 * and MergesDown compares a box with the row RowBelow finds. CellContentOffset then uses a box's
 * insets and the cell's line heights to place the text vertically. The functions keep no state
 * between calls, so their results follow the document as it stands.
 */
#include "editor/layout/PageGeometry.h"

#include <algorithm>

namespace mvlayout {

TMvPageGeometry PageGeometry(const TMvSection& section, int pageIndex) {
    TMvPageGeometry g;
    g.paperWidth = section.PaperWidth();
    g.paperHeight = section.PaperHeight();
    // Only upright paper is turned; paper already stored wide would otherwise end up upright
    // again.
    if (section.Landscape() && g.paperWidth < g.paperHeight) {
        std::swap(g.paperWidth, g.paperHeight);
    }
    // The gutter joins the left margin before mirroring, so it changes sides with it. With left
    // 1000, gutter 200 and right 800, page index 1 gets 800 on the left and 1200 on the right.
    int left = section.LeftMargin() + section.Gutter();
    int right = section.RightMargin();
    if (section.MarginMirror() && pageIndex % 2 == 1) {
        std::swap(left, right);
    }
    // Margins larger than the paper still leave a text area one twip wide and high.
    g.text = {left, section.TopMargin(), std::max(g.paperWidth - right, left + 1),
              std::max(g.paperHeight - section.BottomMargin(), section.TopMargin() + 1)};
    return g;
}

int BorderThickness(const TMvCellBorderValues& border) {
    switch (border.lineStyle) {
        case lsNone:
            return 0;
        case lsDouble:
            return border.width * 3;
        case lsTriple:
            return border.width * 5;
        default:
            return border.width;
    }
}

int BorderBand(const TMvCellBorderValues& border) {
    // The space counts only together with a line: without one, a stored space of 100 still gives a
    // band of 0.
    return BorderThickness(border) + (border.lineStyle == lsNone ? 0 : border.space);
}

namespace {

// Whether the row right above a table's first row draws a bottom border all along [from, to)
// (from the rows' left edge): the last row of a table paragraph just before it in its flow,
// placed alike. Word processors write each row as a table of its own, every cell with its top
// and bottom borders; the edge they share shows one line, the upper row's.
bool RowAboveDrawsBottom(const TMvTableParagraph& table, int from, int to) {
    const auto* above = dynamic_cast<const TMvTableParagraph*>(table.Prior());
    // Widths matter only when the tables are not left-aligned, because RowOffset then derives the
    // row's x from the total width.
    if (!above || above->Flow() != table.Flow() || above->RowCount() == 0 ||
        above->LeftIndent() != table.LeftIndent() || above->Alignment() != table.Alignment() ||
        (table.Alignment() != raLeft && above->TotalWidth() != table.TotalWidth())) {
        return false;
    }
    const int row = above->RowCount() - 1;
    int x = 0;
    for (int c = 0; c < above->ColumnCount() && x < to;) {
        const TMvTableCell* cell = above->CellAt(row, c);
        const int span = cell ? std::max(cell->EndPosition() - cell->StartPosition(), 1) : 1;
        int width = 0;
        for (int k = c; k < std::min(c + span, above->ColumnCount()); ++k) {
            width += above->Column(k).current;
        }
        // Only cells reaching past from are tested. With cells at 0 to 2000 and 2000 to 5000, the
        // range 1000 to 4000 needs a bottom border on both. A column without a cell draws none.
        if (x + width > from && (!cell || cell->Border(TMvTableCell::Bottom).lineStyle == lsNone)) {
            return false;
        }
        x += width;
        c += span;
    }
    // A row above that ends before to leaves part of the edge open.
    return x >= to;
}

// The table and row right below a table's row: its next row, or the first row of a table
// paragraph just after it in its flow, placed alike; none at the table's end.
std::pair<const TMvTableParagraph*, int> RowBelow(const TMvTableParagraph& table, int row) {
    if (row + 1 < table.RowCount()) {
        return {&table, row + 1};
    }
    const auto* below = dynamic_cast<const TMvTableParagraph*>(table.Next());
    if (!below || below->Flow() != table.Flow() || below->RowCount() == 0 ||
        below->LeftIndent() != table.LeftIndent() || below->Alignment() != table.Alignment() ||
        (table.Alignment() != raLeft && below->TotalWidth() != table.TotalWidth())) {
        return {nullptr, 0};
    }
    return {below, 0};
}

}  // namespace

bool MergesDown(const TMvTableParagraph& table, int row, const TMvCellBox& box) {
    if (!box.cell || box.cell->VerticalMerge() == vmNone) {
        return false;
    }
    // Both rows start at the same left edge, which RowBelow has checked for separate tables, so x
    // positions can be compared directly.
    const auto [below, belowRow] = RowBelow(table, row);
    if (!below) {
        return false;
    }
    int x = 0;
    for (int c = 0; c < below->ColumnCount() && x <= box.x;) {
        const TMvTableCell* cell = below->CellAt(belowRow, c);
        const int span = cell ? std::max(cell->EndPosition() - cell->StartPosition(), 1) : 1;
        int width = 0;
        for (int k = c; k < std::min(c + span, below->ColumnCount()); ++k) {
            width += below->Column(k).current;
        }
        // Starting at the same x is not enough: a cell below of another width does not continue
        // the merge.
        if (x == box.x) {
            return cell && width == box.width && cell->VerticalMerge() == vmContinue;
        }
        x += width;
        c += span;
    }
    return false;
}

std::vector<TMvCellBox> RowCells(const TMvTableParagraph& table, int row) {
    std::vector<TMvCellBox> boxes;
    int x = 0;
    for (int c = 0; c < table.ColumnCount();) {
        TMvCellBox box;
        box.x = x;
        TMvTableCell* cell = table.CellAt(row, c);
        int span = 1;
        if (cell) {
            // A span of at least 1 keeps the loop moving on.
            span = std::max(cell->EndPosition() - cell->StartPosition(), 1);
        }
        for (int k = c; k < std::min(c + span, table.ColumnCount()); ++k) {
            box.width += table.Column(k).current;
        }
        // A column without a cell still gets a box, with zero insets, so later boxes keep their x.
        box.cell = cell;
        if (cell) {
            using S = TMvTableCell;
            // The first column is tested before boxes.back(), which would be invalid on an empty
            // list. Leaving out the left border here keeps a shared edge from being drawn twice.
            box.drawsLeft = c == 0 || !boxes.back().cell ||
                            boxes.back().cell->Border(S::Right).lineStyle == lsNone;
            box.left =
                (box.drawsLeft ? BorderBand(cell->Border(S::Left)) : 0) + cell->Padding(S::Left);
            // The top band stays where the row above draws the edge: a row is laid out on
            // its own, whatever the paragraph before it.
            box.drawsTop = row == 0 && !RowAboveDrawsBottom(table, x, x + box.width);
            box.top = (row == 0 ? BorderBand(cell->Border(S::Top)) : 0) + cell->Padding(S::Top);
            box.right = BorderBand(cell->Border(S::Right)) + cell->Padding(S::Right);
            box.bottom = BorderBand(cell->Border(S::Bottom)) + cell->Padding(S::Bottom);
        }
        boxes.push_back(box);
        x += box.width;
        c += span;
    }
    return boxes;
}

std::vector<TMvCellBox> SliceCells(const TMvTableParagraph& table,
                                   const TMvTableLineFormat& slice) {
    std::vector<TMvCellBox> boxes = RowCells(table, slice.Row);
    if (slice.Slice > 0) {
        for (TMvCellBox& box : boxes) {
            // This drops the top padding as well as the border's band.
            box.top = 0;
        }
    }
    return boxes;
}

std::vector<int> CellLineHeights(const TMvTableCell& cell) {
    std::vector<int> heights;
    // The walk ends at the cell's last paragraph by comparison, not by waiting for Next to return
    // null.
    for (TMvParagraph* p = cell.First(); p; p = p == cell.Last() ? nullptr : p->Next()) {
        for (int i = 0; i < p->LineCount(); ++i) {
            heights.push_back(p->Line(i).Height);
        }
    }
    return heights;
}

TMvSliceLines SliceLinesOf(const TMvTableLineFormat& slice, size_t index,
                           const TMvTableCell& cell) {
    // A whole row stores no line ranges that are used here; the lines are counted afresh. For a
    // cut row, an index outside its cells throws.
    if (!slice.IsWholeRow()) {
        return slice.Cells.at(index);
    }
    int count = 0;
    for (TMvParagraph* p = cell.First(); p; p = p == cell.Last() ? nullptr : p->Next()) {
        count += p->LineCount();
    }
    return {0, count};
}

int CellContentOffset(const TMvCellBox& box, const TMvTableLineFormat& slice) {
    if (!box.cell || !slice.IsWholeRow()) {
        return 0;
    }
    int content = 0;
    for (const int height : CellLineHeights(*box.cell)) {
        content += height;
    }
    const TMvTableCell& cell = *box.cell;
    // With height 1000, insets of 50 above and below and 600 of lines, the room is 300: centred
    // text starts 150 lower, bottom text 300. Content taller than the row gives 0, not a negative
    // offset.
    const int room = std::max(slice.Height - box.top - box.bottom - content, 0);
    switch (cell.VerticalAlignment()) {
        case vaCenter:
            return room / 2;
        case vaBottom:
            return room;
        default:
            return 0;
    }
}

int RowOffset(const TMvTableParagraph& table, int areaWidth) {
    // In an area of 9000 with indent 500 and width 6000, 2500 is free: centred rows start at 1750,
    // right-aligned ones at 3000. A table too wide makes this negative and moves it left.
    const int free = areaWidth - table.LeftIndent() - table.TotalWidth();
    switch (table.Alignment()) {
        case raCenter:
            return table.LeftIndent() + free / 2;
        case raRight:
            return table.LeftIndent() + free;
        default:
            return table.LeftIndent();
    }
}

}  // namespace mvlayout
