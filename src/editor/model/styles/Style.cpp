/*
 * Keeps a text style as an array of 32-bit slots plus two strings, with one bit set for the
 * attributes that are defined and another for those the style defines itself rather than inherits.
 * The setters run a hook, write the value, mark both sets and announce the change; between
 * BeginStyleUpdate and EndStyleUpdate the announcements are gathered into one. ApplyBasedOn fills
 * what a style lacks from its parent, while comparing, merging and hashing go by the defined sets.
 * Streaming reads attributes through the same setters, on top of a table of defaults, and restores
 * the two sets separately.
 */
#include "editor/model/styles/Style.h"

#include <QHashFunctions>
#include <bit>
#include <typeinfo>

#include "editor/model/styles/BuiltinStyles.h"
#include "editor/model/styles/FontDevice.h"
#include "editor/model/styles/StyleList.h"

namespace {

const TMvAttributeInfo& Info(TMvAttribute a) {
    return mvattributes::Info(a);
}

// The set of the first count attributes; made once per count, as every copy and comparison of
// styles asks for it.
TMvSet FirstBits(int count) {
    // Entry n is entry n - 1 with bit n - 1 added, so entry 0 is empty and entry 3 holds
    // attributes 0, 1 and 2.
    static const auto sets = [] {
        std::array<TMvSet, ParagraphAttributeCount + 1> made{};
        for (int n = 1; n <= ParagraphAttributeCount; ++n) {
            made[static_cast<size_t>(n)] = made[static_cast<size_t>(n - 1)];
            made[static_cast<size_t>(n)].set(static_cast<size_t>(n - 1));
        }
        return made;
    }();
    return sets[static_cast<size_t>(std::clamp(count, 0, ParagraphAttributeCount))];
}

// The values of a new style: every attribute's default, Height 12.
const std::array<qint32, ParagraphAttributeCount>& NewStyleValues() {
    static const auto values = [] {
        std::array<qint32, ParagraphAttributeCount> made{};
        for (int a = 0; a < ParagraphAttributeCount; ++a) {
            // Values sit at the attribute's storage slot, which need not be its number; code that
            // touches the array has to go through storage.
            made[static_cast<size_t>(Info(a).storage)] = Info(a).defaultValue;
        }
        made[spHeight] = 12;
        return made;
    }();
    return values;
}

}  // namespace

TMvCustomStyle::TMvCustomStyle()
    : FValues(NewStyleValues()),  // a new style reads Height 12 without defining it
      FFontName(mvattributes::DefaultString(spFontName)) {}

// What a new or reset attribute reads. It can differ from TableDefault, which is the value
// streaming leaves out.
qint32 TMvCustomStyle::DefaultOf(TMvAttribute a) const {
    return a == spHeight ? 12 : Info(a).defaultValue;
}

qint32 TMvCustomStyle::TableDefault(TMvAttribute a) const {
    return DefaultOf(a);
}

TMvSet TMvCustomStyle::AllAttributes() const {
    return FirstBits(AttributeCount());
}

TMvCustomStyleList* TMvCustomStyle::StyleList() const {
    return static_cast<TMvCustomStyleList*>(List());
}

void TMvCustomStyle::SetStyleName(const QString& name) {
    FStyleName = name;
}

// Streams carry the internal name, and SetStyleCode turns it back into the display name; a name
// outside the built-in table passes through both unchanged.
QString TMvCustomStyle::StyleCode() const {
    return mvbuiltin::InternalName(FStyleName);
}

void TMvCustomStyle::SetStyleCode(const QString& code) {
    SetStyleName(mvbuiltin::DisplayName(code));
}

// ---- attribute values ----

QString TMvCustomStyle::GetString(TMvAttribute a) const {
    if (a == spFontName) {
        return FFontName;
    }
    return a == spTabs ? FTabs : QString();
}

// The bound is the paragraph count for both classes, so a character style asked for a paragraph
// attribute answers with what its slot holds, not with 0. StoreValue is stricter and refuses
// attributes beyond the class.
qint32 TMvCustomStyle::GetInt(TMvAttribute a) const {
    if (a < 0 || a >= ParagraphAttributeCount) {
        return 0;
    }
    return FValues[static_cast<size_t>(Info(a).storage)];
}

float TMvCustomStyle::GetFloat(TMvAttribute a) const {
    // The slot holds the float's bit pattern, so it is reinterpreted, not converted as a number.
    return std::bit_cast<float>(GetInt(a));
}

