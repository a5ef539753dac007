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

const TMvRunStyle& TMvRunStyles::Get(const TMvParagraphStyle& paragraph, const TMvCharStyle* run,
                                     const QString& face) {
    auto& slot = FStyles[{&paragraph, run, face}];
    if (!slot) {
        slot = Compose(paragraph, run, face);
        slot->font = FDevice.Font(*slot->style);
        slot->metrics = slot->font->FontMetrics();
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
    FAdjusted = Compose(*paragraph.Style(), run, {});
    object->AdjustStyle(position, *FAdjusted->style);
    FAdjusted->font = FDevice.Font(*FAdjusted->style);
    FAdjusted->metrics = FAdjusted->font->FontMetrics();
    return *FAdjusted;
}
