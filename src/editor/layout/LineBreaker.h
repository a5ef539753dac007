#pragma once

#include "editor/layout/RunStyles.h"
#include "editor/model/document/Paragraph.h"

// What breaking lines needs from the layout: the run styles with their device, the
// document's display flags and the number of the current format pass.
struct TMvLayoutContext {
    TMvRunStyles& styles;
    int displayFlags = 0;
    int pass = 0;
    QChar decimalSeparator = u',';
};

// A range of a paragraph that changed (offsets, both ends included); from < 0: none.
struct TMvDirtyRange {
    int from = -1;
    int to = -1;
    bool Touches(int first, int last) const { return from >= 0 && first <= to && last >= from; }
};

// Breaks text paragraphs into lines for an area of a width, keeping the lines an edit did
// not touch.
class TMvLineBreaker {
public:
    explicit TMvLineBreaker(TMvLayoutContext& context) : FContext(context) {}

    // Breaks the paragraph into lines: lines before the first one that is stale or touches
    // the dirty range stay (the one before it is broken again too, as its end may move), and
    // once a new line ends where a kept line starts after the range, the rest is kept.
    void Break(TMvTextParagraph& paragraph, int width, TMvDirtyRange dirty);

private:
    std::unique_ptr<TMvTextLineFormat> BreakLine(TMvTextParagraph& paragraph, int start, int width);
    void MeasureHeights(TMvTextParagraph& paragraph, TMvTextLineFormat& line);
    bool AllowBreakAt(TMvTextParagraph& paragraph, int offset) const;

    TMvLayoutContext& FContext;
};
