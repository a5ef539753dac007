#include "editor/layout/SpecialChars.h"

namespace mvlayout {

// A mark or break is never printable ASCII (U+0021 to U+007E) nor Cyrillic (U+0400 to U+04FF):
// CharLayout answers those itself without this call.
TMvCharLayout SpecialCharLayout(QChar c) {
    using L = TMvCharLayout;
    switch (c.unicode()) {
        case 0x0020:
            return {QChar(0x00B7), QChar(0x0020), L::clSpace | L::clBreakAfter};
        case 0x0009:
            return {QChar(0x00AE), QChar(0x0020), L::clSymbolFont};
        case 0x000D:
            return {QChar(0x00B6), QChar(0x0020), 0, leParagraphEnd, true};
        case 0x000B:
            return {QChar(0x0457), QChar(0x0020), L::clSymbolFont, leLineBreak, true};
        case 0x00A0:
            return {QChar(0x00B0), QChar(0x0020), L::clSpace};
        case 0x000E:
            return {QChar(0x00B6), QChar(0x0020), 0, leBreakCharacter, true};
        case 0x000C:
            return {QChar(0x00B6), QChar(0x0020), 0, lePageBreak, true};
        case 0x0013:
            return {QChar(u'{'), QChar(0)};
        case 0x0015:
            return {QChar(u'}'), QChar(0)};
        case 0x0007:
            return {QChar(0x00A4), QChar(0x0020)};
        case 0x001F:
            return {QChar(0x00AC), QChar(0)};
        case 0x001E:
            return {QChar(u'-'), QChar(u'-')};
        default:
            return {c, c};
    }
}

// Meant for glyphs flagged clSymbolFont: an ordinary 0x00AE in the text would turn into an arrow
// as well.
QChar SymbolGlyph(QChar glyph) {
    switch (glyph.unicode()) {
        case 0x00AE:
            return QChar(0x2192);
        case 0x0457:  // 0xBF in Windows-1251
            return QChar(0x21B5);
        default:
            return glyph;
    }
}

}  // namespace mvlayout
