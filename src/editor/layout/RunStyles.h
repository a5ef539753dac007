#pragma once

#include <map>
#include <memory>
#include <tuple>

#include "editor/model/styles/FontDevice.h"
#include "editor/model/styles/Style.h"

class TMvParagraph;
class TMvTextParagraph;

// The effective style of a run of text: the paragraph's style with the run's character style
// merged in (and what an object styling its text changes), its font realised on the device.
struct TMvRunStyle {
    std::unique_ptr<TMvParagraphStyle> style;
    std::shared_ptr<IMvFont> font;
    TMvFontMetrics metrics;
};

// The effective styles of the runs met in layout and drawing, kept between passes until a
// formatting change makes them doubtful.
class TMvRunStyles {
public:
    explicit TMvRunStyles(IMvFontDevice& device) : FDevice(device) {}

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
    void Clear() {
        FStyles.clear();
        FAdjusted.clear();
    }

private:
    std::unique_ptr<TMvRunStyle> Compose(const TMvParagraphStyle& paragraph,
                                         const TMvCharStyle* run, const QString& face);

    IMvFontDevice& FDevice;
    std::map<std::tuple<const void*, const void*, QString>, std::unique_ptr<TMvRunStyle>> FStyles;
    // Styles as objects adjusted them, by their formatting: a field's many characters share
    // one, and runs met earlier keep theirs while later ones are composed.
    std::multimap<size_t, std::unique_ptr<TMvRunStyle>> FAdjusted;
};
