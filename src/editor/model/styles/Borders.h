#pragma once

#include <array>
#include <memory>

#include "editor/model/styles/Style.h"

// Groups of style attributes seen as borders, for dialogs, drawing and the RTF filter: one
// border has a line style, a width, a colour and a space, and a mask of the parts that are
// defined (bit 0 line style, 1 width, 2 colour, 3 space). Assigning a border copies only the
// parts the source defines.
class TMvCustomBorder {
public:
    enum Part : quint8 { pLineStyle = 1, pWidth = 2, pColor = 4, pSpace = 8 };

    virtual ~TMvCustomBorder() = default;
    virtual TMvBorderLineStyle LineStyle() const = 0;
    virtual void SetLineStyle(TMvBorderLineStyle v) = 0;
    virtual int Width() const = 0;
    virtual void SetWidth(int v) = 0;
    virtual qint32 Color() const = 0;
    virtual void SetColor(qint32 v) = 0;
    virtual int Space() const = 0;
    virtual void SetSpace(int v) = 0;
    virtual quint8 DefinedMask() const = 0;

    void Assign(const TMvCustomBorder& source);
};

// A border with its own values.
class TMvBorder : public TMvCustomBorder {
public:
    TMvBorderLineStyle LineStyle() const override { return FLineStyle; }
    void SetLineStyle(TMvBorderLineStyle v) override { FLineStyle = v, FMask |= pLineStyle; }
    int Width() const override { return FWidth; }
    void SetWidth(int v) override { FWidth = v, FMask |= pWidth; }
    qint32 Color() const override { return FColor; }
    void SetColor(qint32 v) override { FColor = v, FMask |= pColor; }
    int Space() const override { return FSpace; }
    void SetSpace(int v) override { FSpace = v, FMask |= pSpace; }
    quint8 DefinedMask() const override { return FMask; }

private:
    TMvBorderLineStyle FLineStyle = lsNone;
    int FWidth = 0;
    qint32 FColor = clAutomatic;
    int FSpace = 0;
    quint8 FMask = 0;
};

// A border kept in style attributes: line style, width and colour in consecutive attributes,
// and the space attribute where the border has one.
class TMvStyleBorder : public TMvCustomBorder {
public:
    TMvStyleBorder(TMvCustomStyle& style, TMvAttribute lineStyle, TMvAttribute space)
        : FStyle(style), FFirst(lineStyle), FSpace(space) {}

    TMvBorderLineStyle LineStyle() const override;
    void SetLineStyle(TMvBorderLineStyle v) override { FStyle.SetInt(FFirst, v); }
    int Width() const override { return FStyle.GetInt(FFirst + 1); }
    void SetWidth(int v) override { FStyle.SetInt(FFirst + 1, v); }
    qint32 Color() const override { return FStyle.GetInt(FFirst + 2); }
    void SetColor(qint32 v) override { FStyle.SetInt(FFirst + 2, v); }
    int Space() const override { return FSpace < 0 ? 0 : FStyle.GetInt(FSpace); }
    void SetSpace(int v) override;
    quint8 DefinedMask() const override;

private:
    TMvCustomStyle& FStyle;
    TMvAttribute FFirst;
    TMvAttribute FSpace;  // -1: the border has no space
};

// A group of borders by side: 0 left, 1 top, 2 right, 3 bottom, 4 between (or horizontal
// inside), 5 vertical inside; the mask tells which sides the group has.
class TMvCustomBorders {
public:
    enum SideIndex { sLeft, sTop, sRight, sBottom, sBetween, sVertical };

    virtual ~TMvCustomBorders() = default;
    virtual quint8 SideMask() const = 0;
    virtual TMvCustomBorder* Side(int side) = 0;
    virtual bool Shadowed() const = 0;
    virtual void SetShadowed(bool v) = 0;

    bool HasSide(int side) const { return side >= 0 && side < 8 && (SideMask() >> side & 1) != 0; }
    // Copies the defined parts of every side both groups have, and the effects.
    void Assign(TMvCustomBorders& source);
};

// Six borders with their own values.
class TMvBorders : public TMvCustomBorders {
public:
    quint8 SideMask() const override { return 63; }
    TMvCustomBorder* Side(int side) override;
    bool Shadowed() const override { return FShadowed; }
    void SetShadowed(bool v) override { FShadowed = v; }

private:
    std::array<TMvBorder, 6> FBorders;
    bool FShadowed = false;
};

// The character border: one border serving all four sides (attributes 19-22, no space).
class TMvCharBorders : public TMvCustomBorders {
public:
    explicit TMvCharBorders(TMvCharStyle& style)
        : FStyle(style), FBorder(style, spCharBorderLineStyle, -1) {}
    quint8 SideMask() const override { return 15; }
    TMvCustomBorder* Side(int side) override { return HasSide(side) ? &FBorder : nullptr; }
    bool Shadowed() const override { return FStyle.GetFlag(spCharBorderShadowed); }
    void SetShadowed(bool v) override { FStyle.SetFlag(spCharBorderShadowed, v); }

private:
    TMvCharStyle& FStyle;
    TMvStyleBorder FBorder;
};

// The paragraph borders: left, top, right, bottom (attributes from 37 on, four each) and
// between (53-56).
class TMvParagraphBorders : public TMvCustomBorders {
public:
    explicit TMvParagraphBorders(TMvParagraphStyle& style);
    quint8 SideMask() const override { return 31; }
    TMvCustomBorder* Side(int side) override;
    bool Shadowed() const override { return FStyle.GetFlag(spParaBorderShadowed); }
    void SetShadowed(bool v) override { FStyle.SetFlag(spParaBorderShadowed, v); }

private:
    TMvParagraphStyle& FStyle;
    std::array<TMvStyleBorder, 5> FBorders;
};
