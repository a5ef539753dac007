#pragma once

#include <QChar>

#include "editor/model/document/LineFormat.h"

// How layout and drawing treat a character of paragraph text: the glyph it shows (with and
// without the show-all-marks display flag) and what it means for breaking lines.
struct TMvCharLayout {
    enum Flags : int { clSymbolFont = 1, clSpace = 2, clBreakAfter = 4 };

    QChar showAllGlyph;
    QChar normalGlyph;  // QChar(0): nothing is drawn and the character has no width
    int flags = 0;      // of the show-all glyph: clSymbolFont; of the character: the rest
    TMvLineEnd lineEnd = leSoftWrap;
    bool endsLine = false;
};

namespace mvlayout {

// The record of any character, the marks and breaks among them.
TMvCharLayout SpecialCharLayout(QChar c);
// The record of a character; ordinary characters show themselves. Inline, as layout and
// drawing ask it for every character: printable ASCII and Cyrillic, the bulk of the text, are
// ordinary and answered here.
inline TMvCharLayout CharLayout(QChar c) {
    const char16_t u = c.unicode();
    if ((u > 0x0020 && u < 0x007F) || (u >= 0x0400 && u < 0x0500)) {
        return {c, c};
    }
    return SpecialCharLayout(c);
}
// A mark's glyph of the "Symbol" font as Unicode: the table names them by their Windows-1251
// code, which the Symbol font's own encoding shows as arrows (0xAE "→" for the tab, 0xBF "↵"
// for the line break).
QChar SymbolGlyph(QChar glyph);
// The display flags of a document: show all formatting marks, show hidden text.
inline constexpr int dfShowAll = 1;
inline constexpr int dfShowHidden = 2;

}  // namespace mvlayout
