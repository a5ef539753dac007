#pragma once

#include "editor/model/document/Filter.h"
#include "editor/model/operations/DocumentIo.h"

// "Rich Text Document" (".rtf"): the format protocol templates and protocols live in.
class TMvRTFFilter : public TMvCustomFilter, public mvdocio::IMvSaveModeFilter {
public:
    static constexpr int SignatureLength = 6;

    using TMvCustomFilter::TMvCustomFilter;

    static int Priority() { return 99; }
    // 100 when the first six bytes are exactly "{\rtf1", otherwise 0.
    static int Detect(QByteArrayView leading);
    static const TMvFilterClass& Class();

    // Empties the document (one section, one empty paragraph) and reads the stream into it.
    void LoadFromStream(QIODevice& stream) override;
    // Writes the document as RTF (TMvRTFWriter) in the save mode.
    void SaveToStream(QIODevice& stream) override;

    // Set by the document before writing: 0 the document, 1 a blank template, 2 plain fields.
    void SetSaveMode(mvdocio::TMvSaveMode mode) override { SaveMode = static_cast<quint8>(mode); }
    quint8 SaveMode = 0;
};

namespace mvrtf {

// Registers the filter for "rtf" and for the clipboard format "text/rtf" (once).
void Register();
// The document as RTF bytes.
QByteArray Save(const TMvTextStorage& document, quint8 saveMode = 0);
// The warning for a document whose last load found it damaged (LoadDamage), naming the file;
// empty for a sound one.
QString DamageWarning(const TMvTextStorage& document, const QString& fileName);
// Reads RTF bytes into the document.
void Load(TMvTextStorage& document, const QByteArray& bytes);

}  // namespace mvrtf
