// doc text: the main text of an editor document (native or RTF) as UTF-8, one paragraph a
// line, a table row a line with its cells separated by tabs.
// doc convert: reads a document (".mvd" or ".rtf", told apart by their contents) and writes it
// in the format its output name says: the kit's native format (".mvd") or RTF (".rtf").

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include "editor/io/RtfFilter.h"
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

// The filter of an output file, by its extension.
const TMvFilterClass& OutputFilter(const QString& path) {
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QStringLiteral("mvd"), Qt::CaseInsensitive) == 0) {
        return TMvNativeFilter::Class();
    }
    if (suffix.compare(QStringLiteral("rtf"), Qt::CaseInsensitive) == 0) {
        return TMvRTFFilter::Class();
    }
    throw EUsage(QStringLiteral("the output must be a Mervik Text Document (.mvd) or RTF (.rtf)"));
}

int DocConvert(ToolArgs& args) {
    const QStringList paths = args.Positional(2);
    const TMvFilterClass& filter = OutputFilter(paths[1]);
    const std::unique_ptr<TMvTextStorage> document = tooldoc::ReadDocument(paths[0]);
    tooldoc::WriteDocument(*document, paths[1], filter);
    return tooldoc::ExitStatus();
}

const RegisterToolCommand docText({QStringLiteral("doc text"), QStringLiteral("FILE [--json]"),
                                   QStringLiteral("print the main text of an editor document (.mvd "
                                                  "or .rtf), one paragraph a line"),
                                   DocText});

const RegisterToolCommand docConvert({QStringLiteral("doc convert"),
                                      QStringLiteral("IN OUT.mvd|OUT.rtf"),
                                      QStringLiteral("convert an editor document (.mvd or .rtf) to "
                                                     "the native format or to RTF"),
                                      DocConvert});

}  // namespace