// The common path of all setters. A non-null text selects one of the two strings and value is then
// ignored; otherwise value goes into the attribute's slot.
void TMvCustomStyle::StoreValue(TMvAttribute a, qint32 value, const QString* text) {
    if (a < 0 || a >= AttributeCount()) {
        return;  // not an attribute of this class
    }
    // Both hooks run before anything is written, so an exception from them leaves the attribute
    // and its marks as they were.
    BeforeAttributeChange(a);
    if (OnBeforeChange) {
        OnBeforeChange(*this);
    }
    bool changed = false;
    if (text) {
        QString& slot = a == spFontName ? FFontName : FTabs;
        changed = slot != *text;
        slot = *text;
    } else {
        qint32& slot = FValues[static_cast<size_t>(Info(a).storage)];
        changed = slot != value;
        slot = value;
    }
    // Has to be worked out before the bits are set below. Setting an inherited or undefined
    // attribute to the value it already shows still counts as a change, because the style now
    // defines it itself.
    const bool newlyDefined = !IsOwnDefined(a) || !IsDefined(a);
    FOwnDefined.set(static_cast<size_t>(a));
    FDefined.set(static_cast<size_t>(a));
    const TMvAttribute partner = Info(a).switchesOff;
    // Turning a flag on turns its partner off. The nested call arrives with value 0, so it goes no
    // deeper. Outside an update the partner is announced first and this attribute second, as two
    // separate changes.
    if (Info(a).kind == TMvAttributeInfo::Flag && value != 0 && partner >= 0 && GetFlag(partner)) {
        SetFlag(partner, false);
    }
    Announce(a, changed || newlyDefined);
}

void TMvCustomStyle::SetString(TMvAttribute a, const QString& value) {
    if (a >= 0 && a < ParagraphAttributeCount && Info(a).kind == TMvAttributeInfo::String) {
        StoreValue(a, 0, &value);
    }
}

// Brings the value into its stored form before it is compared and kept: Height 500 becomes 360 and
// Height 0 becomes 1, while a language keeps its low 16 bits.
void TMvCustomStyle::SetInt(TMvAttribute a, qint32 value) {
    if (a == spHeight) {
        value = std::clamp(value, 1, 360);
    } else if (a == spLanguage) {
        value = static_cast<quint16>(value);
    }
    // Flags are stored as 0 or 1 so that two flags that are on compare equal by slot.
    if (a >= 0 && a < ParagraphAttributeCount && Info(a).kind == TMvAttributeInfo::Flag) {
        value = value != 0 ? 1 : 0;
    }
    StoreValue(a, value, nullptr);
}

void TMvCustomStyle::SetFlag(TMvAttribute a, bool value) {
    SetInt(a, value ? 1 : 0);
}

void TMvCustomStyle::SetFloat(TMvAttribute a, float value) {
    StoreValue(a, std::bit_cast<qint32>(value), nullptr);
}

// A value equal to the table default is left out, because the reading constructor starts from that
// table. A paragraph style that defines Height 10 thus writes no Height, but one with Height 12
// does.
bool TMvCustomStyle::IsAttributeStored(TMvAttribute a) const {
    if (!IsOwnDefined(a)) {
        return false;
    }
    if (Info(a).kind == TMvAttributeInfo::String) {
        return GetString(a) != mvattributes::DefaultString(a);
    }
    return GetInt(a) != TableDefault(a);
}

// Starts from a new style's values, so slots beyond this class's attributes are filled too.
// TableDefault is virtual: called from a constructor, this uses the table of the class under
// construction.
std::array<qint32, ParagraphAttributeCount> TMvCustomStyle::TableValues() const {
    std::array<qint32, ParagraphAttributeCount> values = NewStyleValues();
    for (int a = 0, count = AttributeCount(); a < count; ++a) {
        if (Info(a).kind != TMvAttributeInfo::String) {
            values[static_cast<size_t>(Info(a).storage)] = TableDefault(a);
        }
    }
    return values;
}

void TMvCustomStyle::TakeTableValues(const std::array<qint32, ParagraphAttributeCount>& values) {
    FValues = values;
}

// Puts back the default of a new style and clears both marks, so Height returns to 12 in a
// paragraph style as well. The parent's value is not fetched here; that is the work of
// ApplyBasedOn.
void TMvCustomStyle::ResetAttribute(TMvAttribute a) {
    if (a < 0 || a >= AttributeCount()) {
        return;
    }
    // Taken before the marks are cleared: losing a mark is a change even where the value already
    // equals the default.
    bool changed = IsDefined(a) || IsOwnDefined(a);
    if (Info(a).kind == TMvAttributeInfo::String) {
        QString& slot = a == spFontName ? FFontName : FTabs;
        changed |= slot != mvattributes::DefaultString(a);
        slot = mvattributes::DefaultString(a);
    } else {
        qint32& slot = FValues[static_cast<size_t>(Info(a).storage)];
        changed |= slot != DefaultOf(a);
        slot = DefaultOf(a);
    }
    FOwnDefined.reset(static_cast<size_t>(a));
    FDefined.reset(static_cast<size_t>(a));
    Announce(a, changed);
}

