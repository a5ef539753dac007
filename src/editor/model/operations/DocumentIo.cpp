#include "editor/model/operations/DocumentIo.h"

#include <QFile>
#include <QSaveFile>

#include "editor/model/document/Brackets.h"
#include "editor/model/document/NativeFilter.h"

namespace mvdocio {

const TMvFilterClass& DetectFilter(QIODevice& stream) {
    const QByteArray leading = stream.peek(mvfilters::LongestSignature());
    const TMvFilterClass* found = mvfilters::Detect(leading);
    if (!found) {
        throw EError(QStringLiteral("!!!!"));
    }
    return *found;
}

void LoadFromStream(TMvTextStorage& document, QIODevice& stream, const TMvFilterClass* filter) {
    document.SetTextMode(tmTemplate);
    TMvUpdateBracket update(document);
    auto afterLoad = [&document] {
        // Reloads the paper dimensions of a named size, as the page setup expects them.
        if (document.SectionCount() > 0) {
            TMvSection* first = document.Sections(0);
            if (first->PaperSize() != psCustom) {
                first->SetPaperSize(first->PaperSize());
            }
        }
    };
    try {
        const TMvFilterClass& chosen = filter ? *filter : DetectFilter(stream);
        chosen.create(&document)->LoadFromStream(stream);
    } catch (...) {
        afterLoad();
        throw;
    }
    afterLoad();
}

void LoadFromFile(TMvTextStorage& document, const QString& fileName, const TMvFilterClass* filter) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        throw EError(file.errorString());
    }
    LoadFromStream(document, file, filter);
    document.LoadedFileName = fileName;
    document.SetModified(1, 0);
}

void SaveToStream(TMvTextStorage& document, QIODevice& stream, const TMvFilterClass* filter) {
    mvnative::Register();
    const TMvFilterClass& chosen = filter ? *filter : TMvNativeFilter::Class();
    try {
        chosen.create(&document)->SaveToStream(stream);
    } catch (...) {
        document.SetModified(0, 0);
        throw;
    }
    document.SetModified(0, 0);
}

void SaveToFile(TMvTextStorage& document, const QString& fileName, const TMvFilterClass* filter) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        throw EError(file.errorString());
    }
    SaveToStream(document, file, filter);
    if (!file.commit()) {
        throw EError(file.errorString());
    }
    document.SavedFileName = fileName;
}

}  // namespace mvdocio
