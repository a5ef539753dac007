/*
 * Reads and writes plain text for a document in several encodings. A load decodes the whole stream
 * to UTF-16, strips stray control characters, resets the document and appends one paragraph a
 * line; a save takes the document's text with the filter's line end and encodes it. The shared
 * base class does these steps, and the concrete filters supply the decoding, the encoding and a
 * score for how well given data suits them. Each filter is described by one static class object
 * holding its detector and a factory, and these objects are what gets registered or looked up by
 * encoding name.
 */
#include "editor/io/TextFilters.h"

#include <QtEndian>

#include "editor/model/document/Brackets.h"
#include "editor/model/document/TextStorage.h"
#include "editor/model/operations/Clipboard.h"
#include "editor/model/operations/PlainText.h"
#include "platform/files/FileError.h"

namespace {

// Drops NUL characters and every CR that is not followed by a LF, in place.
void DropStrayControls(QString& text) {
    char16_t* chars = reinterpret_cast<char16_t*>(text.data());
    const qsizetype size = text.size();
    qsizetype kept = 0;
    // The write index never passes the read index, so the look-ahead sees the original characters.
    // In "a", CR, NUL, LF the CR is followed by a NUL and goes, then the NUL goes, leaving "a",
    // LF.
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = chars[i];
        if (c == 0 || (c == u'\r' && (i + 1 == size || chars[i + 1] != u'\n'))) {
            continue;
        }
        chars[kept++] = c;
    }
    text.truncate(kept);
}

// One paragraph a line, appended in order: the first line goes into the document's one empty
// paragraph, every line end starts a new paragraph after it.
void AppendLines(TMvTextStorage& document, QStringView text) {
    TMvCharStyle* style = document.DefaultCharStyle();
    auto* paragraph = static_cast<TMvTextParagraph*>(document.Paragraphs(0));
    int index = 0;
    qsizetype start = 0;
    // The text "a", CR LF, "b", LF gives three paragraphs: "a", "b" and an empty one, because the
    // pass after the last LF finds no further line end and returns with an empty line.
    for (;;) {
        const qsizetype end = text.indexOf(u'\n', start);
        QStringView line = text.sliced(start, (end < 0 ? text.size() : end) - start);
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
        if (!line.isEmpty()) {
            // Inserting at the mark's offset puts the characters before the paragraph mark, which
            // stays last.
            paragraph->InsertChars(paragraph->ParagraphMarkOffset(), line.toString(), nullptr,
                                   style);
        }
        if (end < 0) {
            return;
        }
        start = end + 1;
        paragraph = static_cast<TMvTextParagraph*>(document.InsertParagraph(++index));
    }
}

constexpr char Utf8Mark[] = "\xEF\xBB\xBF";

// Without an incomplete character at the end (a look-ahead may stop inside one).
QByteArrayView WithoutCutCharacter(QByteArrayView bytes) {
    // A UTF-8 character has at most four bytes, so a cut one leaves at most three. For 41 E2 82
    // the step back finds the lead E2 at 2, which announces 3 bytes, and only 41 is returned.
    for (qsizetype back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto b = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((b & 0xC0) == 0x80) {
            continue;  // a continuation byte: its lead is further back
        }
        const int length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return length > back ? bytes.first(bytes.size() - back) : bytes;
    }
    // Reached for empty data or when just continuation bytes were seen, as after a complete
    // four-byte character; validity is left to the caller.
    return bytes;
}

bool HasNonAscii(QByteArrayView bytes) {
    return std::any_of(bytes.begin(), bytes.end(),
                       [](char b) { return (static_cast<unsigned char>(b) & 0x80) != 0; });
}

int AnyText(QByteArrayView) {
    return 50;
}

// The factory keeps its own copy of keepFonts and sets it on every filter it makes, so a class
// object stands for one fixed setting.
template <class Filter>
TMvFilterClass ClassOf(const char* name, int signatureLength,
                       std::function<int(QByteArrayView)> detect, bool keepFonts = false) {
    return {QString::fromLatin1(name), Filter::Priority(), signatureLength, std::move(detect),
            [keepFonts](TMvTextStorage* document) {
                auto filter = std::make_unique<Filter>(document);
                filter->KeepFonts = keepFonts;
                return filter;
            }};
}

}  // namespace

// ---- TMvPlainTextFilter ----

void TMvPlainTextFilter::LoadFromStream(QIODevice& stream) {
    QString text = Decode(stream.readAll());
    // This must follow decoding: in UTF-16 bytes a zero is half of an ordinary character, such as
    // 41 00 for "A".
    DropStrayControls(text);
    TMvTextStorage& document = Text();
    // One bracket and one change over the whole text, as for any load.
    TMvUpdateBracket update(document);
    // AppendLines relies on the single empty paragraph this leaves.
    document.Reset();
    document.NoteWholeTextChanged(TMvTextChange::cfText | TMvTextChange::cfFormat);
    if (!KeepFonts) {
        document.DefaultCharStyle()->SetFontName(QStringLiteral("Courier New"));
    }
    AppendLines(document, text);
}

void TMvPlainTextFilter::SaveToStream(QIODevice& stream) {
    const QByteArray bytes = Encode(mvplaintext::DocumentText(Text(), LineEnd()));
    fileerror::WriteAll(stream, bytes);
}

// ---- the 8-bit filters ----

QString TMvTextFilter::Decode(QByteArrayView bytes) const {
    return codepage::Decode(CodePage(), bytes);
}

QByteArray TMvTextFilter::Encode(const QString& text) const {
    return codepage::Encode(CodePage(), text);
}

