// The look of table cells read from RTF: borders only where the file gives them, merged cells,
// shading, padding and vertical alignment; and the same look written back.

#include <gtest/gtest.h>

#include "RtfTestSupport.h"

using namespace rtftest;

namespace {

using S = TMvTableCell;

// The sides of a cell that have a line, as "ltrb" letters.
QString LinedSides(const TMvTableCell& cell) {
    QString sides;
    const char letters[] = "ltrb";
    for (int side = 0; side < 4; ++side) {
        if (cell.Border(static_cast<S::Side>(side)).lineStyle != lsNone) {
            sides += QLatin1Char(letters[side]);
        }
    }
    return sides;
}

// The text of a cell's paragraphs joined by "|".
QString CellText(const TMvTextStorage& document, const TMvTableCell& cell) {
    QStringList parts;
    for (int i = cell.First()->Index(); i <= cell.Last()->Index(); ++i) {
        parts << Chars(document, i);
    }
    return parts.join(u'|');
}

QByteArray Rows(const char* rows) {
    return QByteArray(
               "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}"
               "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}") +
           rows + "\\pard End\\par}";
}

// sources/table.md through pandoc -f markdown -t rtf -s: a rule under the header row only.
TEST(RtfTableLook, PandocPipeTableHasBordersOnlyUnderItsHeader) {
    const auto document = Read(Fixture("pandoc_table.rtf"));
    ASSERT_EQ(document->TableCount(), 3);
    for (int row = 0; row < 3; ++row) {
        const TMvTableParagraph& table = *document->Tables(row);
        ASSERT_EQ(table.CellCount(), 2);
        for (int i = 0; i < 2; ++i) {
            const TMvTableCell& cell = *table.Cells(i);
            EXPECT_EQ(LinedSides(cell), row == 0 ? u"b" : u"") << row << " " << i;
            // \trgaph120 is the room left and right of the text.
            EXPECT_EQ(cell.Padding(S::Left), 120);
            EXPECT_EQ(cell.Padding(S::Right), 120);
            EXPECT_EQ(cell.Padding(S::Top), 0);
        }
    }
}

// sources/merges.html through LibreOffice: a cell over two columns, one over two rows, grey and
// yellow backgrounds, padding 90 on every side, cells centred and one at the bottom.
TEST(RtfTableLook, LibreOfficeMergesShadingPaddingAndAlignment) {
    const auto document = Read(Fixture("libreoffice_merges.rtf"));
    ASSERT_EQ(document->TableCount(), 3);
    const TMvTableParagraph& top = *document->Tables(0);
    const TMvTableParagraph& middle = *document->Tables(1);
    const TMvTableParagraph& bottom = *document->Tables(2);
    ASSERT_EQ(top.CellCount(), 2);
    ASSERT_EQ(middle.CellCount(), 3);
    ASSERT_EQ(bottom.CellCount(), 3);
    EXPECT_EQ(top.Cells(0)->BackColor(), 0xC0C0C0);
    EXPECT_EQ(top.Cells(1)->BackColor(), clNone);
    EXPECT_EQ(middle.Cells(2)->BackColor(), 0x00FFFF);  // yellow, red in the low byte
    for (int side = 0; side < 4; ++side) {
        EXPECT_EQ(middle.Cells(1)->Padding(static_cast<S::Side>(side)), 90) << side;
    }
    EXPECT_EQ(top.Cells(0)->Border(S::Top).width, 15);
    EXPECT_EQ(top.Cells(0)->Border(S::Bottom).width, 1);  // a hairline
    EXPECT_EQ(LinedSides(*middle.Cells(1)), u"lrb");      // LibreOffice gives no top there

    const TMvTableCell& first = *middle.Cells(0);
    const TMvTableCell& below = *bottom.Cells(0);
    EXPECT_EQ(first.VerticalMerge(), vmFirst);
    EXPECT_EQ(below.VerticalMerge(), vmContinue);
    EXPECT_EQ(first.Border(S::Bottom).lineStyle, lsNone);  // nothing parts the merged cells
    EXPECT_EQ(below.Border(S::Top).lineStyle, lsNone);
    EXPECT_EQ(below.Border(S::Bottom).lineStyle, lsSingle);
    EXPECT_EQ(CellText(*document, first), u"Позивач");
    EXPECT_EQ(CellText(*document, below), u"");
    EXPECT_EQ(first.VerticalAlignment(), vaCenter);
    EXPECT_EQ(bottom.Cells(2)->VerticalAlignment(), vaBottom);
    EXPECT_EQ(CellText(*document, *bottom.Cells(1)), u"Петров");
    EXPECT_EQ(Chars(*document, document->MainCount() - 1), u"Кінець");
}

struct LookCase {
    const char* name;
    const char* rows;
    // Checks the document read.
    void (*check)(const TMvTextStorage& document);
};

class RtfTableLookCases : public testing::TestWithParam<LookCase> {};

TEST_P(RtfTableLookCases, Reads) {
    const auto document = Read(Rows(GetParam().rows));
    ASSERT_GE(document->TableCount(), 1);
    GetParam().check(*document);
}

INSTANTIATE_TEST_SUITE_P(
    Words, RtfTableLookCases,
    testing::Values(
        // Cells merged across become one cell over their columns; text a merged cell holds
        // goes on after the first cell's.
        LookCase{"MergedAcross",
                 "\\trowd\\clmgf\\clbrdrl\\brdrs\\cellx1000\\clmrg\\clbrdrr\\brdrdb\\cellx2000"
                 "\\cellx3000\\pard\\intbl A\\cell B\\cell C\\cell\\row",
                 [](const TMvTextStorage& d) {
                     const TMvTableParagraph& t = *d.Tables(0);
                     ASSERT_EQ(t.ColumnCount(), 3);
                     ASSERT_EQ(t.CellCount(), 2);
                     const TMvTableCell& merged = *t.Cells(0);
                     EXPECT_EQ(merged.EndPosition() - merged.StartPosition(), 2);
                     EXPECT_EQ(merged.Width(), 2000);
                     EXPECT_EQ(CellText(d, merged), u"A|B");
                     EXPECT_EQ(merged.Border(S::Left).lineStyle, lsSingle);
                     EXPECT_EQ(merged.Border(S::Right).lineStyle, lsDouble);  // the last one's
                     EXPECT_EQ(CellText(d, *t.Cells(1)), u"C");
                     EXPECT_EQ(t.CellAt(0, 2), t.Cells(1));
                 }},
        // Text in a cell merged down goes to the first cell, an empty one adds nothing; the merged
        // cells have the first one's background.
        LookCase{"MergedDown",
                 "\\trowd\\clvmgf\\clcbpat1\\clbrdrb\\brdrs\\cellx1000\\cellx2000"
                 "\\pard\\intbl A\\cell B\\cell\\row"
                 "\\trowd\\clvmrg\\clbrdrt\\brdrs\\clbrdrb\\brdrs\\cellx1000\\cellx2000"
                 "\\pard\\intbl\\cell D\\cell\\row"
                 "\\trowd\\clvmrg\\cellx1000\\cellx2000\\pard\\intbl E\\par F\\cell G\\cell\\row",
                 [](const TMvTextStorage& d) {
                     ASSERT_EQ(d.TableCount(), 3);
                     const TMvTableCell& first = *d.Tables(0)->Cells(0);
                     EXPECT_EQ(CellText(d, first), u"A|E|F");
                     EXPECT_EQ(CellText(d, *d.Tables(1)->Cells(0)), u"");
                     EXPECT_EQ(CellText(d, *d.Tables(1)->Cells(1)), u"D");
                     EXPECT_EQ(CellText(d, *d.Tables(2)->Cells(1)), u"G");
                     EXPECT_EQ(LinedSides(first), u"");
                     EXPECT_EQ(LinedSides(*d.Tables(1)->Cells(0)), u"");
                     EXPECT_EQ(d.Tables(2)->Cells(0)->VerticalMerge(), vmContinue);
                     EXPECT_EQ(d.Tables(2)->Cells(0)->BackColor(), 0x0000FF);  // the first's
                     EXPECT_EQ(d.Tables(2)->Cells(1)->BackColor(), clNone);
                     EXPECT_EQ(MainText(d), u"|<table>|<table>|<table>|End");
                 }},
        // A cell that says it continues the cell above where none begins a merge is a cell
        // of its own.
        LookCase{"MergedDownWithoutAFirst",
                 "\\trowd\\cellx1000\\pard\\intbl A\\cell\\row"
                 "\\trowd\\clvmrg\\cellx1000\\pard\\intbl B\\cell\\row",
                 [](const TMvTextStorage& d) {
                     ASSERT_EQ(d.TableCount(), 2);
                     EXPECT_EQ(d.Tables(1)->Cells(0)->VerticalMerge(), vmNone);
                     EXPECT_EQ(CellText(d, *d.Tables(1)->Cells(0)), u"B");
                 }},
        // Shading: a share of black over white without colours, of the fore colour over the
        // background with them; a pattern colour alone is the background.
        LookCase{"Shading",
                 "\\trowd\\clshdng2500\\cellx1000\\clcbpat1\\cellx2000"
                 "\\clcbpat1\\clcfpat2\\clshdng5000\\cellx3000\\clcbpat0\\cellx4000"
                 "\\pard\\intbl\\cell\\cell\\cell\\cell\\row",
                 [](const TMvTextStorage& d) {
                     const TMvTableParagraph& t = *d.Tables(0);
                     EXPECT_EQ(t.Cells(0)->BackColor(), 0xBFBFBF);
                     EXPECT_EQ(t.Cells(1)->BackColor(), 0x0000FF);
                     EXPECT_EQ(t.Cells(2)->BackColor(), 0x800080);
                     EXPECT_EQ(t.Cells(3)->BackColor(), clNone);  // the automatic colour
                 }},
        // Padding: \clpadl is the top and \clpadt the left one, as Word and LibreOffice read
        // them; a value counts only in twips (unit 3); the row's padding and its gap stand in.
        LookCase{"Padding",
                 "\\trowd\\trgaph50\\trpaddb70\\trpaddfb3"
                 "\\clpadl11\\clpadfl3\\clpadt22\\clpadft3\\clpadr33\\clpadfr3\\clpadb44"
                 "\\clpadfb3\\cellx1000\\clpadr99\\cellx2000"
                 "\\pard\\intbl\\cell\\cell\\row",
                 [](const TMvTextStorage& d) {
                     const TMvTableCell& own = *d.Tables(0)->Cells(0);
                     EXPECT_EQ(own.Padding(S::Top), 11);
                     EXPECT_EQ(own.Padding(S::Left), 22);
                     EXPECT_EQ(own.Padding(S::Right), 33);
                     EXPECT_EQ(own.Padding(S::Bottom), 44);
                     const TMvTableCell& row = *d.Tables(0)->Cells(1);
                     EXPECT_EQ(row.Padding(S::Left), 50);
                     EXPECT_EQ(row.Padding(S::Right), 50);  // \clpadr99 without its unit
                     EXPECT_EQ(row.Padding(S::Top), 0);
                     EXPECT_EQ(row.Padding(S::Bottom), 70);
                 }},
        LookCase{"VerticalAlignment",
                 "\\trowd\\clvertalb\\cellx1000\\clvertalc\\cellx2000\\clvertalt\\cellx3000"
                 "\\pard\\intbl\\cell\\cell\\cell\\row",
                 [](const TMvTextStorage& d) {
                     const TMvTableParagraph& t = *d.Tables(0);
                     EXPECT_EQ(t.Cells(0)->VerticalAlignment(), vaBottom);
                     EXPECT_EQ(t.Cells(1)->VerticalAlignment(), vaCenter);
                     EXPECT_EQ(t.Cells(2)->VerticalAlignment(), vaTop);
                 }},
        // Row borders do not stand in for the cells' own, as LibreOffice reads them.
        LookCase{"RowBordersGiveCellsNone",
                 "\\trowd\\trbrdrl\\brdrs\\trbrdrt\\brdrs\\trbrdrr\\brdrs\\trbrdrb\\brdrs"
                 "\\trbrdrv\\brdrs\\clbrdrb\\brdrs\\brdrw15\\cellx1000\\cellx2000"
                 "\\pard\\intbl\\cell\\cell\\row",
                 [](const TMvTextStorage& d) {
                     EXPECT_EQ(LinedSides(*d.Tables(0)->Cells(0)), u"b");
                     EXPECT_EQ(d.Tables(0)->Cells(0)->Border(S::Bottom).width, 15);
                     EXPECT_EQ(LinedSides(*d.Tables(0)->Cells(1)), u"");
                 }}),
    [](const testing::TestParamInfo<LookCase>& info) { return std::string(info.param.name); });

// Everything about a cell's look, for comparing documents.
QString LookOf(const TMvTextStorage& document) {
    QStringList rows;
    for (int t = 0; t < document.TableCount(); ++t) {
        const TMvTableParagraph& table = *document.Tables(t);
        QStringList cells;
        for (int i = 0; i < table.CellCount(); ++i) {
            const TMvTableCell& c = *table.Cells(i);
            QStringList parts{QString::number(c.Width()), CellText(document, c),
                              QString::number(c.VerticalMerge()),
                              QString::number(c.VerticalAlignment()),
                              QString::number(c.BackColor(), 16)};
            for (int side = 0; side < 4; ++side) {
                const TMvCellBorderValues& b = c.Border(static_cast<S::Side>(side));
                parts << QString::number(c.Padding(static_cast<S::Side>(side)));
                if (b.lineStyle != lsNone) {
                    parts << QStringLiteral("%1/%2/%3/%4")
                                 .arg(b.lineStyle)
                                 .arg(b.width)
                                 .arg(b.color, 0, 16)
                                 .arg(b.space);
                }
            }
            cells << parts.join(u',');
        }
        rows << cells.join(u';');
    }
    return rows.join(u'\n');
}

// Written and read again, the tables of word processors' files look as they did; cells merged
// across are written as one wide cell, as LibreOffice writes them.
TEST(RtfTableLook, WrittenAndReadAgainLooksTheSame) {
    const QByteArray across = Rows(
        "\\trowd\\clmgf\\clvertalc\\clshdng1000\\cellx1000\\clmrg\\cellx2000\\cellx3000"
        "\\pard\\intbl A\\cell B\\cell C\\cell\\row");
    for (const QByteArray& rtf :
         {Fixture("libreoffice_merges.rtf"), Fixture("pandoc_table.rtf"), across}) {
        const auto document = Read(rtf);
        const QString look = LookOf(*document);
        ASSERT_FALSE(look.isEmpty());
        const QByteArray written = mvrtf::Save(*document);
        EXPECT_EQ(LookOf(*Read(written)), look) << written.constData();
    }
}

}  // namespace
