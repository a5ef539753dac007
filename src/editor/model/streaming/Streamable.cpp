#include "editor/model/streaming/Streamable.h"

#include <QList>
#include <algorithm>

namespace {

// A property's name under its path prefix (empty for the object's own properties).
void WriteName(TMvWriter& writer, const QByteArray& prefix, QByteArrayView name) {
    // The prefix already ends in its dot: "Font." and "Size" give "Font.Size".
    if (prefix.isEmpty()) {
        writer.WriteStr(name);
    } else {
        writer.WriteStr(QByteArray(prefix).append(name));
    }
}

// Writes the defined properties of an object under a path prefix.
class TPropertyWriterFiler : public TMvFiler {
public:
    TPropertyWriterFiler(TMvWriter& writer, QByteArray prefix)
        : FWriter(writer), FPrefix(std::move(prefix)) {}

    void DefineProperty(const char* name, TMvCallback<void(TMvReader&)>,
                        TMvCallback<void(TMvWriter&)> write, bool hasData) override {
        // Name and value are written together or not at all; a name alone would put the reader out
        // of step.
        if (hasData) {
            WriteName(FWriter, FPrefix, name);
            write(FWriter);
        }
    }

private:
    TMvWriter& FWriter;
    QByteArray FPrefix;
};

// Reads the one defined property whose name the reader has just met.
class TPropertyReaderFiler : public TMvFiler {
public:
    TPropertyReaderFiler(TMvReader& reader, QByteArrayView name) : FReader(reader), FName(name) {}

