#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QRawFont>
#include <QString>
#include <memory>
#include <vector>

#include "editor/model/styles/FontDevice.h"

// What a font is made from: the face (at most 32 characters), the em height in twips, the
// weight and the italic flag.
struct TMvLogicalFont {
    QString face;
    int height = 0;
    int weight = 400;
    bool italic = false;

    bool operator==(const TMvLogicalFont&) const = default;
    // The font of a character style: 20 twips per point, 5/8 of that for super- and subscript.
    static TMvLogicalFont Of(const TMvCharStyle& style);
};

// A Qt font measured in twips: one pixel of the font is one twip, so widths do not depend on
// the screen. Widths are asked of Qt once per code unit and kept.
class TMvQtFont : public IMvFont {
public:
    // scaled: the metrics describe the full-size font (super- and subscript fonts are 5/8).
    TMvQtFont(const TMvLogicalFont& logical, bool scaled);

    const TMvFontMetrics& FontMetrics() const override { return FMetrics; }
    int Width(QChar c) override;
    const QFont& QtFont() const { return FFont; }
    // The font's glyphs at its size, for drawing runs at positions of the stored widths.
    const QRawFont& RawFont();
    const TMvLogicalFont& Logical() const { return FLogical; }

private:
    TMvLogicalFont FLogical;
    QFont FFont;
    QFontMetricsF FQtMetrics;
    TMvFontMetrics FMetrics;
    std::unique_ptr<quint16[]> FWidths;  // 0: not measured yet
    std::unique_ptr<QRawFont> FRawFont;
};

// The fonts of the process, at most 32. An entry that no style holds any more may be evicted
// when a new font is needed: the one requested least often.
class TMvFontCache {
public:
    static constexpr int Capacity = 32;

    static TMvFontCache& Instance();
    std::shared_ptr<TMvQtFont> Acquire(const TMvLogicalFont& logical, bool scaled);
    int Count() const { return static_cast<int>(FEntries.size()); }
    bool Holds(const TMvLogicalFont& logical, bool scaled) const;
    void Clear() { FEntries.clear(); }

private:
    struct Entry {
        TMvLogicalFont logical;
        bool scaled;
        std::shared_ptr<TMvQtFont> font;
        int requests;
    };
    std::vector<Entry> FEntries;
};
