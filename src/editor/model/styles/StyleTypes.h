/*
 * Defines the numbering that the style code shares: attribute indices, the enumerated values some
 * attributes take, and two special colours. The indices address rows of the attribute table and
 * members of attribute sets, and the enum values are positions in the name lists returned by the
 * mvtypes functions. Reordering or inserting a value therefore means changing the matching table
 * or list as well.
 */
#pragma once

#include <QString>

#include "editor/model/streaming/ValueStream.h"

// The style attributes by index; TMvCharStyle uses 0-22, TMvParagraphStyle 0-57.
enum TMvStyleProperty : int {
    spFontName,
    spHeight,
    spBold,
    spItalic,
    spStriceout,
    spDoubleStriceout,
    spSuperScript,
    spSubScript,
    spShadow,
    spOutline,
    spSmallCaps,
    spAllCaps,
    spHidden,
    spUnderlineStyle,
    spFontColor,
    spBackFontColor,
    spSpacing,
    spShift,
    spLanguage,
    spCharBorderLineStyle,
    spCharBorderWidth,
    spCharBorderColor,
    spCharBorderShadowed,
    // Paragraph-only attributes start here, at 23. A new character attribute has to go before this
    // line, and both counts below must grow with it.
    spTabs,
    spDefaultTab,
    spAlignment,
    spFirstIndent,
    spLeftIndent,
    spRightIndent,
    spSpaceBefore,
    spSpaceAfter,
    spLineSpacing,
    spLineSpacingMethod,
    spKeepTogether,
    spKeepWithNext,
    spPageBreakBefore,
    spBackColor,
    spLeftBorderLineStyle,
    spLeftBorderWidth,
    spLeftBorderColor,
    spLeftBorderSpace,
    spTopBorderLineStyle,
    spTopBorderWidth,
    spTopBorderColor,
    spTopBorderSpace,
    spRightBorderLineStyle,
    spRightBorderWidth,
    spRightBorderColor,
    spRightBorderSpace,
    spBottomBorderLineStyle,
    spBottomBorderWidth,
    spBottomBorderColor,
    spBottomBorderSpace,
    spBetweenBorderLineStyle,
    spBetweenBorderWidth,
    spBetweenBorderColor,
    // Has an index of its own but keeps its value in the slot of spBottomBorderSpace, so the two
    // cannot differ.
    spBetweenBorderSpace,
    spParaBorderShadowed,
};
using TMvAttribute = int;

// One more than spCharBorderShadowed, which is 22.
inline constexpr int CharAttributeCount = 23;
// One more than spParaBorderShadowed, which is 57; it also sizes the attribute table.
inline constexpr int ParagraphAttributeCount = 58;

enum TMvUnderlineStyle : int {
    utNone,
    utSingle,
    utWords,
    utDouble,
    utDotted,
    utThick,
    utDash,
    utDotDash,
    utDotDotDash,
    utMisspelled,
    utFinded,
    utWavyHeavy,
    utDottedHeavy,
    utDashHeavy,
    utDotDashHeavy,
    utDotDotDashHeavy,
    utDashLong,
    utDashLongHeavy,
    utWavyDouble,
};
enum TMvBorderLineStyle : int {
    lsNone,
    lsSingle,
    lsDot,
    lsDashSmallGap,
    lsDashLargeGap,
    lsDashDot,
    lsDashDotDot,
    lsDouble,
    lsTriple,
    lsThinThickSmallGap,
    lsThickThinSmallGap,
    lsThinThickThinSmallGap,
    lsThinThickMedGap,
    lsThickThinMedGap,
    lsThinThickThinMedGap,
    lsThinThickLargeGap,
    lsThickThinLargeGap,
    lsThinThickThinLargeGap,
    lsSingleWavy,
    lsDoubleWavy,
    lsDashDotStroked,
    lsEmboss3D,
    lsEngrave3D,
    lsOutset,
    lsInset,
};
enum TMvParagraphAlign : int { paLeft, paCenter, paRight, paJustify };
enum TMvLineSpacingMethod : int { sbNone, sbMultiple, sbExactly, sbAtLeast };
enum TMvFontFamily : int {
    ffDefault,
    ffRoman,
    ffSwiss,
    ffModern,
    ffScript,
    ffDecorative,
    ffTechnical,
    ffBidirectional,
};

// Colour values: automatic (the default colour) and none (nothing is painted).
inline constexpr qint32 clAutomatic = 0x20000000;
// One less than clAutomatic. Both lie above 0xFFFFFF, so neither can be mistaken for a 24-bit
// colour.
inline constexpr qint32 clNone = 0x1FFFFFFF;

namespace mvtypes {
const TMvEnumInfo& StyleProperty();
const TMvEnumInfo& UnderlineStyle();
const TMvEnumInfo& BorderLineStyle();
const TMvEnumInfo& ParagraphAlign();
const TMvEnumInfo& LineSpacingMethod();
const TMvEnumInfo& FontFamily();
const TMvEnumInfo& FontProperties();
const TMvEnumInfo& ParagraphProperties();
const TMvEnumInfo& BorderEffects();
}  // namespace mvtypes
