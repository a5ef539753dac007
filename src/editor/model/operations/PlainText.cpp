#include "editor/model/operations/PlainText.h"

#include "editor/model/document/Units.h"

namespace mvplaintext {

namespace {

class TPlainTextWriter {
public:
    explicit TPlainTextWriter(QStringView lineEnd) : FLineEnd(lineEnd) {}

    void Paragraph(const TMvParagraph& paragraph) {
        if (const auto* table = dynamic_cast<const TMvTableParagraph*>(&paragraph)) {
            Table(*table, u'\t', FLineEnd);
        } else if (const auto* text = dynamic_cast<const TMvTextParagraph*>(&paragraph)) {
            Chars(QStringView(text->Chars()).first(text->ParagraphMarkOffset()));
        }
    }

    void Reserve(qsizetype size) { FText.reserve(size); }
    void EndLine() { FText += FLineEnd; }
    QString Take() { return std::move(FText); }

private:
    void Table(const TMvTableParagraph& table, QChar cellSeparator, QStringView rowSeparator) {
        for (int row = 0; row < table.RowCount(); ++row) {
            if (row > 0) {
                FText += rowSeparator;
            }
            bool first = true;
            for (int column = 0; column < table.ColumnCount(); ++column) {
                const TMvTableCell* cell = table.CellAt(row, column);
                if (!cell) {
                    continue;
                }
                if (!first) {
                    FText += cellSeparator;
                }
                first = false;
                Cell(*cell);
            }
        }
    }

    // A cell's paragraphs on one line; a table inside it gives its cells' text the same way.
    void Cell(const TMvTableCell& cell) {
        for (const TMvParagraph* p = cell.First(); p; p = p->Next()) {
            if (p != cell.First()) {
                FText += u' ';
            }
            if (const auto* inner = dynamic_cast<const TMvTableParagraph*>(p)) {
                Table(*inner, u' ', u" ");
            } else {
                Paragraph(*p);
            }
        }
    }

    static bool IsEditorMark(QChar c) {
        return c == mvunits::ObjectPlaceholder || c == mvunits::ObjectTextBegin ||
               c == mvunits::ObjectTextEnd || c == mvunits::SoftHyphen ||
               c == mvunits::NonBreakingHyphen || c == mvunits::LineBreak;
    }

    // The text between the editor's marks goes in whole runs.
    void Chars(QStringView chars) {
        qsizetype run = 0;
        for (qsizetype i = 0; i < chars.size(); ++i) {
            const QChar c = chars[i];
            if (!IsEditorMark(c)) {
                continue;
            }
            FText += chars.sliced(run, i - run);
            run = i + 1;
            if (c == mvunits::NonBreakingHyphen) {
                FText += u'-';
            } else if (c == mvunits::LineBreak) {
                FText += FLineEnd;
            }
        }
        FText += chars.sliced(run);
    }

    QStringView FLineEnd;
    QString FText;
};

}  // namespace

QString DocumentText(const TMvTextStorage& document, QStringView lineEnd) {
    TPlainTextWriter writer(lineEnd);
    // Room for the text paragraphs at once: a large text is not copied as it grows.
    qsizetype size = 0;
    for (int i = 0; i < document.MainCount(); ++i) {
        size += document.Paragraphs(i)->Length() + lineEnd.size();
    }
    writer.Reserve(size);
    for (int i = 0; i < document.MainCount(); ++i) {
        if (i > 0) {
            writer.EndLine();
        }
        writer.Paragraph(*document.Paragraphs(i));
    }
    return writer.Take();
}

}  // namespace mvplaintext
