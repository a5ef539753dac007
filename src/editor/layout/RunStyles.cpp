/*
 * Composes the styles text is measured with and caches them together with their fonts. Get merges
 * a paragraph style, a run style and an optional face; At adds the changes of an object that
 * styles its text, through Adjusted. RunEnd tells callers how far a result of At holds, so they
 * need not ask for each character. The caches are keyed by address, so Clear has to be called
 * before a source style changes or goes away.
 */
#include "editor/layout/RunStyles.h"

#include "editor/model/document/Paragraph.h"
#include "editor/model/document/TextObject.h"

// A paragraph style that notes which attributes change in it.
class TMvAdjustingStyle : public TMvParagraphStyle {
public:
    TMvSet changed;

protected:
    void AttributeChanged(TMvAttribute a) override {
        TMvParagraphStyle::AttributeChanged(a);
        changed.set(static_cast<size_t>(a));
    }
};

TMvRunStyles::TMvRunStyles(IMvFontDevice& device)
    : FDevice(device), FScratch(std::make_unique<TMvAdjustingStyle>()) {}

TMvRunStyles::~TMvRunStyles() = default;

void TMvRunStyles::Clear() {
    // References handed out by Get and At are invalid after this.
    FStyles.clear();
    FAdjusted.clear();
    FScratchOf = nullptr;  // the composed styles are gone; a new one may get the same address
}

std::unique_ptr<TMvRunStyle> TMvRunStyles::Compose(const TMvParagraphStyle& paragraph,
                                                   const TMvCharStyle* run, const QString& face) {
    auto rs = std::make_unique<TMvRunStyle>();
    rs->style = std::make_unique<TMvParagraphStyle>();
    // The order decides who wins: the run overrides the paragraph, and an explicit face overrides
    // both.
    rs->style->AssignAll(paragraph);
    if (run) {
        run->MergeInto(*rs->style);
    }
    if (!face.isEmpty()) {
        rs->style->SetFontName(face);
    }
    return rs;
}

void TMvRunStyles::Realize(TMvRunStyle& rs) {
    const TMvParagraphStyle& style = *rs.style;
    rs.font = FDevice.Font(style);
    rs.metrics = rs.font->FontMetrics();
    rs.allCaps = style.AllCaps();
    // All capitals take precedence, and no small capitals font is fetched for them.
    rs.smallCaps = style.SmallCaps() && !rs.allCaps;
    if (rs.smallCaps) {
        rs.smallCapsFont = FDevice.SmallCapsFont(style);
    }
}

const TMvRunStyle& TMvRunStyles::Get(const TMvParagraphStyle& paragraph, const TMvCharStyle* run,
                                     const QString& face) {
    // The map holds pointers, so a returned run style stays at its address when more are added.
    auto& slot = FStyles[{&paragraph, run, face}];
    if (!slot) {
        slot = Compose(paragraph, run, face);
        Realize(*slot);
    }
    return *slot;
}

const TMvRunStyle& TMvRunStyles::At(const TMvTextParagraph& paragraph, int offset) {
    const TMvCharStyle* run = paragraph.CharStyleAt(offset);
    TMvTextObject* object = paragraph.ObjectOfChar(offset);
    const TMvPosition position(const_cast<TMvTextParagraph*>(&paragraph), offset);
    const TMvRunStyle& base = Get(*paragraph.Style(), run);
    if (!object || (object->GetHitFlags(position) & TMvTextObject::hfStylesText) == 0) {
        return base;
    }
    return Adjusted(base, *object, position);
}

const TMvRunStyle& TMvRunStyles::Adjusted(const TMvRunStyle& base, const TMvTextObject& object,
                                          const TMvPosition& position) {
    // The object adjusts the scratch copy of base, which notes what it changes; the result is
    // the adjusted style of base with the same changes, if one was made.
    if (FScratchOf != &base) {
        FScratch->AssignAll(*base.style);
    }
    FScratchOf = nullptr;  // until it is put back: an object that throws leaves it changed
    // Filling the scratch may itself have noted changes; only those the object makes from here on
    // should count.
    FScratch->changed.reset();
    object.AdjustStyle(position, *FScratch);
    // A copy is needed because restoring the scratch below may note changes again while this set
    // is being walked.
    const TMvSet changed = FScratch->changed;
    std::vector<TMvAdjusted>& made = FAdjusted[&base];
    const TMvAdjusted* found = nullptr;
    for (const TMvAdjusted& adjusted : made) {
        // The same attributes must have changed to the same values: two objects that both set a
        // size share a result only if the sizes are equal.
        bool same = adjusted.changed == changed;
        mvattributes::ForEachMember(changed, [&](TMvAttribute a) {
            same = same && adjusted.runStyle->style->SameAttribute(a, *FScratch);
        });
        if (same) {
            found = &adjusted;
            break;
        }
    }
    if (!found) {
        auto runStyle = std::make_unique<TMvRunStyle>();
        runStyle->style = std::make_unique<TMvParagraphStyle>();
        runStyle->style->AssignAll(*base.style);
        mvattributes::ForEachMember(
            changed, [&](TMvAttribute a) { runStyle->style->CopyAttribute(a, *FScratch); });
        Realize(*runStyle);
        // The pointer into the vector is used only until the return; the run style itself is held
        // by pointer and survives later growth.
        found = &made.emplace_back(TMvAdjusted{changed, std::move(runStyle)});
    }
    // Undoing just the noted changes makes the scratch equal to base again, so the next call with
    // the same base skips the full copy.
    mvattributes::ForEachMember(changed,
                                [&](TMvAttribute a) { FScratch->CopyAttribute(a, *base.style); });
    FScratchOf = &base;
    return *found->runStyle;
}

int TMvRunStyles::RunEnd(const TMvTextParagraph& paragraph, int offset) {
    // The end is exclusive, and the nearer of the two boundaries counts: a style run ending at 12
    // and an object ending at 8 give 8.
    int end = std::min(paragraph.CharStyles().RunEnd(offset), paragraph.Objects().RunEnd(offset));
    TMvTextObject* object = paragraph.ObjectOfChar(offset);
    const TMvPosition position(const_cast<TMvTextParagraph*>(&paragraph), offset);
    if (object && (object->GetHitFlags(position) & TMvTextObject::hfStylesText)) {
        const int changes = object->StyleChangesAt(position);
        // An answer at or before offset is ignored, as it would stop callers that step from one
        // run end to the next.
        if (changes > offset) {
            end = std::min(end, changes);
        }
    }
    return end;
}
