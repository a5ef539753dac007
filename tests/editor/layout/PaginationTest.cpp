#include <gtest/gtest.h>

#include "editor/layout/Layout.h"
#include "editor/layout/LayoutSupport.h"

using layouttest::TestDocument;

namespace {

// The area holds four lines of 230 twips.
struct PageCase {
    const char* name;
    QString text;
    std::function<void(TestDocument&)> style;  // styles paragraphs after the text is in
    QString pages;                             // paragraphs per page
};

class Pagination : public testing::TestWithParam<PageCase> {};

// Gives one paragraph a style of its own: a copy of the default with one flag added. Setting the
// flag on the default style itself would reach the other paragraphs too. The flag is set after
// AssignAll so that the copy cannot overwrite it, and the paragraph's number in the name keeps two
// styled paragraphs of a case apart.
void SetFlag(TestDocument& t, int paragraph, TMvAttribute attribute) {
    auto style = std::make_unique<TMvParagraphStyle>();
    style->AssignAll(*t.document.DefaultParagraphStyle());
    style->SetFlag(attribute, true);
    style->SetStyleName(QStringLiteral("s%1").arg(paragraph));
    t.Paragraph(paragraph).AssignStyle(t.document.Styles().AddAs(std::move(style)));
}

TEST_P(Pagination, PlacesParagraphsOnPages) {
    const PageCase& c = GetParam();
    TestDocument t;
    t.Fill(c.text);
    // Runs after Fill because the paragraphs to be styled do not exist before it; an empty
    // function means plain text.
    if (c.style) {
        c.style(t);
    }
    t.layout->Rebuild();
    EXPECT_EQ(t.PageParagraphs(), c.pages) << c.name;
}

// Four lines take 920 of the 1000 twips and a fifth would need 1150. The paragraph kept together
// in the fourth case has three lines, too many for the two left on the page. The ten-word one has
// five and fits no page, so it starts on a new page and still spills one line onto the next. The
// break before paragraph 0 adds no empty page in front.
INSTANTIATE_TEST_SUITE_P(
    Cases, Pagination,
    testing::Values(PageCase{"four lines a page", QStringLiteral("a|b|c|d|e|f|g|h|i|j"), nullptr,
                             "0 1 2 3|4 5 6 7|8 9"},
                    PageCase{"a paragraph goes on across the page end",
                             QStringLiteral("a|b|c|aaaa bbbb cccc dddd"), nullptr, "0 1 2 3|3"},
                    PageCase{"a heading kept with the next paragraph moves down with it",
                             QStringLiteral("a|b|c|Heading|text"),
                             [](TestDocument& t) { SetFlag(t, 3, spKeepWithNext); }, "0 1 2|3 4"},
                    PageCase{"a paragraph kept together moves whole to the next page",
                             QStringLiteral("a|b|aaaa bbbb cccc dddd eeee"),
                             [](TestDocument& t) { SetFlag(t, 2, spKeepTogether); }, "0 1|2"},
                    PageCase{"a paragraph kept together taller than a page is cut, making progress",
                             QStringLiteral("a|aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj"),
                             [](TestDocument& t) { SetFlag(t, 1, spKeepTogether); }, "0|1|1"},
                    PageCase{"page break before starts a page, but not the first one",
                             QStringLiteral("a|b|c"),
                             [](TestDocument& t) {
                                 SetFlag(t, 0, spPageBreakBefore);
                                 SetFlag(t, 1, spPageBreakBefore);
                             },
                             "0|1 2"},
                    PageCase{"the page-break character ends the page after its line",
                             QStringLiteral("a\fb|c"), nullptr, "0|0 1"}));

TEST(Pagination, EachSectionHasItsOwnPagesAndPageSetup) {
    TestDocument t;
    t.Fill(QStringLiteral("a|b"));
    // Paragraph 1 becomes the first of the new section, and the text inserted there below belongs
    // to that section.
    TMvSection* second = t.document.SplitSection(t.Paragraph(1));
    TestDocument::SetArea(*second, 2000, 500);  // two lines a page
    second->SetLandscape(false);
    t.document.InsertText(TMvPosition(&t.Paragraph(1), 0),
                          QStringLiteral("x|y|z").replace(u'|', QStringLiteral("\r\n")));
    t.layout->Rebuild();
    // Page 0 has room for more lines, but a section starts on a new page. Its 500 twips hold two
    // lines (460), so the third paragraph goes on to another page.
    EXPECT_EQ(t.PageParagraphs(), "0|1 2|3");
    ASSERT_EQ(t.layout->PageCount(), 3);
    EXPECT_EQ(t.layout->Pages(0).Geometry.paperWidth, 1000);
    EXPECT_EQ(t.layout->Pages(1).Geometry.paperWidth, 2000);
    EXPECT_EQ(t.layout->Pages(1).Section, second);
    // The wider area breaks the second section's lines later.
    t.document.InsertText(TMvPosition(&t.Paragraph(1), 0), QStringLiteral("aaaaaaaaaaaaaaa"));
    // Sixteen characters need 1600 twips: one line in this section's 2000, but two in the first
    // section's 1000.
    EXPECT_EQ(t.Paragraph(1).LineCount(), 1);
}

TEST(Pagination, ALandscapeSectionTurnsItsPaper) {
    TestDocument t;
    TMvSection& section = *t.document.Sections(0);
    section.SetPaperSize(psA4);
    section.SetLandscape(true);
    t.Fill(QStringLiteral("a"));
    t.layout->Rebuild();
    // A4 upright is 11906 by 16838 twips; turning the paper swaps the two.
    EXPECT_EQ(t.layout->Pages(0).Geometry.paperWidth, 16838);
    EXPECT_EQ(t.layout->Pages(0).Geometry.paperHeight, 11906);
}

TEST(Pagination, MirroredMarginsSwapOnEveryOtherPage) {
    TestDocument t;
    TMvSection& section = *t.document.Sections(0);
    section.SetLeftMargin(300);
    section.SetRightMargin(100);
    // 1400 less both margins leaves a text width of 1000 on either page, since mirroring only
    // exchanges the sides.
    section.SetPaperWidth(1400);
    section.SetMarginMirror(true);
    t.Fill(QStringLiteral("a|b|c|d|e"));
    t.layout->Rebuild();
    ASSERT_EQ(t.layout->PageCount(), 2);
    EXPECT_EQ(t.layout->Pages(0).Geometry.text.left, 300);
    EXPECT_EQ(t.layout->Pages(1).Geometry.text.left, 100);
}

TEST(Pagination, TableRowsAreAsHighAsTheirTallestCellWithBorders) {
    TestDocument t(4000, 4000);
    t.Fill(QStringLiteral("before|after"));
    // Inserted inside "before": split there, the table between the halves.
    TMvTableParagraph* table = t.document.InsertTable(TMvPosition(&t.Paragraph(0), 6), 2, 1000, 2);
    // A new cell already holds a text paragraph, so its first paragraph can be cast without a
    // check.
    auto* cell = static_cast<TMvTextParagraph*>(table->CellAt(0, 1)->First());
    // Twelve characters in a cell 1000 wide less its border bands: two lines.
    t.document.InsertText(TMvPosition(cell, 0), QStringLiteral("aaaa bbbb cc"));
    t.layout->Rebuild();
    const TMvCellBox box = mvlayout::RowCells(*table, 0)[1];
    // With bands of zero the height check below would pass even if borders were ignored.
    ASSERT_GT(box.top, 0);
    ASSERT_GT(box.right, 0);
    EXPECT_EQ(cell->LineCount(), 2);
    // A table has one line per row, which is why rows can be placed on pages like lines of text.
    ASSERT_EQ(table->LineCount(), 2);
    EXPECT_EQ(table->Line(0).Height, 2 * 230 + box.top + box.bottom);
    // A row lower than its defined height gets that height; only the first row has a top band.
    EXPECT_EQ(table->Line(1).Height, std::max(230 + box.bottom, std::abs(table->Row(1).defined)));
    EXPECT_EQ(t.PageParagraphs(), QStringLiteral("0 1 2 3"));
    EXPECT_EQ(t.layout->Pages(0).Lines[2].y, 230 + table->Line(0).Height);
}

// A one-row table between two paragraphs whose two cells hold `left` and `right` short
// paragraphs, in an area 2000 high (eight lines of 230).
struct TallRowCase {
    const char* name;
    int left;
    int right;
    int slices;  // records of the row
};

class TallRows : public testing::TestWithParam<TallRowCase> {};

void FillCell(TMvTextStorage& document, TMvTableCell& cell, int paragraphs) {
    QStringList lines;
    for (int i = 0; i < paragraphs; ++i) {
        lines << QStringLiteral("c%1").arg(i);
    }
    document.InsertText(TMvPosition(cell.First(), 0), lines.join(QStringLiteral("\r\n")));
}

// Every line of every cell is on a page, in order, inside the text area, and the text after
// the table follows its last slice.
TEST_P(TallRows, ARowTallerThanAPageIsCutAtEachPageBottom) {
    const TallRowCase& c = GetParam();
    TestDocument t(4000, 2000);
    t.Fill(QStringLiteral("before|after"));
    TMvTableParagraph* table = t.document.InsertTable(TMvPosition(&t.Paragraph(0), 6), 2, 1000, 1);
    FillCell(t.document, *table->CellAt(0, 0), c.left);
    FillCell(t.document, *table->CellAt(0, 1), c.right);
    t.layout->Rebuild();
    ASSERT_EQ(table->LineCount(), c.slices);
    const int room = 2000;
    std::vector<std::vector<TMvParagraph*>> shown(2);  // per cell, its lines' paragraphs
    int lastPage = -1;
    int below = 0;  // where the table's last slice ends
    for (int page = 0; page < t.layout->PageCount(); ++page) {
        for (const TMvPlacedLine& placed : t.layout->Pages(page).Lines) {
            const TMvLineFormat& line = placed.paragraph->Line(placed.line);
            EXPECT_LE(placed.y + line.Height, room) << "page " << page;
            if (placed.paragraph != table) {
                continue;
            }
            const auto& slice = static_cast<const TMvTableLineFormat&>(line);
            const std::vector<TMvCellBox> boxes = mvlayout::SliceCells(*table, slice);
            for (size_t b = 0; b < boxes.size(); ++b) {
                const TMvSliceLines lines = mvlayout::SliceLinesOf(slice, b, *boxes[b].cell);
                int content = 0;
                int index = 0;
                const TMvTableCell& cell = *boxes[b].cell;
                for (TMvParagraph* p = cell.First(); p;
                     p = p == cell.Last() ? nullptr : p->Next()) {
                    for (int i = 0; i < p->LineCount(); ++i, ++index) {
                        if (index >= lines.First && index < lines.End) {
                            shown[b].push_back(p);
                            content += p->Line(i).Height;
                        }
                    }
                }
                EXPECT_LE(content + boxes[b].top + boxes[b].bottom, slice.Height);
            }
            EXPECT_EQ(slice.RowComplete, slice.Slice + 1 == c.slices);
            EXPECT_GT(page, lastPage) << "one slice a page";
            lastPage = page;
            below = placed.y + slice.Height;
        }
    }
    for (size_t b = 0; b < 2; ++b) {
        const TMvTableCell& cell = *table->CellAt(0, static_cast<int>(b));
        std::vector<TMvParagraph*> all;
        for (TMvParagraph* p = cell.First(); p; p = p == cell.Last() ? nullptr : p->Next()) {
            all.push_back(p);
        }
        EXPECT_EQ(shown[b], all) << "cell " << b;
    }
    // "after" comes right below the last slice.
    const int afterPage = t.Paragraph(table->Index() + 1).Line(0).Page;
    EXPECT_EQ(afterPage, lastPage);
    for (const TMvPlacedLine& placed : t.layout->Pages(afterPage).Lines) {
        if (placed.paragraph == &t.Paragraph(table->Index() + 1)) {
            EXPECT_EQ(placed.y, below);
        }
    }
    // Every caret place of the cells is found where it is drawn.
    for (int b = 0; b < 2; ++b) {
        const TMvTableCell& cell = *table->CellAt(0, b);
        for (TMvParagraph* p = cell.First(); p; p = p == cell.Last() ? nullptr : p->Next()) {
            TMvLayout::Point point;
            ASSERT_TRUE(t.layout->PointOfPosition(TMvPosition(p, 0), point)) << p->Index();
            EXPECT_EQ(t.layout->PageOf(TMvPosition(p, 0)), point.page);
            const TMvPosition found =
                t.layout->PositionFromPoint(point.page, point.x + 1, point.y + 1);
            EXPECT_EQ(found.Paragraph(), p) << "cell " << b << " " << p->Index();
            EXPECT_EQ(found.Offset(), 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TallRows,
    testing::Values(
        // 120 lines of 230 after "before": 7 on the first page, 8 on each page after.
        TallRowCase{"OneTallCell", 120, 1, 16}, TallRowCase{"CellsOfDifferentHeights", 40, 12, 6},
        TallRowCase{"ARowThatFitsStaysWhole", 3, 1, 1}),
    [](const testing::TestParamInfo<TallRowCase>& info) { return info.param.name; });

// Edits before a cut row and inside its cell cut it anew, as a whole new layout does.
TEST(TallRows, EditsCutTheRowAsAWholeLayoutDoes) {
    TestDocument t(4000, 2000);
    t.Fill(QStringLiteral("before|after"));
    TMvTableParagraph* table = t.document.InsertTable(TMvPosition(&t.Paragraph(0), 6), 1, 1000, 1);
    FillCell(t.document, *table->CellAt(0, 0), 30);
    t.layout->Rebuild();
    ASSERT_GT(table->LineCount(), 1);
    const QString original = layouttest::Describe(*t.layout);
    auto expectAsRebuilt = [&](const char* step) {
        const QString incremental = layouttest::Describe(*t.layout);
        t.layout->Rebuild();
        EXPECT_EQ(incremental, layouttest::Describe(*t.layout)) << step;
    };
    // Two lines before the table move every cut by two lines.
    t.document.InsertText(TMvPosition(&t.Paragraph(0), 0), QStringLiteral("x\r\ny\r\n"));
    expectAsRebuilt("insert before");
    EXPECT_NE(layouttest::Describe(*t.layout), original);
    TMvSelection lines;
    lines.Set(&t.Paragraph(0), 0, &t.Paragraph(2), 0);
    t.document.DeleteSelection(lines);
    expectAsRebuilt("delete before");
    EXPECT_EQ(layouttest::Describe(*t.layout), original);
    // Ten more paragraphs in the cell: more slices.
    const int slices = table->LineCount();
    auto* cell = static_cast<TMvTextParagraph*>(table->CellAt(0, 0)->First());
    t.document.InsertText(TMvPosition(cell, 0), QStringLiteral("n\r\n").repeated(10));
    expectAsRebuilt("insert in the cell");
    EXPECT_GT(table->LineCount(), slices);
}

TEST(Pagination, ReformatReportsEachPageItFormats) {
    TestDocument t;
    QStringList told;
    // Attached before Fill, so the pages formatted by that insertion are reported, numbered from 1
    // although Pages counts from 0.
    t.document.OnProgress = [&](const QString& text) { told << text; };
    t.Fill(QStringLiteral("a|b|c|d|e|f"));
    EXPECT_EQ(told, QStringList({"Formating page 1", "Formating page 2"}));
}

}  // namespace

namespace {

TEST(PointsAndPositions, APositionIsFoundAtThePointItIsDrawnAt) {
    TestDocument t(1000, 1000);
    t.Fill(QStringLiteral("aaaa bbbb cccc|dd|e|f|g|h"));
    TMvLayout::Point point;
    ASSERT_TRUE(t.layout->PointOfPosition(TMvPosition(&t.Paragraph(0), 12), point));
    EXPECT_EQ(point.page, 0);
    // The first line takes offsets 0 to 9, so offset 12 is the third character of the second line:
    // x 2 * 100, y 230.
    EXPECT_EQ(point.x, 200);
    EXPECT_EQ(point.y, 230);
    // Left of a character's middle is before it, right of it after it.
    EXPECT_EQ(t.layout->PositionFromPoint(0, 249, 240).Offset(), 12);
    // The character spans 200 to 300, and its exact middle already counts as after it.
    EXPECT_EQ(t.layout->PositionFromPoint(0, 250, 240).Offset(), 13);
    // Below the last line of a page: that line.
    const TMvPosition below = t.layout->PositionFromPoint(0, 0, 990);
    // Paragraph 0 takes two lines and the next two one each, so the page ends with paragraph 2 at
    // y 920, above the point asked for.
    EXPECT_EQ(below.Paragraph(), &t.Paragraph(2));
    ASSERT_TRUE(t.layout->PointOfPosition(TMvPosition(&t.Paragraph(5), 0), point));
    EXPECT_EQ(point.page, 1);
}

// Every caret place of the main text and of a table's cells, over several pages.
TEST(PointsAndPositions, RoundTripOverPagesAndTableCells) {
    TestDocument t(1500, 1200);
    t.Fill(QStringLiteral("aaaa bbbb cccc dddd eeee|ff gg|hh ii jj kk ll mm nn|oo"));
    TMvTableParagraph* table = t.document.InsertTable(TMvPosition(&t.Paragraph(1), 0), 2, 700, 2);
    auto* cell = static_cast<TMvTextParagraph*>(table->CellAt(1, 1)->First());
    t.document.InsertText(TMvPosition(cell, 0), QStringLiteral("pp qq rr ss"));
    // The cell's text at the bottom of a high row.
    table->SetRowHeight(1, 900);
    table->CellAt(1, 1)->SetVerticalAlignment(vaBottom);
    t.layout->Rebuild();
    ASSERT_GT(t.layout->PageCount(), 1);
    TMvLayout::Point left;
    TMvLayout::Point bottom;
    ASSERT_TRUE(t.layout->PointOfPosition(TMvPosition(table->CellAt(1, 0)->First(), 0), left));
    ASSERT_TRUE(t.layout->PointOfPosition(TMvPosition(cell, cell->Length() - 1), bottom));
    const int band = mvlayout::RowCells(*table, 1)[1].bottom;
    // The left cell's text starts at the top of the row, so its y plus 900 is the row's lower
    // edge. The last line of the right cell has to end just above the border band there.
    EXPECT_EQ(bottom.y + 230, left.y + 900 - band);
    std::vector<TMvTextParagraph*> paragraphs;
    for (int i = 0; i < t.document.ParagraphCount(); ++i) {
        // Tables give null here and are left out, as carets stand in text; the paragraphs of their
        // cells come up under indexes of their own.
        if (auto* p = layouttest::Text(t.document, i)) {
            paragraphs.push_back(p);
        }
    }
    for (TMvTextParagraph* p : paragraphs) {
        // The last offset is the place before the paragraph mark, so empty paragraphs are tested
        // too.
        for (int offset = 0; offset < p->Length(); ++offset) {
            TMvLayout::Point point;
            ASSERT_TRUE(t.layout->PointOfPosition(TMvPosition(p, offset), point))
                << p->Index() << ":" << offset;
            const TMvPosition found =
                t.layout->PositionFromPoint(point.page, point.x + 1, point.y + 1);
            EXPECT_EQ(found.Paragraph(), p) << p->Index() << ":" << offset;
            EXPECT_EQ(found.Offset(), offset) << p->Index() << ":" << offset;
        }
    }
}

}  // namespace

// A cell's padding narrows its text, deepens its row and moves the caret in with the text; a
// border drawn by the cell on the left stands in for a missing right border of its neighbour.
TEST(TableCellPadding, InsetsTheTextTheRowAndTheCaret) {
    TestDocument t(3000, 3000);
    t.Fill(QStringLiteral("x"));
    TMvTableParagraph* table = t.document.InsertTable(TMvPosition(&t.Paragraph(0), 1), 2, 1000, 1);
    TMvTableCell& cell = *table->CellAt(0, 0);
    for (TMvTableCell* c : {&cell, table->CellAt(0, 1)}) {
        for (auto side :
             {TMvTableCell::Left, TMvTableCell::Top, TMvTableCell::Right, TMvTableCell::Bottom}) {
            c->Border(side).lineStyle = lsNone;
        }
    }
    cell.SetPadding(TMvTableCell::Left, 150);
    cell.SetPadding(TMvTableCell::Right, 150);
    cell.SetPadding(TMvTableCell::Top, 60);
    cell.SetPadding(TMvTableCell::Bottom, 40);
    auto* text = static_cast<TMvTextParagraph*>(cell.First());
    // Nine characters of 100 fit the cell's 1000 but not the 700 inside its padding.
    t.document.InsertText(TMvPosition(text, 0), QStringLiteral("aaaa bbbb"));
    TMvTableCell& next = *table->CellAt(0, 1);
    next.Border(TMvTableCell::Left) = {lsSingle, 20, clAutomatic, 10};
    t.layout->Rebuild();
    EXPECT_EQ(text->LineCount(), 2);
    EXPECT_EQ(table->Line(0).Height, 2 * 230 + 60 + 40);
    TMvLayout::Point row;
    TMvLayout::Point first;
    ASSERT_TRUE(t.layout->PointOfPosition(TMvPosition(&t.Paragraph(0), 0), row));
    ASSERT_TRUE(t.layout->PointOfPosition(TMvPosition(text, 0), first));
    EXPECT_EQ(first.x - row.x, 150);
    EXPECT_EQ(first.y - row.y, 230 + 60);
    const std::vector<TMvCellBox> boxes = mvlayout::RowCells(*table, 0);
    EXPECT_TRUE(boxes[1].drawsLeft);
    EXPECT_EQ(boxes[1].left, 30);
    cell.Border(TMvTableCell::Right).lineStyle = lsSingle;
    EXPECT_FALSE(mvlayout::RowCells(*table, 0)[1].drawsLeft);  // the shared edge is cell 0's
}
// A table of a header row and 150 rows (every fifth two lines high) over several pages, as one
// table and as the run of one-row tables RTF reads: every page after the first shows the
// header row again above its first row, and no row is cut.
class RepeatedHeader : public testing::TestWithParam<bool> {};

TMvTableParagraph* LongTable(TestDocument& t, bool oneRowTables, bool keepRows = true,
                             int tallLines = 2) {
    t.Fill(QStringLiteral("before|after"));
    TMvTableParagraph* table =
        t.document.InsertTable(TMvPosition(&t.Paragraph(0), 6), 2, 1000, 151);
    table->SetHeaderRowCount(1);
    table->SetKeepRows(keepRows);
    t.document.InsertText(TMvPosition(table->CellAt(0, 0)->First(), 0), QStringLiteral("H"));
    for (int r = 1; r <= 150; ++r) {
        FillCell(t.document, *table->CellAt(r, 1), r % 5 == 0 ? tallLines : 1);
    }
    if (oneRowTables) {
        for (TMvTableParagraph* rest = table; rest && rest->RowCount() > 1;) {
            rest = rest->Split(rest->OffsetOf(1, 0));
        }
    }
    return table;
}

// The first line of each page after the first that the table goes on to stands below a
// header as high as `header`; no other page has one.
void ExpectHeaders(const TestDocument& t, int header) {
    for (int i = 0; i < t.layout->PageCount(); ++i) {
        const TMvPage& page = t.layout->Pages(i);
        const bool continues = i > 0 && page.Lines.front().paragraph->IsTable();
        EXPECT_EQ(page.Lines.front().y, continues ? header : 0) << "page " << i;
        EXPECT_EQ(page.HeaderLines.empty(), !continues || header == 0) << "page " << i;
    }
}

TEST_P(RepeatedHeader, EveryPageTheTableGoesOnToStartsWithItsHeaderRowAndNoRowIsCut) {
    TestDocument t(4000, 3000);
    TMvTableParagraph* table = LongTable(t, GetParam());
    t.layout->Rebuild();
    ASSERT_GE(t.layout->PageCount(), 4);
    const int headerHeight = table->Line(0).Height;
    for (int i = 0; i < t.layout->PageCount(); ++i) {
        const TMvPage& page = t.layout->Pages(i);
        int bottom = 0;
        for (const TMvPlacedLine& placed : page.Lines) {
            const TMvLineFormat& line = placed.paragraph->Line(placed.line);
            if (placed.paragraph->IsTable()) {
                const auto& row = static_cast<const TMvTableLineFormat&>(line);
                EXPECT_TRUE(row.IsWholeRow() && row.RowComplete) << "page " << i;
            }
            bottom = placed.y + line.Height;
        }
        EXPECT_LE(bottom, 3000) << "page " << i;
        const bool continues = i > 0 && page.Lines.front().paragraph->IsTable();
        if (!continues) {
            EXPECT_TRUE(page.HeaderLines.empty()) << "page " << i;
            continue;
        }
        ASSERT_EQ(page.HeaderLines.size(), 1u) << "page " << i;
        EXPECT_EQ(page.HeaderLines[0].paragraph, table) << "page " << i;
        EXPECT_EQ(page.HeaderLines[0].y, 0);
        EXPECT_EQ(page.Lines.front().y, headerHeight) << "page " << i;
        EXPECT_EQ(page.FreeHeight, 3000 - bottom) << "page " << i;
    }
    EXPECT_TRUE(t.layout->Pages(t.layout->PageCount() - 1).Lines.back().paragraph->Index() ==
                t.document.MainCount() - 1);
}

// Rows that are not kept break where a page ends, as word processors break them: each page
// that a row goes on from is filled to its bottom but for less than a line, and the row's rest
// starts the next page below the repeated header.
TEST_P(RepeatedHeader, RowsNotKeptBreakWhereThePageEnds) {
    TestDocument t(4000, 3000);
    LongTable(t, GetParam(), false, 6);
    t.layout->Rebuild();
    int cut = 0;
    for (int i = 0; i + 1 < t.layout->PageCount(); ++i) {
        const TMvPage& page = t.layout->Pages(i);
        const TMvPlacedLine& last = page.Lines.back();
        if (!last.paragraph->IsTable()) {
            continue;
        }
        const auto& row = static_cast<const TMvTableLineFormat&>(last.paragraph->Line(last.line));
        if (!row.RowComplete) {
            ++cut;
            EXPECT_LT(page.FreeHeight, 300) << "page " << i;
            const TMvPlacedLine& next = t.layout->Pages(i + 1).Lines.front();
            const auto& rest = static_cast<const TMvTableLineFormat&>(next.paragraph->Line(next.line));
            EXPECT_EQ(rest.Row, row.Row) << "page " << i + 1;
            EXPECT_EQ(rest.Slice, row.Slice + 1) << "page " << i + 1;
        }
    }
    EXPECT_GT(cut, 0);
}

// Edits after the layout: a header row grown by a line is repeated as high on every page; the
// header row gone, no page repeats it.
TEST_P(RepeatedHeader, EditsOfTheHeaderReachEveryPage) {
    TestDocument t(4000, 3000);
    TMvTableParagraph* table = LongTable(t, GetParam());
    t.layout->Rebuild();
    const int before = table->Line(0).Height;
    t.document.InsertText(TMvPosition(table->CellAt(0, 1)->First(), 0),
                          QStringLiteral("x\r\ny"));
    t.layout->Reformat();
    ASSERT_GT(table->Line(0).Height, before);
    ExpectHeaders(t, table->Line(0).Height);
    if (GetParam()) {
        t.document.DeleteParagraph(table->Index());
    } else {
        table->SetHeaderRowCount(0);
        t.layout->Rebuild();
    }
    t.layout->Reformat();
    ExpectHeaders(t, 0);
}

INSTANTIATE_TEST_SUITE_P(Tables, RepeatedHeader, testing::Bool(), [](const auto& info) {
    return info.param ? std::string("OneRowTables") : std::string("OneTable");
});