// AttributeChanged runs at once, even inside an update, so cached metrics cannot go stale
// meanwhile. The wider notices, to Changed, OnChange and the list, wait for the outermost
// EndStyleUpdate if an update is open.
void TMvCustomStyle::Announce(TMvAttribute a, bool changed) {
    if (!changed) {
        return;
    }
    AttributeChanged(a);
    if (FUpdateCount > 0) {
        FChanged.set(static_cast<size_t>(a));
        return;
    }
    FChanged.reset();
    Changed();
    if (OnChange) {
        OnChange(*this);
    }
    if (TMvCustomStyleList* list = StyleList()) {
        list->StyleChanged(*this);
    }
}

void TMvCustomStyle::BeginStyleUpdate() {
    ++FUpdateCount;
}

// Updates nest: after two Begins the first End just lowers the count to 1, and the second sends
// one notice for all the gathered changes. An End without a Begin is ignored, and so is an update
// in which nothing changed.
void TMvCustomStyle::EndStyleUpdate() {
    if (FUpdateCount == 0 || --FUpdateCount > 0 || FChanged.none()) {
        return;
    }
    FChanged.reset();
    Changed();
    if (OnChange) {
        OnChange(*this);
    }
    if (TMvCustomStyleList* list = StyleList()) {
        list->StyleChanged(*this);
    }
}

// Returns a reference to spare a copy. Anything other than spFontName yields the tabs, so callers
// must check that the attribute is a string first.
const QString& TMvCustomStyle::StringValue(TMvAttribute a) const {
    return a == spFontName ? FFontName : FTabs;
}

bool TMvCustomStyle::ValueEquals(TMvAttribute a, const TMvCustomStyle& other) const {
    // Equality alone is cheaper than the order: strings of different lengths differ at once.
    const TMvAttributeInfo& info = Info(a);
    if (info.kind == TMvAttributeInfo::String) {
        return StringValue(a) == other.StringValue(a);
    }
    const auto slot = static_cast<size_t>(info.storage);
    return FValues[slot] == other.FValues[slot];
}

