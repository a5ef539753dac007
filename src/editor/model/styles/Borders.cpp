/*
 * Copies borders part by part between any two implementations of the border interfaces, and maps a
 * style-backed border onto style attributes. A group assignment walks the six sides; for a side
 * both groups have, the source's mask of defined parts decides which setters run, so the target
 * keeps its own value for the rest.
 */
#include "editor/model/styles/Borders.h"

void TMvCustomBorder::Assign(const TMvCustomBorder& source) {
    const quint8 mask = source.DefinedMask();
    if (mask & pLineStyle) {
        SetLineStyle(source.LineStyle());
    }
    if (mask & pWidth) {
        SetWidth(source.Width());
    }
    if (mask & pColor) {
        SetColor(source.Color());
    }
    if (mask & pSpace) {
        SetSpace(source.Space());
    }
}

TMvBorderLineStyle TMvStyleBorder::LineStyle() const {
    return static_cast<TMvBorderLineStyle>(FStyle.GetInt(FFirst));
}

void TMvStyleBorder::SetSpace(int v) {
    if (FSpace >= 0) {
        FStyle.SetInt(FSpace, v);
    }
}

// Own definitions count here, inherited values do not. Part 2, the colour at FFirst + 2, gives
// mask bit 4.
quint8 TMvStyleBorder::DefinedMask() const {
    quint8 mask = 0;
    for (int part = 0; part < 3; ++part) {
        if (FStyle.IsOwnDefined(FFirst + part)) {
            mask |= static_cast<quint8>(1 << part);
        }
    }
    if (FSpace >= 0 && FStyle.IsOwnDefined(FSpace)) {
        mask |= pSpace;
    }
    return mask;
}

// Where one target border serves several sides, as in the character borders, the sides overwrite
// one another and the last defined part, up to bottom, stays.
void TMvCustomBorders::Assign(TMvCustomBorders& source) {
    for (int side = 0; side < 6; ++side) {
        if (HasSide(side) && source.HasSide(side)) {
            Side(side)->Assign(*source.Side(side));
        }
    }
    SetShadowed(source.Shadowed());
}

TMvCustomBorder* TMvBorders::Side(int side) {
    return side >= 0 && side < 6 ? &FBorders[static_cast<size_t>(side)] : nullptr;
}

TMvParagraphBorders::TMvParagraphBorders(TMvParagraphStyle& style)
    : FStyle(style),
      FBorders{TMvStyleBorder(style, spLeftBorderLineStyle, spLeftBorderSpace),
               TMvStyleBorder(style, spTopBorderLineStyle, spTopBorderSpace),
               TMvStyleBorder(style, spRightBorderLineStyle, spRightBorderSpace),
               TMvStyleBorder(style, spBottomBorderLineStyle, spBottomBorderSpace),
               TMvStyleBorder(style, spBetweenBorderLineStyle, spBetweenBorderSpace)} {}

TMvCustomBorder* TMvParagraphBorders::Side(int side) {
    return HasSide(side) ? &FBorders[static_cast<size_t>(side)] : nullptr;
}
