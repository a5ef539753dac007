/*
 * Turns a character style into a font key, builds a Qt font for that key and shares the built
 * fonts through one process-wide list. Callers make the key with Of, hand it to Acquire and hold
 * the returned pointer while they use the font. That pointer's use count is also what protects an
 * entry from eviction.
 */
#include "editor/layout/FontCache.h"

#include <QFontInfo>
#include <algorithm>
#include <cmath>

TMvLogicalFont TMvLogicalFont::Of(const TMvCharStyle& style) {
    TMvLogicalFont f;
    f.face = style.FontName().left(32);
    const int points = style.Height();
    // 10 points give 200 twips, or (250 + 1) / 2 = 125 for superscript; the added 1 rounds odd
    // sizes up, so 11 points give 138.
    f.height = (style.SuperScript() || style.SubScript()) ? (points * 25 + 1) / 2 : points * 20;
    f.weight = style.Bold() ? 700 : 400;
    f.italic = style.Italic();
    return f;
}

namespace {

int Round(double v) {
    return static_cast<int>(std::lround(v));
}

}  // namespace

TMvQtFont::TMvQtFont(const TMvLogicalFont& logical, bool scaled)
    : FLogical(logical), FFont(logical.face), FQtMetrics(FFont), FWidths(new quint16[65536]()) {
    FFont.setPixelSize(std::max(logical.height, 1));
    FFont.setWeight(logical.weight >= 700 ? QFont::Bold : QFont::Normal);
    FFont.setItalic(logical.italic);
    // Without kerning and hinting a run is as wide as the sum of its characters' separate widths,
    // which the layout relies on.
    FFont.setKerning(false);
    FFont.setHintingPreference(QFont::PreferNoHinting);
    FFont.setStyleStrategy(QFont::PreferOutline);
    FQtMetrics = QFontMetricsF(FFont);
    const double ascent = FQtMetrics.ascent();
    const double descent = FQtMetrics.descent();
    const double leading = std::max(FQtMetrics.leading(), 0.0);
    // The full-size font's values for super- and subscript, which are made at 5/8.
    const double k = scaled ? 8.0 / 5.0 : 1.0;
    // Leading counts as space above the text. With k = 1.6, an ascent of 100 and a leading of 5
    // give 168. Each value is rounded by itself, so charHeight can differ by one from baseLine
    // plus descent.
    FMetrics.baseLine = Round((ascent + leading) * k);
    FMetrics.descent = Round(descent * k);
    FMetrics.charHeight = Round((ascent + descent + leading) * k);
    const QFontInfo info(FFont);
    FMetrics.pitch = info.fixedPitch() ? 1 : 2;
    FMetrics.family = info.fixedPitch()                       ? ffModern
                      : FFont.styleHint() == QFont::SansSerif ? ffSwiss
                                                              : ffRoman;
    FMetrics.charSet = 204;
}

int TMvQtFont::Width(QChar c) {
    quint16& slot = FWidths[c.unicode()];
    if (slot == 0) {
        // A measured width of 0 is kept as 1, so 0 can mean "not measured".
        const int w = c.isSurrogate() ? 0 : Round(FQtMetrics.horizontalAdvance(c));
        slot = static_cast<quint16>(std::clamp(w, 1, 0xFFFF));
    }
    return slot;
}

const QRawFont& TMvQtFont::RawFont() {
    if (!FRawFont) {
        FRawFont = std::make_unique<QRawFont>(QRawFont::fromFont(FFont));
    }
    return *FRawFont;
}

TMvFontCache& TMvFontCache::Instance() {
    static TMvFontCache cache;
    return cache;
}

bool TMvFontCache::Holds(const TMvLogicalFont& logical, bool scaled) const {
    return std::any_of(FEntries.begin(), FEntries.end(),
                       [&](const Entry& e) { return e.scaled == scaled && e.logical == logical; });
}

std::shared_ptr<TMvQtFont> TMvFontCache::Acquire(const TMvLogicalFont& logical, bool scaled) {
    for (Entry& e : FEntries) {
        if (e.scaled == scaled && e.logical == logical) {
            ++e.requests;
            return e.font;
        }
    }
    auto font = std::make_shared<TMvQtFont>(logical, scaled);
    if (static_cast<int>(FEntries.size()) >= Capacity) {
        // Only the cache holds an unused entry.
        auto victim = FEntries.end();
        // A use count of 1 means that no caller shares the font. On equal request counts the older
        // entry goes, since the comparison is strict.
        for (auto it = FEntries.begin(); it != FEntries.end(); ++it) {
            if (it->font.use_count() == 1 &&
                (victim == FEntries.end() || it->requests < victim->requests)) {
                victim = it;
            }
        }
        if (victim == FEntries.end()) {
            return font;  // every font is in use: this one stays outside the cache
        }
        FEntries.erase(victim);
    }
    FEntries.push_back({logical, scaled, font, 1});
    return font;
}