const TMvFilterClass& TMvAnsiTextFilter::Class() {
    // Built on the first call and kept for the whole run, so references and pointers to it stay
    // valid.
    static const TMvFilterClass filter =
        ClassOf<TMvAnsiTextFilter>("TMvAnsiTextFilter", 0, AnyText);
    return filter;
}

const TMvFilterClass& TMvOEMTextFilter::Class() {
    static const TMvFilterClass filter = ClassOf<TMvOEMTextFilter>("TMvOEMTextFilter", 0, AnyText);
    return filter;
}

// ---- UTF-16 ----

int TMvUnicodeTextFilter::Detect(QByteArrayView leading) {
    // UTF-16 without a mark scores 0, yet Decode still reads it as little-endian when this filter
    // is chosen by name.
    return leading.startsWith("\xFF\xFE") || leading.startsWith("\xFE\xFF") ? 100 : 0;
}

const TMvFilterClass& TMvUnicodeTextFilter::Class() {
    static const TMvFilterClass filter = ClassOf<TMvUnicodeTextFilter>(
        "TMvUnicodeTextFilter", SignatureLength, &TMvUnicodeTextFilter::Detect);
    return filter;
}

QString TMvUnicodeTextFilter::Decode(QByteArrayView bytes) const {
    const bool bigEndian = bytes.startsWith("\xFE\xFF");
    if (bigEndian || bytes.startsWith("\xFF\xFE")) {
        bytes = bytes.sliced(2);
    }
    // A last odd byte is no unit.
    QString text(bytes.size() / 2, Qt::Uninitialized);
    // The counts are in 16-bit units, not bytes, and the call fills the whole uninitialized
    // string. FE FF 00 41 and FF FE 41 00 both give "A".
    if (bigEndian) {
        qFromBigEndian<char16_t>(bytes.data(), text.size(), text.data());
    } else {
        qFromLittleEndian<char16_t>(bytes.data(), text.size(), text.data());
    }
    return text;
}

QByteArray TMvUnicodeTextFilter::Encode(const QString& text) const {
    // Two bytes for the mark and two per unit: "AB" takes 6 bytes. A surrogate pair is written as
    // its two units.
    QByteArray bytes(2 + text.size() * 2, Qt::Uninitialized);
    bytes[0] = '\xFF';
    bytes[1] = '\xFE';
    qToLittleEndian<char16_t>(text.constData(), text.size(), bytes.data() + 2);
    return bytes;
}

// ---- UTF-8 ----

int TMvUtf8TextFilter::Detect(QByteArrayView data) {
    if (data.startsWith(Utf8Mark)) {
        return 100;
    }
    const QByteArrayView whole = WithoutCutCharacter(data);
    // The test runs on the shortened data, so 41 D0 counts as plain ASCII "A" and scores 0.
    return HasNonAscii(whole) && whole.isValidUtf8() ? 60 : 0;
}

const TMvFilterClass& TMvUtf8TextFilter::Class() {
    static const TMvFilterClass filter = ClassOf<TMvUtf8TextFilter>(
        "TMvUtf8TextFilter", TMvFilterClass::WholeStream, &TMvUtf8TextFilter::Detect);
    return filter;
}

// A second object is needed because the factory's font setting is fixed when the class object is
// built.
const TMvFilterClass& TMvUtf8TextFilter::ClipboardClass() {
    static const TMvFilterClass filter = ClassOf<TMvUtf8TextFilter>(
        "TMvUtf8TextFilter", TMvFilterClass::WholeStream, &TMvUtf8TextFilter::Detect, true);
    return filter;
}

QString TMvUtf8TextFilter::Decode(QByteArrayView bytes) const {
    if (bytes.startsWith(Utf8Mark)) {
        bytes = bytes.sliced(3);
    }
    // Invalid bytes do not fail the load: Qt puts replacement characters in their place, and the
    // original bytes are lost.
    return QString::fromUtf8(bytes);
}

QByteArray TMvUtf8TextFilter::Encode(const QString& text) const {
    return text.toUtf8();
}

namespace mvtext {

void Register() {
    // The static's initializer runs once, so repeated calls register nothing twice.
    static const bool registered = [] {
        const QString txt = QStringLiteral("txt");
        mvfilters::RegisterTextFilter(txt, QStringLiteral("Plain text"),
                                      TMvAnsiTextFilter::Class());
        mvfilters::RegisterTextFilter(txt, QStringLiteral("MS-DOS text"),
                                      TMvOEMTextFilter::Class());
        mvfilters::RegisterTextFilter(txt, QStringLiteral("Unicode text"),
                                      TMvUnicodeTextFilter::Class());
        mvfilters::RegisterTextFilter(txt, QStringLiteral("UTF-8 text"),
                                      TMvUtf8TextFilter::Class());
        mvclipboard::RegisterClipboardFilter(QString::fromLatin1(mvclipboard::PlainTextUtf8Type),
                                             TMvUtf8TextFilter::ClipboardClass());
        return true;
    }();
    (void)registered;
}

// Case is ignored but the spelling must match: "UTF-8" is found, "utf8" gives nullptr, which
// callers must check. The result points to a static object and must not be deleted.
const TMvFilterClass* FilterForEncoding(const QString& name) {
    const QString key = name.toLower();
    if (key == QStringLiteral("utf-8")) {
        return &TMvUtf8TextFilter::Class();
    }
    if (key == QStringLiteral("utf-16")) {
        return &TMvUnicodeTextFilter::Class();
    }
    if (key == QStringLiteral("cp1251")) {
        return &TMvAnsiTextFilter::Class();
    }
    if (key == QStringLiteral("cp866")) {
        return &TMvOEMTextFilter::Class();
    }
    return nullptr;
}

}  // namespace mvtext
