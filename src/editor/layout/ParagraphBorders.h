#pragma once

#include "editor/model/document/Flow.h"
#include "editor/model/document/Paragraph.h"
#include "editor/model/styles/Style.h"

// The borders of a paragraph as layout and drawing see them. The lines stand at the
// paragraph's indents, below its space before and above its space after; the text moves in
// by each side's band (the line and its space), as in LibreOffice. Consecutive paragraphs of
// a flow with the same borders and indents share one box, as in LibreOffice and Word: the top
// line above the first, the bottom line below the last, the between line (if any) between
// them, and the sides through the space between them.
namespace mvlayout {

enum TMvParagraphSide { psLeft, psTop, psRight, psBottom, psBetween };

// The border of a side as a cell border's values; line style lsNone: no border there.
TMvCellBorderValues ParagraphBorder(const TMvParagraphStyle& style, TMvParagraphSide side);
// The room a side's border takes from the text: the line and its space (0 without a line).
int ParagraphBorderBand(const TMvParagraphStyle& style, TMvParagraphSide side);
bool HasParagraphBorders(const TMvParagraphStyle& style);
// Whether the paragraph's box goes on from the paragraph before it, or into the one after it.
bool BoxGoesOnBefore(const TMvParagraph& paragraph);
bool BoxGoesOnAfter(const TMvParagraph& paragraph);

}  // namespace mvlayout
