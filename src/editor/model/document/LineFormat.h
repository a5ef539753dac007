#pragma once

#include <QtGlobal>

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

// One slice of a table row.
class TMvTableLineFormat : public TMvLineFormat {
public:
    void AdjustAfterEdit(int offset, int delta) override { Stale = true; }

    int Row = 0;
    int Slice = 0;
    bool RowComplete = true;
};
