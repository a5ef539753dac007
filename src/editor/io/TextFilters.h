#pragma once

#include <QByteArray>
#include <QString>

#include "editor/model/document/Filter.h"
#include "platform/text/CodePage.h"

// Plain text (".txt") in four encodings: the Windows ANSI code page (Windows-1251), the MS-DOS
// OEM code page (CP866), UTF-16 and UTF-8, the encoding of Linux text files.
//
// Loading makes the document one section with "Courier New" as its default character font and
// one paragraph a line. A line ends at CR LF or at a LF alone (the Linux line end); NUL
// characters and a CR alone are dropped (a CR in paragraph text would be taken for a paragraph
// mark). A text that ends with a line end therefore ends with an empty paragraph.
//
// Saving writes the main text (mvplaintext::DocumentText) with the paragraphs separated by the
// filter's line end, none after the last, so that loading the file again gives the same
// paragraphs: CR LF in the Windows encodings and in UTF-16, LF in UTF-8. Formatting is lost.
class TMvPlainTextFilter : public TMvCustomFilter {
public:
    using TMvCustomFilter::TMvCustomFilter;

    void LoadFromStream(QIODevice& stream) override;
    void SaveToStream(QIODevice& stream) override;

    // Text pasted from the clipboard keeps the fonts of a new document: it is not set in
    // "Courier New".
    bool KeepFonts = false;

protected:
    virtual QString Decode(QByteArrayView bytes) const = 0;
    virtual QByteArray Encode(const QString& text) const = 0;
    virtual QStringView LineEnd() const { return u"\r\n"; }
};

// The 8-bit text of a code page; a character the code page cannot hold is written as "?".
class TMvTextFilter : public TMvPlainTextFilter {
public:
    using TMvPlainTextFilter::TMvPlainTextFilter;

    virtual codepage::CodePage CodePage() const = 0;

protected:
    QString Decode(QByteArrayView bytes) const override;
    QByteArray Encode(const QString& text) const override;
};

// "Plain text": the ANSI code page. Claims any data at 50, so that a file no other filter
// claims loads as text.
class TMvAnsiTextFilter : public TMvTextFilter {
public:
    using TMvTextFilter::TMvTextFilter;

    static int Priority() { return 10; }
    static const TMvFilterClass& Class();
    codepage::CodePage CodePage() const override { return codepage::CodePage::Windows1251; }
};

// "MS-DOS text": the OEM code page. Claims any data at 50, after the ANSI filter.
class TMvOEMTextFilter : public TMvTextFilter {
public:
    using TMvTextFilter::TMvTextFilter;

    static int Priority() { return 9; }
    static const TMvFilterClass& Class();
    codepage::CodePage CodePage() const override { return codepage::CodePage::Cp866; }
};

// "Unicode text": UTF-16 with a byte-order mark. Reads little-endian after FF FE, big-endian
// after FE FF, little-endian from the first byte without a mark; writes FF FE and
// little-endian units.
class TMvUnicodeTextFilter : public TMvPlainTextFilter {
public:
    static constexpr int SignatureLength = 2;

    using TMvPlainTextFilter::TMvPlainTextFilter;

    static int Priority() { return 11; }
    // 100 when the data starts with FF FE or FE FF, otherwise 0.
    static int Detect(QByteArrayView leading);
    static const TMvFilterClass& Class();

protected:
    QString Decode(QByteArrayView bytes) const override;
    QByteArray Encode(const QString& text) const override;
};

// "UTF-8 text", the first filter for "txt": a text saved without a named filter is UTF-8, as
// Linux programs read text. Reads with or without the mark EF BB BF, writes without it.
class TMvUtf8TextFilter : public TMvPlainTextFilter {
public:
    using TMvPlainTextFilter::TMvPlainTextFilter;

    static int Priority() { return 12; }
    // Judges the whole data: 100 with the mark; 60 (above the 8-bit filters) for valid UTF-8
    // holding a character outside ASCII, so that such a text never loads in a code page;
    // otherwise 0 (ASCII reads the same in every filter). Data cut inside its last character,
    // as a look-ahead is, still counts as valid.
    static int Detect(QByteArrayView data);
    static const TMvFilterClass& Class();
    // The filter as the clipboard's "text/plain;charset=utf-8" uses it (KeepFonts).
    static const TMvFilterClass& ClipboardClass();

protected:
    QString Decode(QByteArrayView bytes) const override;
    QByteArray Encode(const QString& text) const override;
    QStringView LineEnd() const override { return u"\n"; }
};

namespace mvtext {

// Registers the text filters for "txt" in the order ANSI, OEM, Unicode, UTF-8, and the UTF-8
// filter for the clipboard's plain text (once).
void Register();

// The filter of an encoding named as the tool names them: "utf-8", "utf-16", "cp1251",
// "cp866"; none for another name.
const TMvFilterClass* FilterForEncoding(const QString& name);

}  // namespace mvtext
