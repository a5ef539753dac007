#include "editor/layout/RunStyles.h"

#include "editor/model/document/Paragraph.h"
#include "editor/model/document/TextObject.h"

std::unique_ptr<TMvRunStyle> TMvRunStyles::Compose(const TMvParagraphStyle& paragraph,
                                                   const TMvCharStyle* run, const QString& face) {
    auto rs = std::make_unique<TMvRunStyle>();
    rs->style = std::make_unique<TMvParagraphStyle>();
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
    rs.smallCaps = style.SmallCaps() && !rs.allCaps;
    if (rs.smallCaps) {
        rs.smallCapsFont = FDevice.SmallCapsFont(style);
    }
}

const TMvRunStyle& TMvRunStyles::Get(const TMvParagraphStyle& paragraph, const TMvCharStyle* run,
                                     const QString& face) {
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
    if (!object || (object->GetHitFlags(position) & TMvTextObject::hfStylesText) == 0) {
        return Get(*paragraph.Style(), run);
    }
    // The object adjusts a copy of the run's composed style, which is composed once.
    auto adjusted = std::make_unique<TMvRunStyle>();
    adjusted->style = std::make_unique<TMvParagraphStyle>();
    adjusted->style->AssignAll(*Get(*paragraph.Style(), run).style);
    object->AdjustStyle(position, *adjusted->style);
    const size_t hash = adjusted->style->FormattingHash();
    const auto [from, to] = FAdjusted.equal_range(hash);
    for (auto it = from; it != to; ++it) {
        if (it->second->style->SameAs(*adjusted->style)) {
            return *it->second;
        }
    }
    Realize(*adjusted);
    return *FAdjusted.emplace(hash, std::move(adjusted))->second;
}

int TMvRunStyles::RunEnd(const TMvTextParagraph& paragraph, int offset) {
    int end = std::min(paragraph.CharStyles().RunEnd(offset), paragraph.Objects().RunEnd(offset));
    TMvTextObject* object = paragraph.ObjectOfChar(offset);
    const TMvPosition position(const_cast<TMvTextParagraph*>(&paragraph), offset);
    if (object && (object->GetHitFlags(position) & TMvTextObject::hfStylesText)) {
        const int changes = object->StyleChangesAt(position);
        if (changes > offset) {
            end = std::min(end, changes);
        }
    }
    return end;
}
