#pragma once

#include "editor/model/document/Flow.h"
#include "editor/model/styles/Style.h"

// The borders of a paragraph as layout and drawing see them. The lines stand at the
// paragraph's indents, below its space before and above its space after; the text moves in
// by each side's band (the line and its space), as in LibreOffice.
namespace mvlayout {

enum TMvParagraphSide { psLeft, psTop, psRight, psBottom };

// The border of a side as a cell border's values; line style lsNone: no border there.
TMvCellBorderValues ParagraphBorder(const TMvParagraphStyle& style, TMvParagraphSide side);
// The room a side's border takes from the text: the line and its space (0 without a line).
int ParagraphBorderBand(const TMvParagraphStyle& style, TMvParagraphSide side);
bool HasParagraphBorders(const TMvParagraphStyle& style);

}  // namespace mvlayout
