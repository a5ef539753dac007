#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

#include "editor/model/streaming/ValueStream.h"

class TMvStreamable;
class TMvFiler;

// The value of a published property: nothing (an empty variant), an integer or enumeration
// ordinal, a boolean, a float, a text or a set.
using TMvPropValue = std::variant<std::monostate, qint64, bool, double, QString, TMvSet>;

enum class TMvPropKind {
    Integer,
    Boolean,
    Enum,
    Set,
    String,
    WideString,
    Single,
    Float,
    Variant,
    Object
};

// One published property: how to read and write it on an object, its declared default and
// its stored rule. An Object property streams the sub-object's own properties under the path
// "Name.SubName".
struct TMvProperty {
    QByteArray name;
    TMvPropKind kind = TMvPropKind::Integer;
    const TMvEnumInfo* type = nullptr;  // Enum and Set
    std::function<TMvPropValue(const TMvStreamable&)> get;
    std::function<void(TMvStreamable&, const TMvPropValue&)> set;
    std::optional<TMvPropValue> defaultValue;
    std::function<bool(const TMvStreamable&)> stored;  // overrides the default rule
    std::function<TMvStreamable*(TMvStreamable&)> object;

    // Stored: the stored function where one is given; otherwise a property with a declared
    // default is stored only when it differs from it, and one without is always stored.
    bool IsStored(const TMvStreamable& object) const;
};

// The published properties of a class: those of its base first, then its own, in declaration
// order, which is the order they are written in. An own property named as a base's redeclares
// it in the base's place, with its own default.
// Both are made once, with the list: every object read or written asks for them.
class TMvPropertyList {
public:
    TMvPropertyList(const TMvPropertyList* base, std::vector<TMvProperty> own);
    // The list points into itself: it stays where it was made.
    TMvPropertyList(const TMvPropertyList&) = delete;
    TMvPropertyList& operator=(const TMvPropertyList&) = delete;

    template <class T, class Declare>
    static TMvPropertyList Of(const TMvPropertyList* base, Declare declare);

    // By name, without regard to ASCII case; a class's own property hides a base's of the
    // same name.
    const TMvProperty* Find(QByteArrayView name) const;
    const std::vector<const TMvProperty*>& All() const { return FAll; }

private:
    const TMvPropertyList* FBase;
    std::vector<TMvProperty> FOwn;
    std::vector<const TMvProperty*> FAll;
    QHash<QByteArray, const TMvProperty*> FByLoweredName;
};

// A callable passed to a function that calls it before it returns, referred to without a
// copy: making one allocates nothing, as a std::function holding a larger lambda would.
template <class Signature>
class TMvCallback;

template <class R, class... Args>
class TMvCallback<R(Args...)> {
public:
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, TMvCallback> &&
             std::is_invocable_r_v<R, F&, Args...>)
        TMvCallback(F&& callable)  // NOLINT: converts like a std::function parameter
        : FCallable(const_cast<void*>(static_cast<const void*>(std::addressof(callable)))),
          FCall([](void* c, Args... args) -> R {
              return (*static_cast<std::remove_reference_t<F>*>(c))(std::forward<Args>(args)...);
          }) {}

    R operator()(Args... args) const { return FCall(FCallable, std::forward<Args>(args)...); }

private:
    void* FCallable;
    R (*FCall)(void*, Args...);
};

