#pragma once

#include "editor/model/document/TextObject.h"

// A field that shows the number of the page it is drawn on (PAGE) or the number of pages
// (NUMPAGES), as word processors' headers and footers have them. It owns one placeholder
// character, measured as wide as the digits of the largest number it may show, and drawn with
// the number of the page being drawn; the result read with it is kept and written again.
class TMvPageFieldObject : public TMvTextObject {
    TMV_CLASS(TMvPageFieldObject)
public:
    enum Kind : int { fkPage, fkNumPages };

    TMvPageFieldObject() = default;
    TMvPageFieldObject(TMvReader& reader, TMvStreamable* owner) : TMvTextObject(reader, owner) {}

    Kind FieldKind() const { return FKind; }
    void SetFieldKind(Kind kind) { FKind = kind; }
    // The field's text as last computed (by the word processor that wrote it).
    QString Result() const { return FResult; }
    void SetResult(const QString& v) { FResult = v; }
    // The word of the field's instruction: "PAGE" or "NUMPAGES".
    QByteArray Instruction() const { return FKind == fkNumPages ? "NUMPAGES" : "PAGE"; }
    // How many digits its character is measured for: those of the number of pages, which layout
    // tells; until then those of the result (one at least).
    int RoomDigits() const;
    void SetRoomDigits(int digits) { FRoomDigits = digits; }
    // The text shown on a page (numbers from 1; 0: not on a page, the result).
    QString TextOnPage(int pageNumber, int pageCount) const;

    bool IsAtomic() const override { return true; }
    int GetHitFlags(const TMvPosition&) const override { return hfDrawsChar | hfMeasuresChar; }
    void MeasureCharAt(IMvFontDevice& device, const TMvPosition& position,
                       TMvCharMeasure& measure) override;
    void DrawCharAt(IMvCanvas& canvas, const TMvPosition& position, int baseline, int lineHeight,
                    int width, const TMvRect& rect) override;

    const TMvPropertyList& Properties() const override;

private:
    Kind FKind = fkPage;
    QString FResult;
    int FDigitWidth = 0;  // as last measured
    int FRoomDigits = 0;  // 0: none told
};

const TMvEnumInfo& PageFieldKindType();
