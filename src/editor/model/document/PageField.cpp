/*
 * Measures and draws the single character of a page number field. Layout does not know the final
 * page, so measuring reserves RoomDigits digits and remembers the width of one; drawing takes the
 * number from the canvas and uses that remembered width to align it. Drawing therefore relies on
 * an earlier measurement.
 */
#include "editor/model/document/PageField.h"

#include "editor/model/document/Paragraph.h"
#include "editor/model/styles/FontDevice.h"

// The names follow the order of Kind: fkPage is 0, fkNumPages is 1.
const TMvEnumInfo& PageFieldKindType() {
    static const TMvEnumInfo type{"TMvPageFieldKind", {"fkPage", "fkNumPages"}};
    return type;
}

namespace {

// The formatting the field's character is drawn in: its paragraph's style with the run's.
void EffectiveStyle(const TMvTextObject& object, const TMvPosition& position,
                    TMvParagraphStyle& style) {
    const auto& paragraph = static_cast<const TMvTextParagraph&>(*position.Paragraph());
    style.AssignAll(*paragraph.Style());
    if (const TMvCharStyle* run = paragraph.CharStyleAt(position.Offset())) {
        run->MergeInto(style);
    }
    // The object adjusts the style last, on top of the paragraph's and the run's values.
    object.AdjustStyle(position, style);
}

}  // namespace

QString TMvPageFieldObject::TextOnPage(int pageNumber, int pageCount) const {
    const int shown = FKind == fkNumPages ? pageCount : pageNumber;
    return shown > 0 ? QString::number(shown) : FResult;
}

// Without a told count a result "12" gives 2 digits, and an empty result still gives 1.
int TMvPageFieldObject::RoomDigits() const {
    return FRoomDigits > 0 ? FRoomDigits : std::max(1, static_cast<int>(FResult.size()));
}

void TMvPageFieldObject::MeasureCharAt(IMvFontDevice& device, const TMvPosition& position,
                                       TMvCharMeasure& measure) {
    // The number changes from page to page after the line is laid out: the line keeps room
    // for the largest.
    TMvParagraphStyle style;
    EffectiveStyle(*this, position, style);
    FDigitWidth = device.CharWidth(style, u'0');
    measure.width = FDigitWidth * RoomDigits();
}

void TMvPageFieldObject::DrawCharAt(IMvCanvas& canvas, const TMvPosition& position, int baseline,
                                    int, int width, const TMvRect& rect) {
    TMvParagraphStyle style;
    EffectiveStyle(*this, position, style);
    const QString text = TextOnPage(canvas.PageNumber(), canvas.PageCount());
    // Within its room the number stands as its paragraph is aligned.
    const int room = width - FDigitWidth * static_cast<int>(text.size());
    // With digits 100 wide and room for three, "7" leaves 200 over: centred it starts 100 from the
    // left edge, right-aligned 200, otherwise at the edge.
    int x = rect.left;
    if (style.Alignment() == paCenter) {
        x += room / 2;
    } else if (style.Alignment() == paRight) {
        x += room;
    }
    canvas.DrawText(style, x, baseline, text);
}

const TMvPropertyList& TMvPageFieldObject::Properties() const {
    static const TMvPropertyList list =
        TMvPropertyList::Of<TMvPageFieldObject>(&TMvTextObject::Properties(), [](auto& p) {
            using O = TMvPageFieldObject;
            p.Enum("FieldKind", PageFieldKindType(), &O::FieldKind, &O::SetFieldKind, fkPage);
            p.String("Result", &O::Result, &O::SetResult, QString());
        });
    return list;
}
