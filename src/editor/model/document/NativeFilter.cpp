#include "editor/model/document/NativeFilter.h"

#include <QBuffer>
#include <limits>

#include "editor/model/document/TextStorage.h"

int TMvNativeFilter::Priority() {
    return std::numeric_limits<int>::max();
}

int TMvNativeFilter::Detect(QByteArrayView leading) {
    return leading.size() >= SignatureLength &&
                   leading.first(SignatureLength) == QByteArrayView(Signature, SignatureLength)
               ? 100
               : 0;
}

const TMvFilterClass& TMvNativeFilter::Class() {
    static const TMvFilterClass filter{
        QStringLiteral("TMvNativeFilter"), Priority(), SignatureLength, &TMvNativeFilter::Detect,
        [](TMvTextStorage* document) { return std::make_unique<TMvNativeFilter>(document); }};
    return filter;
}

namespace {

// The signature and the document's component stream.
QByteArray NativeBytes(const TMvTextStorage& document) {
    TMvWriter writer;
    writer.WriteRaw(QByteArrayView(TMvNativeFilter::Signature, TMvNativeFilter::SignatureLength));
    document.WriteComponent(writer);
    return writer.Data();
}

}  // namespace

void TMvNativeFilter::SaveToStream(QIODevice& stream) {
    const QByteArray bytes = NativeBytes(Text());
    if (stream.write(bytes) != bytes.size()) {
        throw EError(stream.errorString());
    }
}

void TMvNativeFilter::LoadFromStream(QIODevice& stream) {
    TMvCustomFilter::LoadFromStream(stream);
    const QByteArray bytes = stream.readAll();
    if (Detect(bytes) != 100) {
        Text().Reset();
        throw EError(QStringLiteral("!!!!"));
    }
    TMvReader reader(bytes.mid(SignatureLength));
    Text().ReadComponent(reader);
}

namespace mvnative {

void Register() {
    static const bool registered = [] {
        mvfilters::RegisterTextFilter(QStringLiteral("mvd"), QStringLiteral("Mervik Text Document"),
                                      TMvNativeFilter::Class());
        return true;
    }();
    (void)registered;
}

QByteArray Save(const TMvTextStorage& document) {
    // Undo snapshots are taken while typing: the bytes are handed over without a stream.
    return NativeBytes(document);
}

void Load(TMvTextStorage& document, const QByteArray& bytes) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TMvNativeFilter(&document).LoadFromStream(buffer);
}

}  // namespace mvnative
