// Feeds arbitrary bytes to the reader of the editor's native format: it must load them or
// refuse them with an error, and a document it loads must write back to bytes that read the
// same way.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/Error.h"
#include "editor/model/document/NativeFilter.h"
#include "editor/model/document/TextStorage.h"
#include "editor/objects/ObjectClasses.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mvobjects::RegisterClasses();  // the kit's fields and regions, as a program registers them
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TMvTextStorage document;
    try {
        mvnative::Load(document, bytes);
    } catch (const EError&) {
        // Refused: the document must be a usable new one.
        if (document.SectionCount() != 1 || document.ParagraphCount() != 1) {
            std::abort();
        }
        return 0;
    }
    const QByteArray written = mvnative::Save(document);
    TMvTextStorage again;
    mvnative::Load(again, written);
    if (mvnative::Save(again) != written) {
        std::abort();
    }
    return 0;
}
