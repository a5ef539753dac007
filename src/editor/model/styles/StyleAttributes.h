#pragma once

#include <array>
#include <bit>

#include "editor/model/styles/StyleTypes.h"

// One row of the attribute table: the kind of value, its published property, its default and
// the attribute it switches off when set to true.
struct TMvAttributeInfo {
    enum Kind { String, Int32, Flag, Float };

    const char* property;  // published name ("" for the tab string, streamed on its own)
    Kind kind;
    qint32 defaultValue;          // Int32 and Flag (0/1); Float holds the bits of a float
    const TMvEnumInfo* enumType;  // the enumeration an Int32 attribute is published as
    TMvAttribute switchesOff;     // -1 for none
    TMvAttribute storage;         // the value slot (BetweenBorderSpace shares BottomBorderSpace's)
};

namespace mvattributes {

// Every attribute's description, by attribute.
const std::array<TMvAttributeInfo, ParagraphAttributeCount>& Table();
// Inline: styles look attributes up for every value they compare, copy or store.
inline const TMvAttributeInfo& Info(TMvAttribute attribute) {
    static const auto& table = Table();
    return table[static_cast<size_t>(attribute)];
}
// The default of the text attributes: the font name and the (empty) tab string.
QString DefaultString(TMvAttribute attribute);

// Calls visit for every member of the set, in ascending order. Styles walk the attributes they
// define this way rather than testing all of them: most styles define few.
// The set is taken a 64-bit word at a time, its members by their lowest set bit.
template <class Visit>
void ForEachMember(const TMvSet& set, Visit visit) {
    constexpr size_t WordBits = 64;
    const TMvSet wordMask(~0ULL);
    TMvSet rest = set;
    for (size_t first = 0; first < set.size() && rest.any(); first += WordBits) {
        for (quint64 word = (rest & wordMask).to_ullong(); word != 0; word &= word - 1) {
            visit(static_cast<TMvAttribute>(first + static_cast<size_t>(std::countr_zero(word))));
        }
        rest >>= WordBits;
    }
}

}  // namespace mvattributes