// Declaring a class's properties: one call per property, with the getter and setter as member
// functions (of the class or of a base, for a redeclared property); the value conversions
// follow from their types.
template <class T>
class TMvPropertyDeclarer {
public:
    template <class C, class R, class A>
    requires std::is_base_of_v<C, T>
    TMvPropertyDeclarer& Integer(const char* name, R (C::*get)() const, void (C::*set)(A),
                                 std::optional<qint64> defaultValue = std::nullopt) {
        return Add({name,
                    TMvPropKind::Integer,
                    nullptr,
                    Getter<qint64>(get),
                    Setter<qint64>(set),
                    Default(defaultValue),
                    {},
                    {}});
    }
    template <class C, class A>
    requires std::is_base_of_v<C, T>
    TMvPropertyDeclarer& Boolean(const char* name, bool (C::*get)() const, void (C::*set)(A),
                                 std::optional<bool> defaultValue = std::nullopt) {
        return Add({name,
                    TMvPropKind::Boolean,
                    nullptr,
                    Getter<bool>(get),
                    Setter<bool>(set),
                    Default(defaultValue),
                    {},
                    {}});
    }
    template <class C, class R, class A>
    requires std::is_base_of_v<C, T>
    TMvPropertyDeclarer& Enum(const char* name, const TMvEnumInfo& type, R (C::*get)() const,
                              void (C::*set)(A),
                              std::optional<std::type_identity_t<R>> defaultValue = std::nullopt) {
        std::optional<TMvPropValue> def;
        if (defaultValue) {
            def = static_cast<qint64>(*defaultValue);
        }
        return Add({name,
                    TMvPropKind::Enum,
                    &type,
                    Getter<qint64>(get),
                    Setter<qint64>(set),
                    def,
                    {},
                    {}});
    }
    template <class C, class A>
    requires std::is_base_of_v<C, T>
    TMvPropertyDeclarer& String(const char* name, QString (C::*get)() const, void (C::*set)(A),
                                std::optional<QString> defaultValue = std::nullopt) {
        return Add({name,
                    TMvPropKind::String,
                    nullptr,
                    Getter<QString>(get),
                    Setter<QString>(set),
                    Default(defaultValue),
                    {},
                    {}});
    }
    TMvPropertyDeclarer& Object(const char* name, TMvStreamable* (T::*get)()) {
        TMvProperty p{name, TMvPropKind::Object, nullptr, {}, {}, {}, {}, {}};
        p.object = [get](TMvStreamable& o) { return (static_cast<T&>(o).*get)(); };
        return Add(std::move(p));
    }
    TMvPropertyDeclarer& Add(TMvProperty property) {
        FList.push_back(std::move(property));
        return *this;
    }
    // Replaces the stored rule of the property declared last.
    TMvPropertyDeclarer& Stored(std::function<bool(const T&)> stored) {
        FList.back().stored = [stored](const TMvStreamable& o) {
            return stored(static_cast<const T&>(o));
        };
        return *this;
    }
    std::vector<TMvProperty> Take() { return std::move(FList); }

private:
    template <class V, class C, class R>
    static auto Getter(R (C::*get)() const) {
        return [get](const TMvStreamable& o) -> TMvPropValue {
            return static_cast<V>((static_cast<const T&>(o).*get)());
        };
    }
    template <class V, class C, class A>
    static auto Setter(void (C::*set)(A)) {
        using Arg = std::remove_cvref_t<A>;
        return [set](TMvStreamable& o, const TMvPropValue& v) {
            (static_cast<T&>(o).*set)(static_cast<Arg>(std::get<V>(v)));
        };
    }
    template <class V>
    static std::optional<TMvPropValue> Default(const std::optional<V>& value) {
        if (!value) {
            return std::nullopt;
        }
        return TMvPropValue(*value);
    }

    std::vector<TMvProperty> FList;
};

template <class T, class Declare>
TMvPropertyList TMvPropertyList::Of(const TMvPropertyList* base, Declare declare) {
    TMvPropertyDeclarer<T> declarer;
    declare(declarer);
    return TMvPropertyList(base, declarer.Take());
}

// A filer offers a class's defined properties: extra data written and read by the class itself
// under a property name. The writer calls `write` when `hasData`; the reader calls `read` when
// the name it holds is this one.
class TMvFiler {
public:
    virtual ~TMvFiler() = default;
    virtual void DefineProperty(const char* name, TMvCallback<void(TMvReader&)> read,
                                TMvCallback<void(TMvWriter&)> write, bool hasData) = 0;
};

// The base of every persistent model class.
class TMvStreamable {
public:
    virtual ~TMvStreamable() = default;

