/*
 * Turns a selection into MIME data and MIME data back into document text, with one shared registry
 * of formats deciding what is written and what is read first. Copying builds a separate document
 * from the selection and lets each registered filter save it, then adds plain text. Pasting loads
 * one format into a scratch document, adapts it to the place it goes to and inserts it from there.
 * Filters must therefore be registered before the copy or paste that is to use them.
 */
#include "editor/model/operations/Clipboard.h"

#include <QBuffer>
#include <QStringList>

#include "editor/model/document/NativeFilter.h"
#include "editor/model/operations/Copying.h"
#include "editor/model/operations/PlainText.h"

namespace mvclipboard {

namespace {

std::vector<Format>& Registry() {
    static std::vector<Format> formats = [] {
        return std::vector<Format>{{QString::fromLatin1(NativeType), TMvNativeFilter::Class()}};
    }();
    return formats;
}

// The pointer goes into the registry's vector, so it must not be kept across a registration or
// removal.
const Format* FormatOf(const QString& mimeType) {
    for (const Format& format : Registry()) {
        if (format.mimeType == mimeType) {
            return &format;
        }
    }
    return nullptr;
}

// Tables cannot go into a table cell or a protected form: they are left out of a paste there.
void DropTables(TMvTextStorage& pasted) {
    // Runs from the end, so that neither a deletion nor the paragraph added at i + 1 shifts the
    // indices still to be visited.
    for (int i = pasted.MainCount() - 1; i >= 0; --i) {
        if (!pasted.Paragraphs(i)->IsTable()) {
            continue;
        }
        if (pasted.Paragraphs(i)->Flow()->ParagraphCount() == 1) {
            pasted.InsertParagraph(i + 1);  // a section keeps a paragraph
        }
        pasted.DeleteParagraph(i);
    }
}

}  // namespace

void RegisterClipboardFilter(const QString& mimeType, const TMvFilterClass& filter) {
    auto& formats = Registry();
    // The first registration of a MIME type wins; a later one is ignored, whatever its priority.
    if (FormatOf(mimeType)) {
        return;
    }
    // Stops at the first strictly lower priority, so equals keep their order of registration: a 30
    // added to 50, 30, 10 goes in just before the 10.
    const auto place = std::find_if(formats.begin(), formats.end(), [&](const Format& f) {
        return f.filter.priority < filter.priority;
    });
    formats.insert(place, {mimeType, filter});
}

void RemoveClipboardFilter(const QString& filterName) {
    std::erase_if(Registry(), [&](const Format& f) { return f.filter.name == filterName; });
}

const std::vector<Format>& Formats() {
    return Registry();
}

std::unique_ptr<QMimeData> CopyToMimeData(const TMvTextStorage& document,
                                          const TMvSelection& selection) {
    // Objects travel in template mode only; elsewhere their text goes as plain text.
    TMvSelection copied;
    copied.Set(selection.Start().Paragraph(), selection.Start().Offset(),
               selection.End().Paragraph(), selection.End().Offset());
    copied.WithObjects = document.TextMode() == tmTemplate;
    std::unique_ptr<TMvTextStorage> copy = mvcopy::CopySelection(document, copied);
    auto data = std::make_unique<QMimeData>();
    for (const Format& format : Registry()) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        try {
            format.filter.create(copy.get())->SaveToStream(buffer);
        } catch (const EError&) {
            // Skipping setData also drops whatever the filter had written before it failed.
            continue;  // a format this kit cannot write yet
        }
        data->setData(format.mimeType, bytes);
    }
    data->setText(mvplaintext::DocumentText(*copy, u"\n"));
    return data;
}

bool CanPaste(const QMimeData& data) {
    const QStringList types = data.formats();
    return data.hasText() ||
           std::any_of(types.begin(), types.end(), [](const QString& t) { return FormatOf(t); });
}

TMvPosition PasteFromMimeData(TMvTextStorage& document, const TMvPosition& position,
                              const QMimeData& data) {
    TMvTextStorage pasted;
    bool loaded = false;
    for (const Format& format : Registry()) {
        if (data.hasFormat(format.mimeType)) {
            QByteArray bytes = data.data(format.mimeType);
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            // A filter that throws here ends the paste with the target document still untouched;
            // no other format is tried.
            format.filter.create(&pasted)->LoadFromStream(buffer);
            loaded = true;
            break;
        }
    }
    if (!loaded && data.hasText()) {
        // Lines end at LF or CR LF, as the text formats read them; NULs and a CR alone (the
        // paragraph mark's character) do not go into the text.
        QString text = data.text();
        text.remove(QChar(0));
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.remove(u'\r');
        // Must follow the removal of CRs, or it would lose its own: "a\r\nb\rc\n" becomes
        // "a\nbc\n", then "a\r\nbc\r\n".
        text.replace(u'\n', QStringLiteral("\r\n"));
        pasted.InsertText(TMvPosition(pasted.Paragraphs(0), 0), text);
        loaded = true;
    }
    if (!loaded) {
        throw EError(QStringLiteral("Invalid clipboard format!"));
    }
    if (!position.Paragraph()->Flow()->IsSection() || document.TextMode() == tmProtected) {
        DropTables(pasted);
    }
    TMvParagraph* last = pasted.Paragraphs(pasted.MainCount() - 1);
    TMvSelection all;
    // Set only after tables are dropped, as that may replace the first or last paragraph. The last
    // mark stays out, so a single pasted paragraph does not split the target.
    all.Set(pasted.Paragraphs(0), 0, last, last->ParagraphMarkOffset());
    return mvcopy::PasteFrom(document, position, all, true);
}

}  // namespace mvclipboard
