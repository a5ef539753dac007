/*
 * Holds page margins, gutter, paper code and orientation as plain values and publishes them as
 * streamable properties. The setters store what they are given; a property reaches its field
 * through the same getter and setter that other callers use.
 */
#pragma once

#include "editor/model/streaming/Streamable.h"

// The page setup a document offers new sections and the page dialog: margins in twips.
class TMvPageStyle : public TMvStreamable {
    TMV_CLASS(TMvPageStyle)
public:
    int LeftMargin() const { return FLeftMargin; }
    void SetLeftMargin(int v) { FLeftMargin = v; }
    int RightMargin() const { return FRightMargin; }
    void SetRightMargin(int v) { FRightMargin = v; }
    int TopMargin() const { return FTopMargin; }
    void SetTopMargin(int v) { FTopMargin = v; }
    int BottomMargin() const { return FBottomMargin; }
    void SetBottomMargin(int v) { FBottomMargin = v; }
    int Gutter() const { return FGutter; }
    void SetGutter(int v) { FGutter = v; }
    int PaperSizeCode() const { return FPaperSizeCode; }
    void SetPaperSizeCode(int v) { FPaperSizeCode = v; }
    bool Landscape() const { return FLandscape; }
    void SetLandscape(bool v) { FLandscape = v; }
    bool MarginMirror() const { return FMarginMirror; }
    void SetMarginMirror(bool v) { FMarginMirror = v; }

    // Back to the values of a new document.
    void Reset() { *this = TMvPageStyle(); }

    const TMvPropertyList& Properties() const override {
        // Built once and shared by all page styles, so it holds member pointers and defaults but
        // no values of one object. It extends the property list of the base class.
        static const TMvPropertyList list =
            TMvPropertyList::Of<TMvPageStyle>(&ClassProperties(), [](auto& p) {
                using S = TMvPageStyle;
                // The last argument repeats the initial value of the field below. Change the two
                // together, or a new page style no longer starts from its published defaults.
                p.Integer("LeftMargin", &S::LeftMargin, &S::SetLeftMargin, 1140);
                p.Integer("RightMargin", &S::RightMargin, &S::SetRightMargin, 570);
                p.Integer("TopMargin", &S::TopMargin, &S::SetTopMargin, 570);
                p.Integer("BottomMargin", &S::BottomMargin, &S::SetBottomMargin, 570);
                p.Integer("Gutter", &S::Gutter, &S::SetGutter, 0);
                p.Integer("PaperSizeCode", &S::PaperSizeCode, &S::SetPaperSizeCode, 0);
                p.Boolean("Landscape", &S::Landscape, &S::SetLandscape, false);
                p.Boolean("MarginMirror", &S::MarginMirror, &S::SetMarginMirror, false);
            });
        return list;
    }

private:
    // 1140 twips are 57 points, about 2 cm, and 570 about 1 cm. Reset also depends on these
    // initialisers, as it assigns a freshly made object.
    int FLeftMargin = 1140;
    int FRightMargin = 570;
    int FTopMargin = 570;
    int FBottomMargin = 570;
    int FGutter = 0;
    int FPaperSizeCode = 0;
    bool FLandscape = false;
    bool FMarginMirror = false;
};