    virtual QByteArray ClassName() const = 0;
    virtual const TMvPropertyList& Properties() const;
    // Extra properties of the class; called when writing and when reading a name that is not a
    // published property.
    virtual void DefineProperties(TMvFiler& filer) {}
    // Class-specific data written right after the class name (the reading constructor reads it).
    virtual void WriteHeader(TMvWriter& writer) const {}
    // Called once every property has been read.
    virtual TMvStreamable* AfterRead() { return this; }

    static const TMvPropertyList& ClassProperties();
};

// A class's streaming name: `TMV_CLASS(TMvSection)` inside the class declares ClassName and
// the static name that the registry files it under (static text, handed out without a copy).
#define TMV_CLASS(Name)                                                                  \
public:                                                                                  \
    static constexpr const char* StaticClassName = #Name;                                \
    QByteArray ClassName() const override {                                              \
        return QByteArray::fromRawData(StaticClassName,                                  \
                                       std::char_traits<char>::length(StaticClassName)); \
    }                                                                                    \
                                                                                         \
private:

// An object whose class name was not found in the registry or is not of the kind expected.
class EMvClassNotFound : public EMvReadError {
public:
    explicit EMvClassNotFound(const QString& className);
};

// The class registry: class name to a reading constructor Create (reader, owner).
class TMvClassRegistry {
public:
    using Factory = std::function<std::unique_ptr<TMvStreamable>(TMvReader&, TMvStreamable*)>;

    static TMvClassRegistry& Instance();

    // T needs a constructor T(TMvReader&, TMvStreamable* owner).
    template <class T>
    void Register() {
        Register(T::StaticClassName, [](TMvReader& reader, TMvStreamable* owner) {
            return std::unique_ptr<TMvStreamable>(std::make_unique<T>(reader, owner));
        });
    }
    void Register(const QByteArray& className, Factory factory);
    void Unregister(const QByteArray& className);
    const Factory* Find(const QByteArray& className) const;

private:
    std::vector<std::pair<QByteArray, Factory>> FClasses;
};

// The streaming helpers of the kit.
namespace mvstream {

// Class name, header, stored published properties, defined properties, end of list.
void WriteObject(TMvWriter& writer, const TMvStreamable& object);
// The part of WriteObject after the header, without the end marker.
void WriteProperties(TMvWriter& writer, const TMvStreamable& object);

// Reads a class name, creates the object through the registry, reads its properties and calls
// AfterRead. "Class %s not found" when the name is not registered.
std::unique_ptr<TMvStreamable> ReadObject(TMvReader& reader, TMvStreamable* owner,
                                          const std::function<bool(TMvStreamable*)>& accept = {});
// The same, also refusing (before it reads any property) an object that is not a T.
template <class T>
std::unique_ptr<T> ReadObjectAs(TMvReader& reader, TMvStreamable* owner);

// Copies every published property of source (of the same class) into target, sub-objects
// included: the generic assignment between persistent objects.
void AssignProperties(TMvStreamable& target, const TMvStreamable& source);
// Reads properties until the end-of-list marker, consumes it and calls AfterRead.
void ReadProperties(TMvReader& reader, TMvStreamable& object);
// Reads the value of one property (a path with dots reaches sub-objects).
void ReadProperty(TMvReader& reader, TMvStreamable& object, QByteArrayView path);

void WriteSet(TMvWriter& writer, const TMvSet& set, const TMvEnumInfo& type);
TMvSet ReadSet(TMvReader& reader, const TMvEnumInfo& type);

// Writes one value of a property of the given kind.
void WriteValue(TMvWriter& writer, const TMvProperty& property, const TMvPropValue& value);
TMvPropValue ReadValue(TMvReader& reader, const TMvProperty& property);

}  // namespace mvstream

template <class T>
std::unique_ptr<T> mvstream::ReadObjectAs(TMvReader& reader, TMvStreamable* owner) {
    std::unique_ptr<TMvStreamable> object =
        ReadObject(reader, owner, [](TMvStreamable* o) { return dynamic_cast<T*>(o) != nullptr; });
    return std::unique_ptr<T>(static_cast<T*>(object.release()));
}
