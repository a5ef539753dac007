/*
 * Loads RTF bytes into an in-memory document and finds its text and styles again, so a test can
 * compare them with what it expects. Read() gives the caller a document that it owns; the
 * paragraph and style pointers handed out by the lookups belong to that document, so it must
 * outlive them. A lookup that finds nothing gives null or an empty string, and does not fail the
 * test by itself.
 */
#pragma once

#include <QFile>
#include <QString>
#include <memory>
#include <ostream>

#include "editor/io/RtfFilter.h"
#include "editor/model/document/TextStorage.h"

// Readable texts in test failures.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace rtftest {

inline std::unique_ptr<TMvTextStorage> Read(const QByteArray& rtf) {
    auto document = std::make_unique<TMvTextStorage>();
    mvrtf::Load(*document, rtf);
    return document;
}

// A file that cannot be opened gives an empty array, the same result as an empty file.
inline QByteArray Fixture(const QString& name) {
    QFile file(QStringLiteral(TAVRIN_TEST_DATA "/editor_rtf/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

// Null when paragraph i is not a text paragraph, for example a table; Chars() turns that into an
// empty string.
inline TMvTextParagraph* Text(const TMvTextStorage& document, int i) {
    return dynamic_cast<TMvTextParagraph*>(document.Paragraphs(i));
}

// The paragraph's characters without its mark.
inline QString Chars(const TMvTextStorage& document, int i) {
    TMvTextParagraph* p = Text(document, i);
    return p ? p->Chars().left(p->ParagraphMarkOffset()) : QString();
}

// The main text paragraphs that are text, joined by "|".
inline QString MainText(const TMvTextStorage& document) {
    QStringList parts;
    for (int i = 0; i < document.MainCount(); ++i) {
        parts << (Text(document, i) ? Chars(document, i) : QStringLiteral("<table>"));
    }
    return parts.join(u'|');
}

// The character style of the first occurrence of `needle` in the main text.
inline TMvCharStyle* StyleOf(const TMvTextStorage& document, QStringView needle) {
    // Runs to ParagraphCount(), while MainText() stops at MainCount(). The first match in index
    // order wins.
    for (int i = 0; i < document.ParagraphCount(); ++i) {
        if (TMvTextParagraph* p = Text(document, i)) {
            const qsizetype at = p->Chars().indexOf(needle);
            if (at >= 0) {
                return p->CharStyleAt(static_cast<int>(at));
            }
        }
    }
    return nullptr;
}

inline TMvParagraphStyle* ParagraphStyleOf(const TMvTextStorage& document, QStringView needle) {
    for (int i = 0; i < document.ParagraphCount(); ++i) {
        if (TMvTextParagraph* p = Text(document, i); p && p->Chars().contains(needle)) {
            return p->Style();
        }
    }
    return nullptr;
}

inline TMvCharStyle* StyleOf(const TMvTextStorage& document, const char* needle) {
    return StyleOf(document, QString::fromUtf8(needle));
}

// Lets a test pass a plain UTF-8 literal; a u"" literal goes to the QStringView overload.
inline TMvParagraphStyle* ParagraphStyleOf(const TMvTextStorage& document, const char* needle) {
    return ParagraphStyleOf(document, QString::fromUtf8(needle));
}

}  // namespace rtftest
