#pragma once

// Documents laid out on the fixed test font device, and what their layout looks like.

#include <QGuiApplication>
#include <QStringList>

#include "editor/layout/Layout.h"
#include "editor/model/document/TextStorage.h"
#include "editor/model/styles/FontDevice.h"

namespace layouttest {

// The one QGuiApplication of a test program that uses real fonts.
inline QGuiApplication& GuiApplication() {
    static int argc = 1;
    static char name[] = "layout-tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return app;
}

inline TMvTextParagraph* Text(const TMvTextStorage& document, int i) {
    return dynamic_cast<TMvTextParagraph*>(document.Paragraphs(i));
}

// A document whose first section has a text area of width × height twips, in 10-point text:
// on the fixed device a character is 100 wide and a line 230 high.
struct TestDocument {
    TMvTextStorage document;
    TMvFixedFontDevice device;
    std::unique_ptr<TMvLayout> layout;

    explicit TestDocument(int width = 1000, int height = 1000) {
        document.DefaultParagraphStyle()->SetHeight(10);
        document.DefaultCharStyle()->SetHeight(10);
        SetArea(*document.Sections(0), width, height);
        layout = std::make_unique<TMvLayout>(document, device);
    }

    static void SetArea(TMvSection& section, int width, int height) {
        section.SetLeftMargin(0);
        section.SetRightMargin(0);
        section.SetTopMargin(0);
        section.SetBottomMargin(0);
        section.SetPaperWidth(width);
        section.SetPaperHeight(height);
    }

    // Paragraphs separated by "|".
    void Fill(const QString& lines) {
        QString text = lines;
        text.replace(u'|', QStringLiteral("\r\n"));
        document.InsertText(TMvPosition(document.Paragraphs(0), 0), text);
    }
    TMvTextParagraph& Paragraph(int i) const { return *Text(document, i); }
    const TMvTextLineFormat& Line(int paragraph, int line) const {
        return static_cast<const TMvTextLineFormat&>(Paragraph(paragraph).Line(line));
    }
    // The lines of a paragraph as "first-last" pairs.
    QString Ranges(int paragraph) const {
        QStringList out;
        for (int i = 0; i < Paragraph(paragraph).LineCount(); ++i) {
            out << QStringLiteral("%1-%2")
                       .arg(Line(paragraph, i).First)
                       .arg(Line(paragraph, i).Last);
        }
        return out.join(u' ');
    }
    // The paragraphs on each page: "0 1|2" is paragraphs 0 and 1 on the first page, 2 on the
    // second; a paragraph cut by a page shows on both.
    QString PageParagraphs() const {
        QStringList pages;
        for (int i = 0; i < layout->PageCount(); ++i) {
            QStringList on;
            for (const TMvPlacedLine& placed : layout->Pages(i).Lines) {
                const QString index = QString::number(placed.paragraph->Index());
                if (on.isEmpty() || on.back() != index) {
                    on << index;
                }
            }
            pages << on.join(u' ');
        }
        return pages.join(u'|');
    }
};

// Everything a layout decided, as text: pages, placed lines, line records and widths, with the
// lines of table cells.
inline void DescribeParagraph(const TMvParagraph& p, QStringList& out);

inline void DescribeLines(const TMvParagraph& p, QStringList& out) {
    for (int i = 0; i < p.LineCount(); ++i) {
        const TMvLineFormat& l = p.Line(i);
        QString s = QStringLiteral("  p%1.%2 x%3 h%4 w%5 k%6 pg%7")
                        .arg(p.Index())
                        .arg(i)
                        .arg(l.XOffset)
                        .arg(l.Height)
                        .arg(l.TextWidth)
                        .arg(l.EndKind)
                        .arg(l.Page);
        if (const auto* t = dynamic_cast<const TMvTextLineFormat*>(&l)) {
            s += QStringLiteral(" %1-%2 b%3 [").arg(t->First).arg(t->Last).arg(t->BaseLine);
            const auto& text = static_cast<const TMvTextParagraph&>(p);
            for (int k = t->First; k <= t->Last; ++k) {
                s += QString::number(text.WidthAt(k)) + u' ';
            }
            s += u']';
        }
        out << s;
    }
    if (p.IsTable()) {
        const auto& table = static_cast<const TMvTableParagraph&>(p);
        for (int c = 0; c < table.CellCount(); ++c) {
            const TMvTableCell& cell = *table.Cells(c);
            for (TMvParagraph* q = cell.First(); q; q = q == cell.Last() ? nullptr : q->Next()) {
                DescribeLines(*q, out);
            }
        }
    }
}

inline QString Describe(const TMvLayout& layout) {
    QStringList out;
    for (int i = 0; i < layout.PageCount(); ++i) {
        const TMvPage& page = layout.Pages(i);
        out << QStringLiteral("page %1 %2x%3 free %4")
                   .arg(i)
                   .arg(page.Geometry.paperWidth)
                   .arg(page.Geometry.paperHeight)
                   .arg(page.FreeHeight);
        for (const TMvPlacedLine& placed : page.Lines) {
            out << QStringLiteral(" p%1.%2 y%3")
                       .arg(placed.paragraph->Index())
                       .arg(placed.line)
                       .arg(placed.y);
        }
    }
    const TMvTextStorage& doc = layout.Document();
    for (int i = 0; i < doc.MainCount(); ++i) {
        DescribeLines(*doc.Paragraphs(i), out);
    }
    return out.join(u'\n');
}

}  // namespace layouttest
