#pragma once

#include "editor/model/document/Filter.h"

// The kit's own format "Mervik Text Document": the six bytes "APVC" CR LF, then the
// document's component stream. Native files, clipboard copies and undo snapshots use it.
class TMvNativeFilter : public TMvCustomFilter {
public:
    static constexpr char Signature[] = "APVC\r\n";
    static constexpr int SignatureLength = 6;

    using TMvCustomFilter::TMvCustomFilter;

    static int Priority();
    // 100 when the first six bytes are the signature, 0 otherwise.
    static int Detect(QByteArrayView leading);
    static const TMvFilterClass& Class();

    void SaveToStream(QIODevice& stream) override;
    void LoadFromStream(QIODevice& stream) override;
};

namespace mvnative {

// Registers the native filter for "mvd" (once).
void Register();
QByteArray Save(const TMvTextStorage& document);
// Reads bytes of the native format into the document; damaged data raises an error and
// leaves a new, empty document.
void Load(TMvTextStorage& document, const QByteArray& bytes);

}  // namespace mvnative
