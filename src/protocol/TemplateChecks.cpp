/*
 * Makes, reads, writes and checks protocol templates as free functions that keep no state of their
 * own between calls. A new or loaded document goes through the same two steps, class and filter
 * registration before it and a clean start after it, so that a later modification test counts only
 * what followed. Saving turns an `EError` into false, while loading lets it reach the caller. The
 * check walks the document's objects, stops at the first misplaced field and hands its message to
 * a callback.
 */
#include "protocol/TemplateChecks.h"

#include "core/Error.h"
#include "editor/io/RtfFilter.h"
#include "editor/io/TextFilters.h"
#include "editor/model/document/TextStorage.h"
#include "editor/model/operations/DocumentIo.h"
#include "editor/objects/InputObject.h"
#include "editor/objects/ReproductingObject.h"
#include "protocol/FieldNames.h"
#include "protocol/LinkTable.h"
#include "protocol/TavrinEditObject.h"

namespace protocoltemplate {

namespace {

void Prepare() {
    protocolclasses::RegisterClasses();
    mvrtf::Register();
    mvtext::Register();
}

// Runs after the document is read, so whatever the reading itself counted as a change is wiped by
// the zeroed counters.
void StartClean(TMvTextStorage& document) {
    document.SetTextMode(tmTemplate);
    document.SetModified(0, 0);
}

bool IsRowFieldName(const QString& name) {
    using namespace fieldnames;
    for (const QString* rowName : {&Judge, &Assessor, &MemberRole, &MemberName, &EntryTime,
                                   &EntryAction, &EntryActor, &EntryComment}) {
        if (name == *rowName) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::unique_ptr<TMvTextStorage> NewTemplate() {
    Prepare();
    auto document = std::make_unique<TMvTextStorage>();
    StartClean(*document);
    return document;
}

std::unique_ptr<TMvTextStorage> LoadTemplate(const QString& fileName) {
    Prepare();
    auto document = std::make_unique<TMvTextStorage>();
    // When reading throws, the half-read document is freed by its `unique_ptr` and the caller gets
    // nothing.
    mvdocio::LoadFromFile(*document, fileName, &TMvRTFFilter::Class());
    StartClean(*document);
    return document;
}

bool SaveTemplate(TMvTextStorage& document, const QString& fileName) {
    Prepare();
    try {
        mvdocio::SaveToFile(document, fileName, &TMvRTFFilter::Class(), mvdocio::smEmptyFields);
        return true;
    } catch (const EError&) {
        return false;
    }
}

bool IsTemplateModified(const TMvTextStorage& document) {
    return document.IsModified() || document.IsFormModified();
}

std::optional<QString> TemplateFault(const TMvTextStorage& document, const TLinkTable& links) {
    for (int i = 0; i < document.ObjectCount(); ++i) {
        const auto* field = dynamic_cast<const TMvInputObject*>(document.Objects(i));
        // Only the immediate parent is looked at. A judge field with no parent gives a null cast
        // and is reported; the same field directly inside a reproducting object is skipped, as is
        // one whose name is not a row name.
        if (!field || !IsRowFieldName(field->GrName()) ||
            dynamic_cast<const TMvReproductingObject*>(field->Parent())) {
            continue;
        }
        // A datum the table does not list is named by its field name.
        const TLinkTable::Record* record = links.FindByName(field->GrName());
        const QString label = record ? record->Label : field->GrName();
        return QStringLiteral("Поле \"%1\" має бути в розмноженні").arg(label);
    }
    return std::nullopt;
}

bool CheckTemplate(const TMvTextStorage& document, const TLinkTable& links,
                   const std::function<void(const QString&)>& show) {
    const std::optional<QString> fault = TemplateFault(document, links);
    // An empty `show` only silences the message; the answer is still false when there is a fault.
    if (fault && show) {
        show(*fault);
    }
    return !fault;
}

}  // namespace protocoltemplate
