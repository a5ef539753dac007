#pragma once

#include <vector>

#include "editor/model/document/Flow.h"
#include "editor/model/document/Paragraph.h"
#include "editor/model/styles/FontDevice.h"

// The paper and text area of a page of a section (twips).
struct TMvPageGeometry {
    int paperWidth = 0;
    int paperHeight = 0;
    TMvRect text;  // on the paper
};

// A cell of one table row as laid out and drawn: its place in the row and how far its text
// stands in from each edge (the border's line and space, then the cell's padding).
struct TMvCellBox {
    TMvTableCell* cell = nullptr;
    int x = 0;  // from the row's x offset
    int width = 0;
    // The cell draws its left border: in the first column, or where the cell on its left
    // draws no right border (a shared edge shows the left cell's right border).
    bool drawsLeft = false;
    // The cell draws its top border: on its table's first row, unless the row above it (a
    // table paragraph of its own) draws its bottom border along the same edge.
    bool drawsTop = false;
    int left = 0;  // insets; the left border's band only where the cell draws it
    int top = 0;   // the top border's band only on the table's first row
    int right = 0;
    int bottom = 0;
    int InnerWidth() const { return width - left - right; }
};

namespace mvlayout {

// A landscape section whose paper is kept upright turns it; mirrored margins swap on the
// second, fourth ... page of the document.
TMvPageGeometry PageGeometry(const TMvSection& section, int pageIndex);
// How thick a border line is drawn: its width times 3 for double, 5 for triple lines.
int BorderThickness(const TMvCellBorderValues& border);
// The band a border takes from its cell: the line and its space.
int BorderBand(const TMvCellBorderValues& border);
// The cells of a row, left to right, each spanning cell once.
std::vector<TMvCellBox> RowCells(const TMvTableParagraph& table, int row);
// Whether the cell of a box of a row goes on in the row below: a cell of a vertical merge with
// a continuing cell under it on the same edges.
bool MergesDown(const TMvTableParagraph& table, int row, const TMvCellBox& box);
// The cells of a row's slice: a slice after the row's first has no top inset.
std::vector<TMvCellBox> SliceCells(const TMvTableParagraph& table, const TMvTableLineFormat& slice);
// The heights of a cell's lines, over its paragraphs in order.
std::vector<int> CellLineHeights(const TMvTableCell& cell);
// The lines of the cell in box `index` of a slice that the slice shows.
TMvSliceLines SliceLinesOf(const TMvTableLineFormat& slice, size_t index, const TMvTableCell& cell);
// How far a cell's content starts below its inner top in a slice: in a whole row by the cell's
// vertical alignment, the room its lines leave; a row cut by pages keeps its text at the top.
int CellContentOffset(const TMvCellBox& box, const TMvTableLineFormat& slice);
// The x offset of the table's rows in an area of a width.
int RowOffset(const TMvTableParagraph& table, int areaWidth);

}  // namespace mvlayout
