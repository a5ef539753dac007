/*
 * Supplies the type name and value names of the enumerations that style values are published with.
 * Each function builds its description on the first call and returns the same object from then on,
 * so callers may keep its address, as the attribute table does. The names are listed by position,
 * the first standing for 0, so a list and its enum must change together and in the same order.
 */
#include "editor/model/styles/StyleTypes.h"

namespace mvtypes {

// The 58 names run parallel to TMvStyleProperty, from spFontName at 0 to spParaBorderShadowed at
// 57. They differ from the property names in the attribute table by more than the prefix: the last
// one is published there as ParagraphBorderShadowed.
const TMvEnumInfo& StyleProperty() {
    static const TMvEnumInfo type{"TMvStyleProperty",
                                  {"spFontName",
                                   "spHeight",
                                   "spBold",
                                   "spItalic",
                                   "spStriceout",
                                   "spDoubleStriceout",
                                   "spSuperScript",
                                   "spSubScript",
                                   "spShadow",
                                   "spOutline",
                                   "spSmallCaps",
                                   "spAllCaps",
                                   "spHidden",
                                   "spUnderlineStyle",
                                   "spFontColor",
                                   "spBackFontColor",
                                   "spSpacing",
                                   "spShift",
                                   "spLanguage",
                                   "spCharBorderLineStyle",
                                   "spCharBorderWidth",
                                   "spCharBorderColor",
                                   "spCharBorderShadowed",
                                   "spTabs",
                                   "spDefaultTab",
                                   "spAlignment",
                                   "spFirstIndent",
                                   "spLeftIndent",
                                   "spRightIndent",
                                   "spSpaceBefore",
                                   "spSpaceAfter",
                                   "spLineSpacing",
                                   "spLineSpacingMethod",
                                   "spKeepTogether",
                                   "spKeepWithNext",
                                   "spPageBreakBefore",
                                   "spBackColor",
                                   "spLeftBorderLineStyle",
                                   "spLeftBorderWidth",
                                   "spLeftBorderColor",
                                   "spLeftBorderSpace",
                                   "spTopBorderLineStyle",
                                   "spTopBorderWidth",
                                   "spTopBorderColor",
                                   "spTopBorderSpace",
                                   "spRightBorderLineStyle",
                                   "spRightBorderWidth",
                                   "spRightBorderColor",
                                   "spRightBorderSpace",
                                   "spBottomBorderLineStyle",
                                   "spBottomBorderWidth",
                                   "spBottomBorderColor",
                                   "spBottomBorderSpace",
                                   "spBetweenBorderLineStyle",
                                   "spBetweenBorderWidth",
                                   "spBetweenBorderColor",
                                   "spBetweenBorderSpace",
                                   "spParaBorderShadowed"}};
    return type;
}

// Nineteen names for the values 0 to 18 of TMvUnderlineStyle. A name inserted in the middle would
// shift the ones behind it: utWavyHeavy is 11 only because eleven names precede it.
const TMvEnumInfo& UnderlineStyle() {
    static const TMvEnumInfo type{
        "TMvUnderlineStyle",
        {"utNone", "utSingle", "utWords", "utDouble", "utDotted", "utThick", "utDash", "utDotDash",
         "utDotDotDash", "utMisspelled", "utFinded", "utWavyHeavy", "utDottedHeavy", "utDashHeavy",
         "utDotDashHeavy", "utDotDotDashHeavy", "utDashLong", "utDashLongHeavy", "utWavyDouble"}};
    return type;
}

// Twenty-five names for the values 0 to 24 of TMvBorderLineStyle. One description serves the
// character border and the left, top, right, bottom and between borders of a paragraph, so a
// change here reaches all six line style attributes.
const TMvEnumInfo& BorderLineStyle() {
    static const TMvEnumInfo type{"TMvBorderLineStyle",
                                  {"lsNone",
                                   "lsSingle",
                                   "lsDot",
                                   "lsDashSmallGap",
                                   "lsDashLargeGap",
                                   "lsDashDot",
                                   "lsDashDotDot",
                                   "lsDouble",
                                   "lsTriple",
                                   "lsThinThickSmallGap",
                                   "lsThickThinSmallGap",
                                   "lsThinThickThinSmallGap",
                                   "lsThinThickMedGap",
                                   "lsThickThinMedGap",
                                   "lsThinThickThinMedGap",
                                   "lsThinThickLargeGap",
                                   "lsThickThinLargeGap",
                                   "lsThinThickThinLargeGap",
                                   "lsSingleWavy",
                                   "lsDoubleWavy",
                                   "lsDashDotStroked",
                                   "lsEmboss3D",
                                   "lsEngrave3D",
                                   "lsOutset",
                                   "lsInset"}};
    return type;
}

// Position equals the value of TMvParagraphAlign, so paJustify is 3. The Alignment attribute uses
// this type and defaults to paLeft, the first name.
const TMvEnumInfo& ParagraphAlign() {
    static const TMvEnumInfo type{"TMvParagraphAlign",
                                  {"paLeft", "paCenter", "paRight", "paJustify"}};
    return type;
}

// Describes how the separate LineSpacing number is to be read; that number is a float attribute of
// its own, while this one is an enumerated integer defaulting to sbNone.
const TMvEnumInfo& LineSpacingMethod() {
    static const TMvEnumInfo type{"TMvLineSpacingMethod",
                                  {"sbNone", "sbMultiple", "sbExactly", "sbAtLeast"}};
    return type;
}

// Eight names matching TMvFontFamily, 0 to 7. No row of the attribute table refers to this type,
// so a font family is not a style attribute.
const TMvEnumInfo& FontFamily() {
    static const TMvEnumInfo type{"TMvFontFamily",
                                  {"ffDefault", "ffRoman", "ffSwiss", "ffModern", "ffScript",
                                   "ffDecorative", "ffTechnical", "ffBidirectional"}};
    return type;
}

// These names follow the flag attributes spBold to spHidden in the same order, so a position plus
// 2 gives the attribute: fpSmallCaps is 8 and spSmallCaps is 10. The last name starts with fe, not
// fp, and has to be matched exactly as spelled.
const TMvEnumInfo& FontProperties() {
    static const TMvEnumInfo type{
        "TMvFontProperties",
        {"fpBold", "fpItalic", "fpStriceout", "fpDoubleStriceout", "fpSuperScript", "fpSubScript",
         "fpShadow", "fpOutline", "fpSmallCaps", "fpAllCaps", "feHidden"}};
    return type;
}

// The same parallel holds for the paragraph flags with an offset of 33: poKeepTogether is 0 and
// spKeepTogether 33, poPageBreakBefore is 2 and spPageBreakBefore 35.
const TMvEnumInfo& ParagraphProperties() {
    static const TMvEnumInfo type{"TMvParagraphProperties",
                                  {"poKeepTogether", "poKeepWithNext", "poPageBreakBefore"}};
    return type;
}

// A single name at position 0. Character and paragraph borders each have their own shadow flag
// among the attributes, spCharBorderShadowed and spParaBorderShadowed.
const TMvEnumInfo& BorderEffects() {
    static const TMvEnumInfo type{"TMvBorderEffects", {"beShadowed"}};
    return type;
}

}  // namespace mvtypes
