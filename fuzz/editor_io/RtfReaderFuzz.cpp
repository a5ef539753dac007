// Any bytes read as RTF: the reader keeps what it can and never crashes, and the document it
// leaves must be whole: its native form is accepted by the native reader and holds the same
// text and structure.

#include <cstdlib>

#include "editor/io/RtfFilter.h"
#include "editor/model/document/NativeFilter.h"
#include "editor/model/document/TextStorage.h"
#include "editor/objects/ObjectClasses.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mvobjects::RegisterClasses();  // the kit's fields and regions, as a program registers them
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TMvTextStorage document;
    try {
        mvrtf::Load(document, bytes);
    } catch (const EError&) {
        // A refusal with a message is an allowed outcome.
    }
    const QString text = document.GetText(document.SelectAll());
    TMvTextStorage again;
    try {
        mvnative::Load(again, mvnative::Save(document));
    } catch (const EError&) {
        std::abort();  // the reader built a document that its own format refuses
    }
    if (again.GetText(again.SelectAll()) != text ||
        again.ParagraphCount() != document.ParagraphCount() ||
        again.FlowCount() != document.FlowCount() ||
        again.ObjectCount() != document.ObjectCount()) {
        std::abort();
    }
    return 0;
}
