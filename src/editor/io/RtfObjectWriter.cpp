#include "editor/io/RtfObjectWriter.h"

#include "editor/model/document/TextObject.h"

namespace {

constexpr char BasePoints[] = "BasePoints";

// Writes an object's defined properties under a path prefix, without its base points.
class TObjectPropertyFiler : public TMvFiler {
public:
    TObjectPropertyFiler(TMvWriter& writer, QByteArray prefix)
        : FWriter(writer), FPrefix(std::move(prefix)) {}

    void DefineProperty(const char* name, TMvCallback<void(TMvReader&)>,
                        TMvCallback<void(TMvWriter&)> write, bool hasData) override {
        if (hasData && qstrcmp(name, BasePoints) != 0) {
            FWriter.WriteStr(FPrefix + name);
            write(FWriter);
        }
    }

private:
    TMvWriter& FWriter;
    QByteArray FPrefix;
};

void WriteWithPrefix(TMvWriter& writer, TMvStreamable& object, const QByteArray& prefix) {
    for (const TMvProperty* p : object.Properties().All()) {
        if (!p->IsStored(object)) {
            continue;
        }
        if (p->kind == TMvPropKind::Object) {
            if (TMvStreamable* sub = p->object(object)) {
                WriteWithPrefix(writer, *sub, prefix + p->name + '.');
            }
            continue;
        }
        writer.WriteStr(prefix + p->name);
        mvstream::WriteValue(writer, *p, p->get(object));
    }
    TObjectPropertyFiler filer(writer, prefix);
    object.DefineProperties(filer);
}

}  // namespace

void TMvObjectWriter::WriteObjectProperties(const TMvStreamable& object) {
    // Writing leaves the object as it is; the defined properties are offered through the
    // interface that reading shares, which is not const.
    WriteWithPrefix(*this, const_cast<TMvStreamable&>(object), {});
}

namespace mvrtfobject {

QByteArray PropertyBytes(const TMvTextObject& object) {
    TMvObjectWriter writer;
    writer.WriteObjectProperties(object);
    writer.WriteListEnd();
    return writer.Data();
}

}  // namespace mvrtfobject