    void DefineProperty(const char* name, TMvCallback<void(TMvReader&)> read,
                        TMvCallback<void(TMvWriter&)>, bool) override {
        // An object declares all its defined properties to the filer, and just the first match may
        // read, since the stream holds one value. The comparison is exact, unlike the lookup of
        // listed properties, which ignores ASCII case.
        if (!FFound && FName == name) {
            FFound = true;
            read(FReader);
        }
    }
    bool Found() const { return FFound; }

private:
    TMvReader& FReader;
    // A view, not a copy: the filer must not outlive the name it was made with.
    QByteArrayView FName;
    bool FFound = false;
};

void WriteProperties(TMvWriter& writer, TMvStreamable& object, const QByteArray& prefix) {
    for (const TMvProperty* p : object.Properties().All()) {
        // Nothing is written for the sub-object itself, only its properties under the longer
        // prefix. A null sub-object leaves no trace in the stream.
        if (p->kind == TMvPropKind::Object) {
            if (!p->IsStored(object)) {
                continue;
            }
            if (TMvStreamable* sub = p->object(object)) {
                WriteProperties(writer, *sub, prefix + p->name + '.');
            }
            continue;
        }
        // Together with the default test below this repeats the rule of TMvProperty::IsStored,
        // inlined to avoid getting the value twice; the two must be changed together.
        if (p->stored && !p->stored(object)) {
            continue;
        }
        // The value is taken once, for the default rule and for writing.
        const TMvPropValue value = p->get(object);
        if (!p->stored && p->defaultValue && value == *p->defaultValue) {
            continue;
        }
        WriteName(writer, prefix, p->name);
        mvstream::WriteValue(writer, *p, value);
    }
    // The defined properties get the same prefix, so those of a sub-object are found again by the
    // path walk in ReadProperty.
    TPropertyWriterFiler filer(writer, prefix);
    object.DefineProperties(filer);
}

[[noreturn]] void NoSuchProperty(QByteArrayView path) {
    throw EMvReadError(QStringLiteral("Property %1 does not exist").arg(QString::fromLatin1(path)));
}

// Property names are ASCII: they are compared without regard to ASCII case, through their
// lower-case form.
QByteArray LoweredName(QByteArrayView name, char* buffer) {
    // The buffer must hold 255 bytes; a longer name is cut to that length.
    const qsizetype size = std::min<qsizetype>(name.size(), 255);
    for (qsizetype i = 0; i < size; ++i) {
        const char c = name[i];
        buffer[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    // fromRawData does not copy: the result points into `buffer` and is valid only as long as that
    // is.
    return QByteArray::fromRawData(buffer, size);
}

}  // namespace

bool TMvProperty::IsStored(const TMvStreamable& object) const {
    // A `stored` predicate decides alone, and a default value beside it is ignored. Without one, a
    // sub-object or a property that has no default counts as stored.
    if (stored) {
        return stored(object);
    }
    if (kind == TMvPropKind::Object || !defaultValue) {
        return true;
    }
    return get(object) != *defaultValue;
}

TMvPropertyList::TMvPropertyList(const TMvPropertyList* base, std::vector<TMvProperty> own)
    : FBase(base), FOwn(std::move(own)) {
    if (FBase) {
        FAll = FBase->FAll;
        FByLoweredName = FBase->FByLoweredName;
    }
    // An own property named as a base's redeclares it, with the default of a class whose
    // constructor sets another value: it takes the base's place in the writing order.
    const qsizetype inherited = static_cast<qsizetype>(FAll.size());
    for (const TMvProperty& p : FOwn) {
        const auto base =
            std::find_if(FAll.begin(), FAll.begin() + inherited, [&p](const TMvProperty* b) {
                return b->name.compare(p.name, Qt::CaseInsensitive) == 0;
            });
        if (base != FAll.begin() + inherited) {
            *base = &p;
        } else {
            FAll.push_back(&p);
        }
    }
    // The first of the class's own properties of a name wins, as a search from the front would
    // find it, and it hides the base's.
    for (auto p = FOwn.rbegin(); p != FOwn.rend(); ++p) {
        FByLoweredName.insert(p->name.toLower(), &*p);
    }
}

const TMvProperty* TMvPropertyList::Find(QByteArrayView name) const {
    // The lowered key lives in this stack buffer, which is enough for a lookup that does not keep
    // it.
    char buffer[255];
    return FByLoweredName.value(LoweredName(name, buffer), nullptr);
}

const TMvPropertyList& TMvStreamable::ClassProperties() {
    static const TMvPropertyList list(nullptr, {});
    return list;
}

const TMvPropertyList& TMvStreamable::Properties() const {
    return ClassProperties();
}

EMvClassNotFound::EMvClassNotFound(const QString& className)
    : EMvReadError(QStringLiteral("Class %1 not found").arg(className)) {}

TMvClassRegistry& TMvClassRegistry::Instance() {
    // Created at the first call, so classes can register during static initialization in whatever
    // order that runs.
    static TMvClassRegistry registry;
    return registry;
}

void TMvClassRegistry::Register(const QByteArray& className, Factory factory) {
    // Dropping an earlier entry keeps names unique without regard to case, so a later registration
    // replaces the former and Find can stop at its first match.
    Unregister(className);
    FClasses.emplace_back(className, std::move(factory));
}

void TMvClassRegistry::Unregister(const QByteArray& className) {
    std::erase_if(FClasses, [&](const auto& entry) {
        return entry.first.compare(className, Qt::CaseInsensitive) == 0;
    });
}

const TMvClassRegistry::Factory* TMvClassRegistry::Find(const QByteArray& className) const {
    for (const auto& [name, factory] : FClasses) {
        if (name.compare(className, Qt::CaseInsensitive) == 0) {
            // The pointer leads into FClasses; registering or unregistering a class may invalidate
            // it, so it should be used at once and not kept.
            return &factory;
        }
    }
    return nullptr;
}

namespace mvstream {

// The order of the parts is what ReadObject expects: class name, header, properties, list end.
void WriteObject(TMvWriter& writer, const TMvStreamable& object) {
    const qsizetype begin = writer.Size();
    const QByteArray className = object.ClassName();
    if (std::all_of(className.cbegin(), className.cend(), [](char c) { return c >= 0; })) {
        writer.WriteAsciiString(className);  // as every class name of the kit is
    } else {
        writer.WriteString(QString::fromLatin1(className));
    }
    object.WriteHeader(writer);
    WriteProperties(writer, object);
    writer.WriteListEnd();
    if (writer.OnObjectWritten) {
        // The range runs from the class name through the list end.
        writer.OnObjectWritten(object, begin, writer.Size());
    }
}

// The leading :: below selects the worker with the prefix parameter, which this function's name
// would otherwise hide. The prefix starts empty, so the object's own names carry no path.
void WriteProperties(TMvWriter& writer, const TMvStreamable& object) {
    // Writing does not change the object; defined properties are declared through a
    // non-const interface because reading shares it.
    ::WriteProperties(writer, const_cast<TMvStreamable&>(object), {});
}

std::unique_ptr<TMvStreamable> ReadObject(TMvReader& reader, TMvStreamable* owner,
                                          const std::function<bool(TMvStreamable*)>& accept) {
    const QString className = reader.ReadString();
    const TMvClassRegistry::Factory* factory =
        TMvClassRegistry::Instance().Find(className.toLatin1());
    if (!factory) {
        throw EMvClassNotFound(className);
    }
    // The factory receives the reader just behind the class name and has to consume what
    // WriteHeader wrote, because the properties are read right after. It must not return null.
    std::unique_ptr<TMvStreamable> object = (*factory)(reader, owner);
    // Asked before the properties are read, so `accept` can judge the class but not the streamed
    // values. A refused object is destroyed and reported like an unknown class.
    if (accept && !accept(object.get())) {
        throw EMvClassNotFound(className);
    }
    ReadProperties(reader, *object);
    return object;
}

void AssignProperties(TMvStreamable& target, const TMvStreamable& source) {
    // Equal class names are required because the target's property list is applied to both
    // objects.
    if (target.ClassName() != source.ClassName()) {
        throw EError(QStringLiteral("Cannot assign a %1 to a %2")
                         .arg(QString::fromLatin1(source.ClassName()),
                              QString::fromLatin1(target.ClassName())));
    }
    auto& from = const_cast<TMvStreamable&>(source);
    for (const TMvProperty* p : target.Properties().All()) {
        if (p->kind == TMvPropKind::Object) {
            TMvStreamable* to = p->object(target);
            TMvStreamable* sub = p->object(from);
            // Sub-objects are copied by value, property by property; the pointers are not
            // exchanged. If either side has none, the target's stays as it is.
            if (to && sub) {
                AssignProperties(*to, *sub);
            }
        } else if (p->set) {
            // Stored and default rules play no part here, so default values overwrite the target's
            // as well. Properties without a setter are passed over, and so is data known only to
            // DefineProperties.
            p->set(target, p->get(source));
        }
    }
}

void ReadProperties(TMvReader& reader, TMvStreamable& object) {
    while (!reader.EndOfList()) {
        // Each pass must consume a name and its whole value, or the next name would be read from
        // the middle of a value.
        ReadProperty(reader, object, reader.ReadStrView());
    }
    reader.ReadListEnd();
    // Runs once the whole list is in, and not when reading throws. Sub-objects filled through
    // dotted names get no such call from here.
    object.AfterRead();
}

void ReadProperty(TMvReader& reader, TMvStreamable& object, QByteArrayView path) {
    TMvStreamable* target = &object;
    // Each part of the path before the last names a sub-object.
    QByteArrayView name = path;
    // For "Font.Style.Size" the loop steps into Font, then into its Style, and leaves "Size" as
    // the name. A part that is unknown, is not an object or yields null fails with the full path
    // in the message.
    for (qsizetype dot = name.indexOf('.'); dot >= 0; dot = name.indexOf('.')) {
        const TMvProperty* p = target->Properties().Find(name.first(dot));
        TMvStreamable* sub = p && p->kind == TMvPropKind::Object ? p->object(*target) : nullptr;
        if (!sub) {
            NoSuchProperty(path);
        }
        target = sub;
        name = name.sliced(dot + 1);
    }
    // Names that are not listed, and listed ones that are objects or lack a setter, fall through
    // to the defined properties.
    if (const TMvProperty* p = target->Properties().Find(name);
        p && p->kind != TMvPropKind::Object && p->set) {
        p->set(*target, ReadValue(reader, *p));
        return;
    }
    TPropertyReaderFiler filer(reader, name);
    target->DefineProperties(filer);
    if (!filer.Found()) {
        NoSuchProperty(path);
    }
}

void WriteSet(TMvWriter& writer, const TMvSet& set, const TMvEnumInfo& type) {
    writer.WriteSet(set, type);
}

TMvSet ReadSet(TMvReader& reader, const TMvEnumInfo& type) {
    return reader.ReadSet(type);
}

void WriteValue(TMvWriter& writer, const TMvProperty& property, const TMvPropValue& value) {
    switch (property.kind) {
        case TMvPropKind::Integer:
            // Held as 64 bits but streamed as 32, so a value must fit qint32 to come back
            // unchanged.
            writer.WriteInteger(static_cast<qint32>(std::get<qint64>(value)));
            return;
        case TMvPropKind::Boolean:
            writer.WriteBoolean(std::get<bool>(value));
            return;
        case TMvPropKind::Enum:
            // Written by name, so streams survive a renumbering of the enumeration but not a
            // renamed value.
            writer.WriteIdent(property.type->Name(static_cast<int>(std::get<qint64>(value))));
            return;
        case TMvPropKind::Set:
            writer.WriteSet(std::get<TMvSet>(value), *property.type);
            return;
        case TMvPropKind::String:
            writer.WriteString(std::get<QString>(value));
            return;
        case TMvPropKind::WideString:
            writer.WriteWideString(std::get<QString>(value));
            return;
        case TMvPropKind::Single:
            writer.WriteSingle(static_cast<float>(std::get<double>(value)));
            return;
        case TMvPropKind::Float:
            writer.WriteFloat(std::get<double>(value));
            return;
        case TMvPropKind::Variant:
            // The alternative held decides the stream type. One that is none of these four, the
            // empty state included, is written as nil, which ReadValue turns into the empty state.
            if (const auto* i = std::get_if<qint64>(&value)) {
                writer.WriteInteger(static_cast<qint32>(*i));
            } else if (const auto* b = std::get_if<bool>(&value)) {
                writer.WriteBoolean(*b);
            } else if (const auto* d = std::get_if<double>(&value)) {
                writer.WriteFloat(*d);
            } else if (const auto* s = std::get_if<QString>(&value)) {
                writer.WriteString(*s);
            } else {
                writer.WriteValueType(TMvValueType::vaNil);
            }
            return;
        case TMvPropKind::Object:
            // Sub-objects have no value of their own; WriteProperties flattens them and does not
            // come here.
            return;
    }
}

TMvPropValue ReadValue(TMvReader& reader, const TMvProperty& property) {
    switch (property.kind) {
        case TMvPropKind::Integer:
            return static_cast<qint64>(reader.ReadInteger());
        case TMvPropKind::Boolean:
            return reader.ReadBoolean();
        case TMvPropKind::Enum: {
            const int ordinal = property.type->Find(reader.ReadIdent());
            // A name the enumeration does not know gives a negative ordinal and is rejected.
            if (ordinal < 0) {
                TMvReader::InvalidValue();
            }
            return static_cast<qint64>(ordinal);
        }
        case TMvPropKind::Set:
            return reader.ReadSet(*property.type);
        case TMvPropKind::String:
        case TMvPropKind::WideString:
            return reader.ReadString();
        case TMvPropKind::Single:
        case TMvPropKind::Float:
            return reader.ReadFloat();
        case TMvPropKind::Variant:
            // NextValue only looks at the type, which leaves it in the stream for the Read call
            // chosen here.
            switch (reader.NextValue()) {
                case TMvValueType::vaInt8:
                case TMvValueType::vaInt16:
                case TMvValueType::vaInt32:
                    return static_cast<qint64>(reader.ReadInteger());
                case TMvValueType::vaTrue:
                case TMvValueType::vaFalse:
                    return reader.ReadBoolean();
                case TMvValueType::vaString:
                case TMvValueType::vaLString:
                case TMvValueType::vaWString:
                    return reader.ReadString();
                case TMvValueType::vaExtended:
                case TMvValueType::vaSingle:
                case TMvValueType::vaCurrency:
                case TMvValueType::vaDate:
                    // All four kinds come back as a plain double, so writing the variant again
                    // goes through WriteFloat.
                    return reader.ReadFloat();
                case TMvValueType::vaNil:
                case TMvValueType::vaNull:
                    // Nil and null carry no data, so consuming the type consumes the whole value.
                    reader.ReadValueType();
                    return std::monostate{};
                default:
                    TMvReader::InvalidValue();
            }
        case TMvPropKind::Object:
            break;
    }
    // Reached for the Object kind, which ReadProperty filters out beforehand. InvalidValue must
    // not return, as there is no value to give back.
    TMvReader::InvalidValue();
}

}  // namespace mvstream
