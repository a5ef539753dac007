#pragma once

#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "editor/model/styles/FontDevice.h"
#include "editor/model/styles/Style.h"

class TMvParagraph;
class TMvTextParagraph;
class TMvTextObject;
class TMvPosition;
class TMvAdjustingStyle;

// The effective style of a run of text: the paragraph's style with the run's character style
// merged in (and what an object styling its text changes), its font realised on the device.
struct TMvRunStyle {
    std::unique_ptr<TMvParagraphStyle> style;
    std::shared_ptr<IMvFont> font;
    TMvFontMetrics metrics;
    bool allCaps = false;
    // Small capitals (without all capitals): lower-case letters are drawn as capitals in
    // the smaller font.
    bool smallCaps = false;
    std::shared_ptr<IMvFont> smallCapsFont;

    // Whether a glyph is drawn as a small capital.
    bool IsSmallCapital(QChar glyph) const { return smallCaps && glyph.isLower(); }
    // The glyph drawn for a character's glyph: capitals in all capitals and small capitals.
    QChar DrawnGlyph(QChar glyph) const {
        return allCaps || IsSmallCapital(glyph) ? glyph.toUpper() : glyph;
    }
    // The font the glyph is drawn in.
    IMvFont& FontOf(QChar glyph) const { return IsSmallCapital(glyph) ? *smallCapsFont : *font; }
    // The advance width of the glyph as drawn, so that lines break where the drawn text ends.
    int Width(QChar glyph) const { return FontOf(glyph).Width(DrawnGlyph(glyph)); }
};

// The effective styles of the runs met in layout and drawing, kept between passes until a
// formatting change makes them doubtful.
class TMvRunStyles {
public:
    explicit TMvRunStyles(IMvFontDevice& device);
    ~TMvRunStyles();

    IMvFontDevice& Device() const { return FDevice; }
    // symbolFace: the face is replaced by "Symbol" (marks drawn in that font); arial: by Arial.
    const TMvRunStyle& Get(const TMvParagraphStyle& paragraph, const TMvCharStyle* run,
                           const QString& face = {});
    // The style of the character at offset of a text paragraph, with its object's changes.
    // The reference stays valid until Clear.
    const TMvRunStyle& At(const TMvTextParagraph& paragraph, int offset);
    // The end (exclusive) of the run from offset on that has At(offset)'s style: the end of
    // the character style's run and of the object's, or where an object that styles its text
    // says its style may change.
    static int RunEnd(const TMvTextParagraph& paragraph, int offset);
    void Clear();

private:
    // A composed style as an object adjusted it: the attributes the object changed, and the
    // style with them.
    struct TMvAdjusted {
        TMvSet changed;
        std::unique_ptr<TMvRunStyle> runStyle;
    };

    std::unique_ptr<TMvRunStyle> Compose(const TMvParagraphStyle& paragraph,
                                         const TMvCharStyle* run, const QString& face);
    // Realises the style's fonts on the device.
    void Realize(TMvRunStyle& rs);
    // The composed style base as the object adjusts it at the position.
    const TMvRunStyle& Adjusted(const TMvRunStyle& base, const TMvTextObject& object,
                                const TMvPosition& position);

    IMvFontDevice& FDevice;
    std::map<std::tuple<const void*, const void*, QString>, std::unique_ptr<TMvRunStyle>> FStyles;
    // The adjusted styles of each composed style: a field's many characters share one, and
    // runs met earlier keep theirs while later ones are made.
    std::map<const TMvRunStyle*, std::vector<TMvAdjusted>> FAdjusted;
    // A copy of the composed style FScratchOf that objects adjust in place to say what they
    // change; it is put back after every look-up, so no style is copied or compared whole.
    std::unique_ptr<TMvAdjustingStyle> FScratch;
    const TMvRunStyle* FScratchOf = nullptr;
};