int TMvCustomStyle::CompareValue(TMvAttribute a, const TMvCustomStyle& other) const {
    const TMvAttributeInfo& info = Info(a);
    if (info.kind == TMvAttributeInfo::String) {
        const int c = StringValue(a).compare(other.StringValue(a), Qt::CaseSensitive);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    const auto slot = static_cast<size_t>(info.storage);
    const qint32 x = FValues[slot];
    const qint32 y = other.FValues[slot];
    return x < y ? -1 : x > y ? 1 : 0;
}

// A bare copy of the value: no hook, no marks, no notice. The caller has to see to those, and to
// both styles having the attribute.
void TMvCustomStyle::CopyValue(TMvAttribute a, const TMvCustomStyle& source) {
    const TMvAttributeInfo& info = Info(a);
    if (info.kind == TMvAttributeInfo::String) {
        (a == spFontName ? FFontName : FTabs) = source.StringValue(a);
    } else {
        const auto slot = static_cast<size_t>(info.storage);
        FValues[slot] = source.FValues[slot];
    }
}

// ---- combining styles ----

bool TMvCustomStyle::Related(const TMvCustomStyle& other) const {
    // Both kit classes derive from the character style, so every pair is related; a class
    // outside the two would not be.
    return dynamic_cast<const TMvCharStyle*>(this) && dynamic_cast<const TMvCharStyle*>(&other);
}

// Takes over values and marks but not the name, the base or the use count. Values that are already
// equal are skipped, so copying an identical style sends no notice.
void TMvCustomStyle::CopyFrom(const TMvCustomStyle& source) {
    if (&source == this) {
        return;
    }
    BeginStyleUpdate();
    // Between the two classes, only attributes both have are copied. A paragraph style copying a
    // character style keeps the values in its paragraph slots, but their defined marks go.
    const int common = std::min(AttributeCount(), source.AttributeCount());
    for (int a = 0; a < common; ++a) {
        if (!ValueEquals(a, source)) {
            CopyValue(a, source);
            AttributeChanged(a);
            FChanged.set(static_cast<size_t>(a));
        }
    }
    const TMvSet mask = AllAttributes();
    // Marks may differ where all values agree, for instance when a default is defined in one style
    // only. Bit 0 then merely makes the set non-empty so that EndStyleUpdate sends its notice; it
    // does not mean that attribute 0 changed.
    if ((FOwnDefined ^ (source.FOwnDefined & mask)).any() ||
        (FDefined ^ (source.FDefined & mask)).any()) {
        FChanged.set(0);
    }
    FOwnDefined = source.FOwnDefined & mask;
    FDefined = source.FDefined & mask;
    EndStyleUpdate();
}

// Unlike CopyFrom, this takes the whole value array, slots beyond the class included, and reports
// every attribute as changed without comparing.
void TMvCustomStyle::AssignAll(const TMvCustomStyle& source) {
    if (&source == this) {
        return;
    }
    BeginStyleUpdate();
    FValues = source.FValues;
    FFontName = source.FFontName;
    FTabs = source.FTabs;
    FOwnDefined = source.FOwnDefined & AllAttributes();
    FDefined = source.FDefined & AllAttributes();
    for (int a = 0, count = AttributeCount(); a < count; ++a) {
        AttributeChanged(a);
        FChanged.set(static_cast<size_t>(a));
    }
    EndStyleUpdate();
}

// Lays this style's own definitions over the target; inherited ones are left out. Going through
// the target's setters keeps its hooks and flag partners working, and a flag defined as off also
// switches the target's flag off.
void TMvCustomStyle::MergeInto(TMvCustomStyle& target) const {
    target.BeginStyleUpdate();
    const int common = std::min(AttributeCount(), target.AttributeCount());
    mvattributes::ForEachMember(FOwnDefined & FirstBits(common), [&](TMvAttribute a) {
        switch (Info(a).kind) {
            case TMvAttributeInfo::String:
                target.SetString(a, GetString(a));
                break;
            case TMvAttributeInfo::Float:
                target.SetFloat(a, GetFloat(a));
                break;
            default:
                target.SetInt(a, GetInt(a));
        }
    });
    target.EndStyleUpdate();
}

// Leaves defined only what both styles agree on, as for a selection of mixed text: if this style
// is bold and the other is not, bold becomes undefined. The other's value counts whether or not it
// defines the attribute.
void TMvCustomStyle::KeepCommon(const TMvCustomStyle& other) {
    BeginStyleUpdate();
    // The walk goes over a temporary set, so ResetAttribute may clear bits of FDefined meanwhile.
    mvattributes::ForEachMember(FDefined & AllAttributes(), [&](TMvAttribute a) {
        if (a >= other.AttributeCount() || !ValueEquals(a, other)) {
            ResetAttribute(a);
        }
    });
    EndStyleUpdate();
}

// Reduces the style to its difference from base. Attributes that base's class lacks stay defined.
void TMvCustomStyle::RemoveEqual(const TMvCustomStyle& base) {
    BeginStyleUpdate();
    const int common = std::min(AttributeCount(), base.AttributeCount());
    mvattributes::ForEachMember(FDefined & FirstBits(common), [&](TMvAttribute a) {
        if (ValueEquals(a, base)) {
            ResetAttribute(a);
        }
    });
    EndStyleUpdate();
}

// Compares formatting only: name, base and use count play no part.
bool TMvCustomStyle::SameAs(const TMvCustomStyle& other) const {
    // The same class: the type, which says what the class name says without making it.
    if (typeid(*this) != typeid(other) || FDefined != other.FDefined ||
        FOwnDefined != other.FOwnDefined) {
        return false;
    }
    bool same = true;
    // Undefined attributes are passed over, since their slots may hold differing leftovers.
    mvattributes::ForEachMember(FDefined & AllAttributes(),
                                [&](TMvAttribute a) { same = same && ValueEquals(a, other); });
    return same;
}

bool TMvCustomStyle::SameAttribute(TMvAttribute a, const TMvCustomStyle& other) const {
    const auto bit = static_cast<size_t>(a);
    return FDefined.test(bit) == other.FDefined.test(bit) &&
           FOwnDefined.test(bit) == other.FOwnDefined.test(bit) && ValueEquals(a, other);
}

// Carries over the undefined state too, which the setters cannot do: copying an attribute the
// source leaves undefined clears both marks here. Values are taken as they are, without clamping
// or switching off a partner flag.
void TMvCustomStyle::CopyAttribute(TMvAttribute a, const TMvCustomStyle& source) {
    if (a < 0 || a >= std::min(AttributeCount(), source.AttributeCount())) {
        return;
    }
    BeforeAttributeChange(a);
    if (OnBeforeChange) {
        OnBeforeChange(*this);
    }
    // Must come before the copy, after which the two would look the same.
    const bool changed = !SameAttribute(a, source);
    CopyValue(a, source);
    const auto bit = static_cast<size_t>(a);
    FDefined.set(bit, source.FDefined.test(bit));
    FOwnDefined.set(bit, source.FOwnDefined.test(bit));
    Announce(a, changed);
}

// Hashes nothing that SameAs does not also compare, so styles equal by SameAs hash alike. The
// own-defined marks are left out, which can cost a collision but not a wrong match.
size_t TMvCustomStyle::FormattingHash() const {
    // The defined set and the defined values, mixed cheaply: this runs for every text run read.
    size_t hash = std::hash<TMvSet>()(FDefined) + static_cast<size_t>(ClassRank());
    mvattributes::ForEachMember(FDefined & AllAttributes(), [&](TMvAttribute a) {
        const TMvAttributeInfo& info = Info(a);
        const size_t value = info.kind == TMvAttributeInfo::String
                                 ? qHash(StringValue(a))
                                 : static_cast<quint32>(FValues[static_cast<size_t>(info.storage)]);
        hash = hash * 31 + value;
    });
    return hash;
}

// Orders by class, then base, then formatting. With the classes settled first, both sides have the
// same attributes in the last step.
int TMvCustomStyle::Compare(const TMvArrayItem& item) const {
    const auto& other = static_cast<const TMvCustomStyle&>(item);
    if (ClassRank() != other.ClassRank()) {
        return ClassRank() < other.ClassRank() ? -1 : 1;
    }
    // Bases are compared by their place in the list; styles without one count as -1 and sort
    // first.
    const int myBase = FBasedOn ? FBasedOn->Index() : -1;
    const int otherBase = other.FBasedOn ? other.FBasedOn->Index() : -1;
    if (myBase != otherBase) {
        return myBase < otherBase ? -1 : 1;
    }
    // Attribute by attribute: the first one defined by only one of the two decides (the one
    // that defines it sorts first), or before it the first defined value that differs.
    const TMvSet all = AllAttributes();
    const TMvSet differing = (FDefined ^ other.FDefined) & all;
    // Yields the size of the set when no bit is found; every defined attribute then lies below it
    // and is compared.
    const size_t firstDiffering = differing._Find_first();
    int result = 0;
    mvattributes::ForEachMember(FDefined & all, [&](TMvAttribute a) {
        // Suppose one style defines attributes 0 and 3 and the other 0 and 5. The first differing
        // bit is 3, so the values of 0 are compared; if they are equal, the style that defines 3
        // sorts first. Keeping the first non-zero result relies on members being visited in
        // ascending order.
        if (result == 0 && static_cast<size_t>(a) < firstDiffering) {
            result = CompareValue(a, other);
        }
    });
    if (result != 0 || firstDiffering >= differing.size()) {
        return result;
    }
    return IsDefined(static_cast<TMvAttribute>(firstDiffering)) ? -1 : 1;
}

// ---- inheritance and use ----

void TMvCustomStyle::SetBasedOn(TMvCustomStyle* parent) {
    // Linking may throw, and does so before FBasedOn is touched, so a refused parent leaves the
    // style as it was.
    LinkBasedOn(parent);
    ApplyBasedOn();
    Changed();
}

void TMvCustomStyle::LinkBasedOn(TMvCustomStyle* parent) {
    if (parent) {
        if (!Related(*parent)) {
            throw EParentTypeIsDiffer();
        }
        // Walks up from the new parent to catch cycles. If B is based on A, basing A on B visits
        // B, then A itself, and throws. Without this check, such walks would not end.
        for (const TMvCustomStyle* p = parent; p; p = p->FBasedOn) {
            if (p == this) {
                throw EParentTypeIsDiffer();  // a style cannot inherit from itself
            }
        }
    }
    FBasedOn = parent;
}

// Looks one level up, at what the parent has defined or inherited so far, so in a chain the parent
// must have been applied before its children.
void TMvCustomStyle::ApplyBasedOn() {
    if (!FBasedOn) {
        FDefined = FOwnDefined;
        return;
    }
    const int common = std::min(AttributeCount(), FBasedOn->AttributeCount());
    // The style's own definitions win. If the parent defines 0 and 5 and this style itself defines
    // 5, only 0 is copied; afterwards 0 and 5 are defined and 5 alone is its own.
    mvattributes::ForEachMember(FBasedOn->FDefined & ~FOwnDefined & FirstBits(common),
                                [&](TMvAttribute a) {
                                    CopyValue(a, *FBasedOn);
                                    AttributeChanged(a);
                                });
    FDefined = (FBasedOn->FDefined & AllAttributes()) | FOwnDefined;
}

// Works only for a style that is in a list. As the list may delete the style, callers must not use
// it after a call that can bring the count down to unused.
void TMvCustomStyle::ChangeUseCount(int delta) {
    TMvCustomStyleList* list = StyleList();
    if (!list) {
        throw EInvalidStyleModification();
    }
    FUseCount += delta;
    list->DeleteIfUnused(this);  // may free this style
}

// The classes in test order: 'a' gives 0, '7' gives 1, a tab 3, '+' 2 and a space 4. The lower
// flag is filled in for every character, not just letters.
int TMvCustomStyle::CharClass(QChar c, bool* lower) const {
    if (lower) {
        *lower = c.isLower();
    }
    if (c.isLetter()) {
        return 0;
    }
    if (c.isDigit()) {
        return 1;
    }
    if (c.unicode() < 0x20 || c.category() == QChar::Other_Control) {
        return 3;
    }
    if (c.isPunct() || c.isSymbol()) {
        return 2;
    }
    return 4;
}

// ---- streaming ----

namespace {

// Publishes one attribute for streaming. The accessors capture the attribute by value because they
// live on in static property lists, and writing goes through the setters, so values read are
// normalised and marked as defined.
TMvProperty AttributeProperty(TMvAttribute a) {
    const TMvAttributeInfo& info = Info(a);
    TMvProperty p;
    p.name = info.property;
    p.stored = [a](const TMvStreamable& o) {
        return static_cast<const TMvCustomStyle&>(o).IsAttributeStored(a);
    };
    switch (info.kind) {
        case TMvAttributeInfo::String:
            p.kind = TMvPropKind::String;
            p.get = [a](const TMvStreamable& o) -> TMvPropValue {
                return static_cast<const TMvCustomStyle&>(o).GetString(a);
            };
            p.set = [a](TMvStreamable& o, const TMvPropValue& v) {
                static_cast<TMvCustomStyle&>(o).SetString(a, std::get<QString>(v));
            };
            break;
        case TMvAttributeInfo::Flag:
            p.kind = TMvPropKind::Boolean;
            p.get = [a](const TMvStreamable& o) -> TMvPropValue {
                return static_cast<const TMvCustomStyle&>(o).GetFlag(a);
            };
            p.set = [a](TMvStreamable& o, const TMvPropValue& v) {
                static_cast<TMvCustomStyle&>(o).SetFlag(a, std::get<bool>(v));
            };
            break;
        case TMvAttributeInfo::Float:
            p.kind = TMvPropKind::Single;
            p.get = [a](const TMvStreamable& o) -> TMvPropValue {
                return static_cast<double>(static_cast<const TMvCustomStyle&>(o).GetFloat(a));
            };
            p.set = [a](TMvStreamable& o, const TMvPropValue& v) {
                static_cast<TMvCustomStyle&>(o).SetFloat(a,
                                                         static_cast<float>(std::get<double>(v)));
            };
            break;
        // An attribute with an enumeration type is published by member name, others as plain
        // numbers; both travel as qint64.
        case TMvAttributeInfo::Int32:
            p.kind = info.enumType ? TMvPropKind::Enum : TMvPropKind::Integer;
            p.type = info.enumType;
            p.get = [a](const TMvStreamable& o) -> TMvPropValue {
                return static_cast<qint64>(static_cast<const TMvCustomStyle&>(o).GetInt(a));
            };
            p.set = [a](TMvStreamable& o, const TMvPropValue& v) {
                static_cast<TMvCustomStyle&>(o).SetInt(a, static_cast<qint32>(std::get<qint64>(v)));
            };
            break;
    }
    return p;
}

// A published set over consecutive flag attributes. The flags are stored one by one, so the
// set itself is not stored.
TMvProperty FlagSetProperty(const char* name, const TMvEnumInfo& type, TMvAttribute first) {
    TMvProperty p;
    p.name = name;
    p.kind = TMvPropKind::Set;
    p.type = &type;
    // Member i stands for attribute first + i, so the type's names must follow the order of the
    // attributes. Assigning a set of members 0 and 2 turns those two flags on and the rest of the
    // range off.
    const int count = type.Count();
    p.get = [first, count](const TMvStreamable& o) -> TMvPropValue {
        TMvSet set;
        for (int i = 0; i < count; ++i) {
            set.set(static_cast<size_t>(i),
                    static_cast<const TMvCustomStyle&>(o).GetFlag(first + i));
        }
        return set;
    };
    p.set = [first, count](TMvStreamable& o, const TMvPropValue& v) {
        auto& style = static_cast<TMvCustomStyle&>(o);
        // Gathers the single flags into one notice.
        style.BeginStyleUpdate();
        for (int i = 0; i < count; ++i) {
            style.SetFlag(first + i, std::get<TMvSet>(v).test(static_cast<size_t>(i)));
        }
        style.EndStyleUpdate();
    };
    p.stored = [](const TMvStreamable&) { return false; };
    return p;
}

// Covers from up to, but not including, to. Tabs are left out because the paragraph style writes
// them itself as TabValues.
std::vector<TMvProperty> AttributeProperties(int from, int to) {
    std::vector<TMvProperty> list;
    for (int a = from; a < to; ++a) {
        if (a != spTabs) {
            list.push_back(AttributeProperty(a));
        }
    }
    return list;
}

}  // namespace

const TMvPropertyList& TMvCustomStyle::Properties() const {
    static const TMvPropertyList list =
        TMvPropertyList::Of<TMvCustomStyle>(&TMvStreamable::ClassProperties(), [](auto& p) {
            p.String("StyleCode", &TMvCustomStyle::StyleCode, &TMvCustomStyle::SetStyleCode);
            p.Stored([](const TMvCustomStyle& s) { return !s.StyleName().isEmpty(); });
        });
    return list;
}

void TMvCustomStyle::DefineProperties(TMvFiler& filer) {
    const TMvSet all = AllAttributes();
    const bool full = (FDefined & all) == all;
    // The base is written as its index in the list, and reading just keeps that number; no link is
    // made here.
    filer.DefineProperty(
        "BasedOn", [this](TMvReader& r) { FPendingBasedOn = r.ReadInteger(); },
        [this](TMvWriter& w) { w.WriteInteger(FBasedOn->Index()); }, FBasedOn != nullptr);
    filer.DefineProperty(
        "UseCount", [this](TMvReader& r) { FUseCount = r.ReadInteger(); },
        [this](TMvWriter& w) { w.WriteInteger(FUseCount); }, FUseCount > 0);
    filer.DefineProperty(
        "FullDefined",
        [this, all](TMvReader& r) {
            const bool value = r.ReadBoolean();
            FDefined = value ? all : TMvSet();
            FOwnDefined = FDefined;
        },
        [](TMvWriter& w) { w.WriteBoolean(true); }, full);
    // A defined attribute that equals its table default has no stored value, so its mark comes
    // back from here or from FullDefined. Both entries also overwrite the own-defined set, so
    // ReDefined has to follow them.
    filer.DefineProperty(
        "IsDefined",
        [this, all](TMvReader& r) {
            FDefined = r.ReadSet(mvtypes::StyleProperty()) & all;
            FOwnDefined = FDefined;
        },
        [this](TMvWriter& w) { w.WriteSet(FDefined, mvtypes::StyleProperty()); },
        !full && FDefined.any());
    // Written also when empty: a style that only inherits would otherwise read back as
    // defining the inherited attributes itself, with the values it never stored.
    filer.DefineProperty(
        "ReDefined",
        [this, all](TMvReader& r) { FOwnDefined = r.ReadSet(mvtypes::StyleProperty()) & all; },
        [this](TMvWriter& w) { w.WriteSet(FOwnDefined, mvtypes::StyleProperty()); },
        FOwnDefined != FDefined);
}

// A paragraph style starts reading with Height 10. If it defines Height itself, 10 is the value
// that was left out of the stream and stays; otherwise the slot goes back to 12.
TMvStreamable* TMvCustomStyle::AfterRead() {
    // Only Height differs: a paragraph style's table holds 10, a new style reads 12.
    for (int a = 0, count = AttributeCount(); a < count; ++a) {
        if (!IsOwnDefined(a) && DefaultOf(a) != TableDefault(a)) {
            FValues[static_cast<size_t>(Info(a).storage)] = DefaultOf(a);
        }
    }
    return this;
}

// ---- character styles ----

TMvCharStyle::TMvCharStyle() = default;

TMvCharStyle::TMvCharStyle(TMvReader&, TMvStreamable*) {
    // Made once: every style read starts from them. In this constructor the table is the
    // character style's.
    static const auto values = TableValues();
    TakeTableValues(values);
}

std::unique_ptr<TMvCustomStyle> TMvCharStyle::CreateEmpty() const {
    return std::make_unique<TMvCharStyle>();
}

// Bit 0 is spBold and the last bit spHidden, so the attributes between them must stay consecutive
// and match the order of the published set.
TMvSet TMvCharStyle::FontProperties() const {
    TMvSet set;
    for (int a = spBold; a <= spHidden; ++a) {
        set.set(static_cast<size_t>(a - spBold), GetFlag(a));
    }
    return set;
}

void TMvCharStyle::SetFontProperties(const TMvSet& set) {
    BeginStyleUpdate();
    for (int a = spBold; a <= spHidden; ++a) {
        SetFlag(a, set.test(static_cast<size_t>(a - spBold)));
    }
    EndStyleUpdate();
}

// The cached metrics do not record their device: until an attribute change drops them, a call with
// another device gets the first one's metrics.
const TMvFontMetrics& TMvCharStyle::Realize(IMvFontDevice& device) {
    if (!FRealized) {
        FMetrics = device.Metrics(*this);
        FRealized = true;
    }
    return FMetrics;
}

// A style that is selected refuses changes by throwing; StoreValue and CopyAttribute call this
// before they write.
void TMvCharStyle::BeforeAttributeChange(TMvAttribute a) {
    if (FSelected > 0) {
        throw EError(QStringLiteral("!!!!"));
    }
}

// Drops the cached metrics for the attributes that count for the font. The first test relies on
// numbering: everything up to spAllCaps is included, and a new attribute beyond it that affects
// metrics must be named here.
void TMvCharStyle::AttributeChanged(TMvAttribute a) {
    if (a <= spAllCaps || a == spUnderlineStyle || a == spSpacing || a == spShift ||
        a == spLanguage) {
        FRealized = false;
    }
}

// Publishes attributes 0 to CharAttributeCount - 1; the paragraph style chains to this list and
// carries on from there, so no attribute appears twice.
const TMvPropertyList& TMvCharStyle::Properties() const {
    static const TMvPropertyList list(&TMvCustomStyle::Properties(), [] {
        std::vector<TMvProperty> props = AttributeProperties(0, CharAttributeCount);
        props.push_back(FlagSetProperty("FontProperties", mvtypes::FontProperties(), spBold));
        props.push_back(
            FlagSetProperty("CharBorderEffects", mvtypes::BorderEffects(), spCharBorderShadowed));
        return props;
    }());
    return list;
}

// ---- paragraph styles ----

TMvParagraphStyle::TMvParagraphStyle(TMvReader& reader, TMvStreamable* owner)
    : TMvCharStyle(reader, owner) {
    static const auto values = TableValues();  // again, now with the paragraph style's table
    // Replaces the values the base constructor put in, where Height was 12, with the paragraph
    // table's, where it is 10.
    TakeTableValues(values);
}

std::unique_ptr<TMvCustomStyle> TMvParagraphStyle::CreateEmpty() const {
    return std::make_unique<TMvParagraphStyle>();
}

// Decides both what reading starts from and what writing leaves out. Changing it alters the Height
// of streams already written without one.
qint32 TMvParagraphStyle::TableDefault(TMvAttribute a) const {
    return a == spHeight ? 10 : TMvCharStyle::TableDefault(a);
}

// A tab is a ten-character record: eight for the position, one for the kind, one for the leader.
// "000014402." reads as position 1440, kind 2, leader '.'. An unreadable position becomes 720, an
// unreadable kind 0, and a short record has a space as leader.
TMvParagraphStyle::Tab TMvParagraphStyle::TabAt(int i) const {
    const QString record = GetString(spTabs).mid(i * 10, 10);
    bool ok = false;
    Tab tab{record.left(8).toInt(&ok), 0, QChar(u' ')};
    if (!ok) {
        tab.position = 720;
    }
    tab.kind = record.mid(8, 1).toInt(&ok);
    if (!ok) {
        tab.kind = 0;
    }
    if (record.size() >= 10) {
        tab.leader = record.at(9);
    }
    return tab;
}

void TMvParagraphStyle::SetTab(int position, int kind, QChar leader) {
    // Records must be exactly ten characters, or each one after this is read from the wrong place.
    // Hence the zero padding and the single digit of kind; the position has to fit in eight
    // characters.
    const QString record = QStringLiteral("%1%2")
                               .arg(position, 8, 10, QChar(u'0'))
                               .arg(QString::number(kind % 10) + leader);
    QString tabs = GetString(spTabs);
    for (int i = 0; i < TabCount(); ++i) {
        if (TabAt(i).position == position) {
            tabs.replace(i * 10, 10, record);
            SetString(spTabs, tabs);
            return;
        }
    }
    // New tabs go at the end, so the records are in no order of position.
    SetString(spTabs, tabs + record);
}

// Scans all tabs for the nearest one beyond x. A tab exactly at x does not count, so the text
// moves on.
TMvParagraphStyle::Tab TMvParagraphStyle::NextTab(int x) const {
    std::optional<Tab> best;
    for (int i = 0; i < TabCount(); ++i) {
        const Tab tab = TabAt(i);
        if (tab.position > x && (!best || tab.position < best->position)) {
            best = tab;
        }
    }
    if (best) {
        return *best;
    }
    // Past the last tab, stops repeat at the default distance: with 720, an x of 1000 gives 1440,
    // and so does an x of 720. The minimum of 1 prevents a division by zero.
    const int step = std::max(DefaultTab(), 1);
    return {step * (x / step + 1), 0, QChar(u' ')};
}

const TMvPropertyList& TMvParagraphStyle::Properties() const {
    static const TMvPropertyList list(&TMvCharStyle::Properties(), [] {
        std::vector<TMvProperty> props =
            AttributeProperties(CharAttributeCount, ParagraphAttributeCount);
        props.push_back(FlagSetProperty("Options", mvtypes::ParagraphProperties(), spKeepTogether));
        props.push_back(FlagSetProperty("ParagraphBorderEffects", mvtypes::BorderEffects(),
                                        spParaBorderShadowed));
        return props;
    }());
    return list;
}

void TMvParagraphStyle::DefineProperties(TMvFiler& filer) {
    // The base entries come first, so reading the tabs afterwards marks them as defined on top of
    // the restored sets. This agrees with writing, as only tabs the style defines itself are
    // stored.
    TMvCharStyle::DefineProperties(filer);
    filer.DefineProperty(
        "TabValues", [this](TMvReader& r) { SetString(spTabs, r.ReadString()); },
        [this](TMvWriter& w) { w.WriteString(GetString(spTabs)); }, IsAttributeStored(spTabs));
    // Kept as an index until it is resolved, like the base.
    filer.DefineProperty(
        "NextStyle", [this](TMvReader& r) { FPendingNextStyle = r.ReadInteger(); },
        [this](TMvWriter& w) { w.WriteInteger(FNextStyle->Index()); }, FNextStyle != nullptr);
}
