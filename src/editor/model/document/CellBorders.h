/*
 * Lets code written for the general border interfaces read and change the borders of a table cell.
 * The objects keep no values of their own: each one refers to the cell's stored border, so a
 * setter changes the cell at once and the cell must outlive them.
 */
#pragma once

#include "editor/model/document/Flow.h"
#include "editor/model/styles/Borders.h"

// A border of a table cell: all its parts are always defined.
class TMvCellBorder : public TMvCustomBorder {
public:
    explicit TMvCellBorder(TMvCellBorderValues& values) : FValues(values) {}
    TMvBorderLineStyle LineStyle() const override { return FValues.lineStyle; }
    void SetLineStyle(TMvBorderLineStyle v) override { FValues.lineStyle = v; }
    int Width() const override { return FValues.width; }
    void SetWidth(int v) override { FValues.width = v; }
    qint32 Color() const override { return FValues.color; }
    void SetColor(qint32 v) override { FValues.color = v; }
    int Space() const override { return FValues.space; }
    void SetSpace(int v) override { FValues.space = v; }
    quint8 DefinedMask() const override { return pLineStyle | pWidth | pColor | pSpace; }

private:
    TMvCellBorderValues& FValues;
};

// The four borders of a table cell (cells have no border effects).
class TMvCellBorders : public TMvCustomBorders {
public:
    // The order left, top, right, bottom fixes the side number that Side takes as an index.
    explicit TMvCellBorders(TMvTableCell& cell)
        : FBorders{TMvCellBorder(cell.Border(TMvTableCell::Left)),
                   TMvCellBorder(cell.Border(TMvTableCell::Top)),
                   TMvCellBorder(cell.Border(TMvTableCell::Right)),
                   TMvCellBorder(cell.Border(TMvTableCell::Bottom))} {}
    // Bits 0 to 3 are set, one for each entry of FBorders.
    quint8 SideMask() const override { return 15; }
    TMvCustomBorder* Side(int side) override {
        return HasSide(side) ? &FBorders[static_cast<size_t>(side)] : nullptr;
    }
    bool Shadowed() const override { return false; }
    // The value is ignored, so Shadowed stays false whatever is set.
    void SetShadowed(bool) override {}

private:
    std::array<TMvCellBorder, 4> FBorders;
};
