#include "editor/layout/ParagraphBorders.h"

#include "editor/layout/PageGeometry.h"

namespace mvlayout {

namespace {

// The first of a side's four attributes (line style, width, colour, space).
TMvAttribute FirstAttribute(TMvParagraphSide side) {
    return spLeftBorderLineStyle + 4 * static_cast<int>(side);
}

}  // namespace

TMvCellBorderValues ParagraphBorder(const TMvParagraphStyle& style, TMvParagraphSide side) {
    const TMvAttribute a = FirstAttribute(side);
    TMvCellBorderValues border;
    border.lineStyle = static_cast<TMvBorderLineStyle>(style.GetInt(a));
    border.width = style.GetInt(a + 1);
    border.color = style.GetInt(a + 2);
    border.space = style.GetInt(a + 3);
    return border;
}

int ParagraphBorderBand(const TMvParagraphStyle& style, TMvParagraphSide side) {
    if (style.GetInt(FirstAttribute(side)) == lsNone) {
        return 0;  // the common case, without building the border
    }
    return BorderBand(ParagraphBorder(style, side));
}

bool HasParagraphBorders(const TMvParagraphStyle& style) {
    for (TMvParagraphSide side : {psLeft, psTop, psRight, psBottom}) {
        if (style.GetInt(FirstAttribute(side)) != lsNone) {
            return true;
        }
    }
    return false;
}

}  // namespace mvlayout
