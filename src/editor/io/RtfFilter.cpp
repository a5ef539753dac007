/*
 * Connects the RTF reader and writer to the filter interface and registers them for files and the
 * clipboard. Loading empties the document, lets TMvRTFReader fill it and takes over the reader's
 * damage list; saving has TMvRTFWriter write a header and then the body. Save and Load do the same
 * for byte arrays through a QBuffer.
 */
#include "editor/io/RtfFilter.h"

#include <QBuffer>
#include <QDir>

#include "editor/io/RtfReader.h"
#include "editor/io/RtfWriter.h"
#include "editor/model/document/Brackets.h"
#include "editor/model/operations/Clipboard.h"

int TMvRTFFilter::Detect(QByteArrayView leading) {
    // The size is tested first because first() needs that many bytes. "{\rtf1\ansi" gives 100,
    // while "{\rtf" has only five bytes and gives 0.
    return leading.size() >= SignatureLength && leading.first(SignatureLength) == "{\\rtf1" ? 100
                                                                                            : 0;
}

const TMvFilterClass& TMvRTFFilter::Class() {
    static const TMvFilterClass filter{
        QStringLiteral("TMvRTFFilter"), Priority(), SignatureLength, &TMvRTFFilter::Detect,
        [](TMvTextStorage* document) { return std::make_unique<TMvRTFFilter>(document); }};
    return filter;
}

void TMvRTFFilter::LoadFromStream(QIODevice& stream) {
    TMvTextStorage& document = Text();
    // One bracket and one change over the whole text: the listeners are told the load once,
    // and the many edits that build the text cost nothing to record.
    TMvUpdateBracket update(document);
    document.Reset();
    document.NoteWholeTextChanged(TMvTextChange::cfText | TMvTextChange::cfFormat);
    TMvRTFReader reader(stream, document);
    reader.Read();
    document.LoadDamage = reader.Damage();
    // The last paragraph mark takes the character style in force at the end, which enters it
    // in the style list.
    if (TMvTextParagraph* last = reader.CurrentParagraph()) {
        const int mark = last->ParagraphMarkOffset();
        if (mark < last->Length()) {
            if (TMvCharStyle* style = last->CharStyleAt(mark)) {
                document.SetCharStyle(*last, mark, mark + 1, *style);
            }
        }
    }
}

void TMvRTFFilter::SaveToStream(QIODevice& stream) {
    TMvRTFWriter writer(stream, Text());
    writer.SetSaveMode(SaveMode);
    writer.WriteHeader();
    writer.WriteBody();
}

namespace mvrtf {

void Register() {
    // The initialiser of a local static runs once, on the first call, so repeated calls register
    // nothing twice.
    static const bool registered = [] {
        mvfilters::RegisterTextFilter(QStringLiteral("rtf"), QStringLiteral("Rich Text Document"),
                                      TMvRTFFilter::Class());
        mvclipboard::RegisterClipboardFilter(QStringLiteral("text/rtf"), TMvRTFFilter::Class());
        return true;
    }();
    (void)registered;
}

QByteArray Save(const TMvTextStorage& document, quint8 saveMode) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The filter also loads, so it takes a non-const document; hence the cast.
    TMvRTFFilter filter(const_cast<TMvTextStorage*>(&document));
    filter.SaveMode = saveMode;
    filter.SaveToStream(buffer);
    return bytes;
}

QString DamageWarning(const TMvTextStorage& document, const QString& fileName) {
    if (document.LoadDamage.isEmpty()) {
        return {};
    }
    // Both texts go in with one arg call, so a "%2" within the file name is not taken for a
    // placeholder.
    return QStringLiteral(
               "Документ «%1» пошкоджений (%2): його прочитано лише частково або з "
               "помилками.")
        .arg(QDir::toNativeSeparators(fileName), document.LoadDamage.join(QStringLiteral("; ")));
}

void Load(TMvTextStorage& document, const QByteArray& bytes) {
    // QBuffer needs a non-const array; the copy shares its data with bytes until one of them is
    // changed.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TMvRTFFilter(&document).LoadFromStream(buffer);
}

}  // namespace mvrtf
