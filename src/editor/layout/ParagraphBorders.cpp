#include "editor/layout/ParagraphBorders.h"

#include "editor/layout/PageGeometry.h"

namespace mvlayout {

namespace {

// The first of a side's four attributes (line style, width, colour, space).
TMvAttribute FirstAttribute(TMvParagraphSide side) {
    return spLeftBorderLineStyle + 4 * static_cast<int>(side);
}

bool Boxed(const TMvParagraph& p) {
    return !p.IsTable() && p.Style() && p.Flow() && HasParagraphBorders(*p.Style());
}

// A boxed paragraph shares its box with another of its flow that is text with the same
// borders and indents.
bool SharesBox(const TMvParagraph& a, const TMvParagraph* b) {
    if (!b || b->Flow() != a.Flow() || !Boxed(*b)) {
        return false;
    }
    const TMvParagraphStyle& x = *a.Style();
    const TMvParagraphStyle& y = *b->Style();
    if (&x == &y) {
        return true;
    }
    for (TMvAttribute at : {spLeftIndent, spRightIndent}) {
        if (x.GetInt(at) != y.GetInt(at)) {
            return false;
        }
    }
    for (TMvAttribute at = spLeftBorderLineStyle; at <= spParaBorderShadowed; ++at) {
        if (x.GetInt(at) != y.GetInt(at)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool BoxGoesOnBefore(const TMvParagraph& paragraph) {
    return Boxed(paragraph) && SharesBox(paragraph, paragraph.Prior());
}

bool BoxGoesOnAfter(const TMvParagraph& paragraph) {
    return Boxed(paragraph) && SharesBox(paragraph, paragraph.Next());
}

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
    for (TMvParagraphSide side : {psLeft, psTop, psRight, psBottom, psBetween}) {
        if (style.GetInt(FirstAttribute(side)) != lsNone) {
            return true;
        }
    }
    return false;
}

}  // namespace mvlayout
