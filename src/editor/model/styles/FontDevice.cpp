/*
 * Computes font metrics and character widths from the style alone, asking no platform font. Each
 * request to the device makes a new font object, which settles its metrics in the constructor and
 * answers from them afterwards.
 */
#include "editor/model/styles/FontDevice.h"

namespace {

class TMvFixedFont : public IMvFont {
public:
    // em: the font's size in twips.
    TMvFixedFont(const TMvCharStyle& style, int em) : FEm(em), FBold(style.Bold()) {
        // Height 12 gives an em of 240 twips: charHeight 276, descent 60 and so baseLine 216.
        FMetrics.charHeight = em * 23 / 20;  // a line is 115 % of the em
        FMetrics.descent = em / 4;
        FMetrics.baseLine = FMetrics.charHeight - FMetrics.descent;
        FMetrics.charSet = 204;  // Cyrillic
        FMetrics.family = style.FontName().contains(QStringLiteral("Courier"), Qt::CaseInsensitive)
                              ? ffModern
                              : ffRoman;
        FMetrics.pitch = FMetrics.family == ffModern ? 1 : 2;
    }

    const TMvFontMetrics& FontMetrics() const override { return FMetrics; }

    int Width(QChar c) override {
        switch (c.unicode()) {
            case 0x000D:
            case 0x0013:
            case 0x0015:
            case 0x001F:
                return 0;
            default:
                break;
        }
        const int half = FEm / 2;
        // An em of 240 gives 120 twips, or 132 in bold; integer division drops fractions.
        return FBold ? half + half / 10 : half;
    }

private:
    int FEm;
    bool FBold;
    TMvFontMetrics FMetrics;
};

}  // namespace

std::shared_ptr<IMvFont> TMvFixedFontDevice::Font(const TMvCharStyle& style) {
    return std::make_shared<TMvFixedFont>(style, style.Height() * 20);
}

// Height 12 gives an em of 180 here instead of 240.
std::shared_ptr<IMvFont> TMvFixedFontDevice::SmallCapsFont(const TMvCharStyle& style) {
    return std::make_shared<TMvFixedFont>(style, style.Height() * 20 * 3 / 4);
}
