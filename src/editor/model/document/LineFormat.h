#pragma once

#include <QtGlobal>
#include <vector>

// How a line ends.
enum TMvLineEnd : quint8 {
    leSoftWrap,
    leLineBreak,
    leParagraphEnd,
    leBreakCharacter,  // U+000E
    lePageBreak,
    leFlowEnd,  // the end of the flow's last paragraph
};

// The layout of one line of a paragraph, kept in the paragraph between format passes.
class TMvLineFormat {
public:
    enum ChangeFlag : quint8 { lcRepaint = 1, lcHeight = 2, lcExtent = 4, lcMoved = 8 };

    virtual ~TMvLineFormat() = default;
    // The record after delta characters were inserted (delta > 0) or deleted (delta < 0) at
    // offset of its paragraph: a line the edit touches is stale, later lines move.
    virtual void AdjustAfterEdit(int offset, int delta) = 0;
    // The line must be drawn again in every view.
    void ResetDrawnMask() { DrawnMask = 0xFFFFFFFFu; }

    int FormatPass = 0;               // the pass that last computed it
    quint8 ChangeFlags = 0;           // ChangeFlag
    quint32 DrawnMask = 0xFFFFFFFFu;  // a set bit: not yet drawn up to date in that view slot
    int XOffset = 0;                  // of the line in its area, twips
    int Height = 0;
    int TextWidth = 0;
    TMvLineEnd EndKind = leSoftWrap;
    bool LastInBlock = false;
    bool Stale = false;  // an edit touched it: it must be broken again
    int Page = -1;       // the page it was placed on (section lines only)
};

// A line of a text paragraph: characters First ... Last.
class TMvTextLineFormat : public TMvLineFormat {
public:
    void AdjustAfterEdit(int offset, int delta) override;

    int First = 0;
    int Last = 0;
    int BaseLine = 0;  // from the line's top: the ascent, plus the space before on a first line
    int NaturalHeight = 0;
    int AreaWidth = 0;  // the width it was broken for
};

// The lines of a table cell that one slice of its row shows, First ... End - 1, counted over
// the cell's paragraphs.
struct TMvSliceLines {
    int First = 0;
    int End = 0;
    bool operator==(const TMvSliceLines&) const = default;
};

// One slice of a table row: the whole row, or the part of a row taller than a page that lies
// on one page.
class TMvTableLineFormat : public TMvLineFormat {
public:
    void AdjustAfterEdit(int offset, int delta) override { Stale = true; }
    bool IsWholeRow() const { return Cells.empty(); }

    int Row = 0;
    int Slice = 0;
    bool RowComplete = true;  // the row ends with this slice
    // Per cell of the row (left to right, a spanning cell once) the lines of this slice; empty
    // when the slice is the whole row.
    std::vector<TMvSliceLines> Cells;
};
