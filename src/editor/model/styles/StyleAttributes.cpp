/*
 * Builds the table that describes the style attributes and gives the text defaults. The helper
 * functions each make one kind of row, BuildTable lines the rows up with TMvStyleProperty and then
 * assigns the value slots, and Table keeps the single finished copy. A row is found by position
 * alone, so its place in the list is what ties it to its attribute.
 */
#include "editor/model/styles/StyleAttributes.h"

#include <array>

namespace mvattributes {

namespace {

using K = TMvAttributeInfo::Kind;

// A text row has no default of its own; DefaultString supplies it.
TMvAttributeInfo Str(const char* name) {
    return {name, K::String, 0, nullptr, -1, -1};
}
// With a type given, def is a value of that enumeration, such as utNone; without one it is a plain
// number or colour.
TMvAttributeInfo Int(const char* name, qint32 def = 0, const TMvEnumInfo* type = nullptr) {
    return {name, K::Int32, def, type, -1, -1};
}
// Exclusive flags name each other, so the rule works both ways: spSmallCaps switches off spAllCaps
// and the reverse.
TMvAttributeInfo Flag(const char* name, TMvAttribute switchesOff = -1) {
    return {name, K::Flag, 0, nullptr, switchesOff, -1};
}

// Rows must follow the order of TMvStyleProperty. A row too few still compiles and leaves a zeroed
// last row with a null name; a swapped pair gives two attributes each other's description.
std::array<TMvAttributeInfo, ParagraphAttributeCount> BuildTable() {
    const TMvEnumInfo* underline = &mvtypes::UnderlineStyle();
    const TMvEnumInfo* line = &mvtypes::BorderLineStyle();
    std::array<TMvAttributeInfo, ParagraphAttributeCount> t{
        Str("FontName"),
        Int("Height", 10),
        Flag("Bold"),
        Flag("Italic"),
        Flag("Striceout", spDoubleStriceout),
        Flag("DoubleStriceout", spStriceout),
        Flag("SuperScript", spSubScript),
        Flag("SubScript", spSuperScript),
        Flag("Shadow"),
        Flag("Outline"),
        Flag("SmallCaps", spAllCaps),
        Flag("AllCaps", spSmallCaps),
        Flag("Hidden"),
        Int("UnderlineStyle", utNone, underline),
        Int("FontColor", clAutomatic),
        Int("BackFontColor", clNone),
        Int("Spacing"),
        Int("Shift"),
        Int("Language"),
        Int("CharBorderLineStyle", lsNone, line),
        Int("CharBorderWidth"),
        Int("CharBorderColor", clAutomatic),
        Flag("CharBorderShadowed"),
        Str(""),
        Int("DefaultTab", 720),
        Int("Alignment", paLeft, &mvtypes::ParagraphAlign()),
        Int("FirstIndent"),
        Int("LeftIndent"),
        Int("RightIndent"),
        Int("SpaceBefore"),
        Int("SpaceAfter"),
        {"LineSpacing", K::Float, 0, nullptr, -1, -1},
        Int("LineSpacingMethod", sbNone, &mvtypes::LineSpacingMethod()),
        Flag("KeepTogether"),
        Flag("KeepWithNext"),
        Flag("PageBreakBefore"),
        Int("BackColor", clNone),
        Int("LeftBorderLineStyle", lsNone, line),
        Int("LeftBorderWidth"),
        Int("LeftBorderColor"),
        Int("LeftBorderSpace"),
        Int("TopBorderLineStyle", lsNone, line),
        Int("TopBorderWidth"),
        Int("TopBorderColor"),
        Int("TopBorderSpace"),
        Int("RightBorderLineStyle", lsNone, line),
        Int("RightBorderWidth"),
        Int("RightBorderColor"),
        Int("RightBorderSpace"),
        Int("BottomBorderLineStyle", lsNone, line),
        Int("BottomBorderWidth"),
        Int("BottomBorderColor"),
        Int("BottomBorderSpace"),
        Int("BetweenBorderLineStyle", lsNone, line),
        Int("BetweenBorderWidth"),
        Int("BetweenBorderColor"),
        Int("BetweenBorderSpace"),
        Flag("ParagraphBorderShadowed"),
    };
    for (int i = 0; i < ParagraphAttributeCount; ++i) {
        t[static_cast<size_t>(i)].storage = i;
    }
    // This runs after the loop, which would otherwise reset the slot to 56. Attributes 52 and 56
    // then both use slot 52, and slot 56 stays unused.
    t[spBetweenBorderSpace].storage = spBottomBorderSpace;
    return t;
}

}  // namespace

const std::array<TMvAttributeInfo, ParagraphAttributeCount>& Table() {
    // Built on the first call and kept, so the reference that Info caches stays valid.
    static const auto table = BuildTable();
    return table;
}

QString DefaultString(TMvAttribute attribute) {
    return attribute == spFontName ? QStringLiteral("Times New Roman") : QString();
}

}  // namespace mvattributes
