// doc text: the main text of an editor document (native, RTF or text) as UTF-8, one paragraph a
// line, a table row a line with its cells separated by tabs.
// doc convert: reads a document (".mvd", ".rtf" or ".txt", told apart by their contents) and
// writes it in the format its output name says: the kit's native format (".mvd"), RTF (".rtf")
// or plain text (".txt", UTF-8). --encoding names the encoding of the text file: of the output
// when it is ".txt", else of the input, whose encoding is then not detected.

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include "editor/io/RtfFilter.h"
#include "editor/io/TextFilters.h"
#include "editor/model/document/NativeFilter.h"
#include "editor/model/document/TextStorage.h"
#include "editor/objects/ObjectClasses.h"
#include "tool/Command.h"
#include "tool/DocumentFile.h"

namespace {

QString ParagraphText(const TMvParagraph& paragraph) {
    const auto* text = dynamic_cast<const TMvTextParagraph*>(&paragraph);
    return text ? text->GetText(0, text->ParagraphMarkOffset()) : QString();
}

// A cell's paragraphs, joined by spaces so the row stays on one line.
QString CellText(const TMvTableCell& cell) {
    QStringList parts;
    for (const TMvParagraph* p = cell.First(); p; p = p->Next()) {
        parts << ParagraphText(*p);
    }
    return parts.join(u' ');
}

QStringList MainTextLines(const TMvTextStorage& document) {
    QStringList lines;
    for (int i = 0; i < document.MainCount(); ++i) {
        const TMvParagraph* paragraph = document.Paragraphs(i);
        const auto* table = dynamic_cast<const TMvTableParagraph*>(paragraph);
        if (!table) {
            lines << ParagraphText(*paragraph);
            continue;
        }
        for (int row = 0; row < table->RowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < table->ColumnCount(); ++column) {
                if (const TMvTableCell* cell = table->CellAt(row, column)) {
                    cells << CellText(*cell);
                }
            }
            lines << cells.join(u'\t');
        }
    }
    return lines;
}

int DocText(ToolArgs& args) {
    const bool json = args.TakeFlag(QStringLiteral("--json"));
    const std::unique_ptr<TMvTextStorage> document =
        tooldoc::ReadDocument(args.Positional(1).first());
    const QStringList lines = MainTextLines(*document);
    if (json) {
        PrintJson(QJsonDocument(
            QJsonObject{{QStringLiteral("lines"), QJsonArray::fromStringList(lines)}}));
    } else {
        for (const QString& line : lines) {
            PrintLine(line);
        }
    }
    return tooldoc::ExitStatus();
}

bool HasSuffix(const QString& path, const char* suffix) {
    return QFileInfo(path).suffix().compare(QLatin1String(suffix), Qt::CaseInsensitive) == 0;
}

// The filter of an output file, by its extension; a text file in the encoding asked for.
const TMvFilterClass& OutputFilter(const QString& path, const TMvFilterClass* encoding) {
    if (HasSuffix(path, "mvd")) {
        return TMvNativeFilter::Class();
    }
    if (HasSuffix(path, "rtf")) {
        return TMvRTFFilter::Class();
    }
    if (HasSuffix(path, "txt")) {
        return encoding ? *encoding : TMvUtf8TextFilter::Class();
    }
    throw EUsage(QStringLiteral(
        "the output must be a Mervik Text Document (.mvd), RTF (.rtf) or plain text (.txt)"));
}

const TMvFilterClass* EncodingFilter(const std::optional<QString>& name) {
    if (!name) {
        return nullptr;
    }
    const TMvFilterClass* filter = mvtext::FilterForEncoding(*name);
    if (!filter) {
        throw EUsage(QStringLiteral("--encoding must be utf-8, utf-16, cp1251 or cp866"));
    }
    return filter;
}

int DocConvert(ToolArgs& args) {
    const TMvFilterClass* encoding = EncodingFilter(args.TakeOption(QStringLiteral("--encoding")));
    const QStringList paths = args.Positional(2);
    const TMvFilterClass& filter = OutputFilter(paths[1], encoding);
    const bool encodingOfInput = encoding && !HasSuffix(paths[1], "txt");
    const std::unique_ptr<TMvTextStorage> document =
        tooldoc::ReadDocument(paths[0], encodingOfInput ? encoding : nullptr);
    tooldoc::WriteDocument(*document, paths[1], filter);
    return tooldoc::ExitStatus();
}

const RegisterToolCommand docText(
    {QStringLiteral("doc text"), QStringLiteral("FILE [--json]"),
     QStringLiteral("print the main text of an editor document (.mvd, "
                    ".rtf or .txt), one paragraph a line"),
     DocText});

const RegisterToolCommand docConvert(
    {QStringLiteral("doc convert"),
     QStringLiteral("IN OUT.mvd|OUT.rtf|OUT.txt [--encoding utf-8|utf-16|cp1251|cp866]"),
     QStringLiteral("convert an editor document (.mvd, .rtf or .txt) to the native format, to "
                    "RTF or to plain text (UTF-8 unless --encoding says otherwise; with a "
                    "non-text output --encoding is the input's)"),
     DocConvert});

}  // namespace
