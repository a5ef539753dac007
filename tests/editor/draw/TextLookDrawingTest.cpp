// Tab leaders, small capitals and paragraph borders as drawn.

#include <gtest/gtest.h>

#include <climits>

#include "editor/draw/PageDrawer.h"
#include "editor/layout/LayoutSupport.h"
#include "editor/layout/QtFontDevice.h"

namespace {

// Times New Roman 12 points on a small page with 100-twip margins: at 1500 % on 96 dpi a
// twip is a pixel.
struct Drawn {
    TMvTextStorage document;
    TMvQtFontDevice device;
    std::unique_ptr<TMvLayout> layout;

    Drawn() {
        layouttest::GuiApplication();
        layouttest::TestDocument::SetArea(*document.Sections(0), 3000, 2000);
        document.Sections(0)->SetLeftMargin(100);
        document.Sections(0)->SetTopMargin(100);
        for (TMvCharStyle* style : {static_cast<TMvCharStyle*>(document.DefaultParagraphStyle()),
                                    document.DefaultCharStyle()}) {
            style->SetFontName(QStringLiteral("Times New Roman"));
            style->SetHeight(12);
        }
        layout = std::make_unique<TMvLayout>(document, device);
    }
    TMvTextParagraph& Paragraph(int i) { return *layouttest::Text(document, i); }
    // Gives the paragraphs a style of their own, changed by `change`.
    template <class Change>
    void Restyle(Change change) {
        auto style = std::make_unique<TMvParagraphStyle>();
        style->AssignAll(*document.DefaultParagraphStyle());
        change(*style);
        style->SetStyleName(QStringLiteral("changed"));
        TMvParagraphStyle* added = document.Styles().AddAs(std::move(style));
        for (int i = 0; i < document.ParagraphCount(); ++i) {
            document.Paragraphs(i)->AssignStyle(added);
        }
        layout->Rebuild();
    }
    QImage Render() { return mvdraw::RenderPage(*layout, 0, 1500); }
    const TMvTextLineFormat& Line(int paragraph) {
        return static_cast<const TMvTextLineFormat&>(Paragraph(paragraph).Line(0));
    }
    // The rows of a paragraph's first line on the page.
    std::pair<int, int> Rows(int paragraph) {
        const TMvPlacedLine& placed = layout->Pages(0).Lines.at(static_cast<size_t>(paragraph));
        return {100 + placed.y, 100 + placed.y + Line(paragraph).Height};
    }
};

bool Ink(const QImage& image, int x, int y) {
    return qGray(image.pixel(x, y)) < 160;
}

// Per column from x from to x to: whether any row of [top, bottom) holds ink.
QString InkColumns(const QImage& image, int from, int to, std::pair<int, int> rows) {
    QString columns;
    for (int x = from; x < to; ++x) {
        bool ink = false;
        for (int y = rows.first; y < rows.second && !ink; ++y) {
            ink = Ink(image, x, y);
        }
        columns += ink ? u'#' : u'.';
    }
    return columns;
}

struct LeaderCase {
    const char* name;
    QChar leader;
    int minInk;  // of 100 columns of the tab's span
    int maxInk;
};

class TabLeader : public testing::TestWithParam<LeaderCase> {};

// "Ж" and a tab to a left stop at 2000: the leader fills the tab's span and nothing past it.
TEST_P(TabLeader, FillsTheTabsSpanOnly) {
    const LeaderCase& c = GetParam();
    Drawn d;
    d.document.InsertText(TMvPosition(&d.Paragraph(0), 0), QStringLiteral("Ж\t"));
    d.Restyle([&](TMvParagraphStyle& s) { s.SetTab(2000, 0, c.leader); });
    const QImage image = d.Render();
    const int tabStart = 100 + d.Paragraph(0).WidthAt(0);
    const int tabEnd = 100 + 2000;
    const auto rows = d.Rows(0);
    const QString span = InkColumns(image, tabStart + 200, tabStart + 300, rows);
    EXPECT_GE(span.count(u'#'), c.minInk) << span.toStdString();
    EXPECT_LE(span.count(u'#'), c.maxInk) << span.toStdString();
    EXPECT_EQ(InkColumns(image, tabEnd, tabEnd + 300, rows), QString(300, u'.'));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TabLeader,
    testing::Values(LeaderCase{"none", u' ', 0, 0},
                    // dots and hyphens leave room between them; equals signs nearly join
                    LeaderCase{"dots", u'.', 10, 60}, LeaderCase{"hyphens", u'-', 20, 90},
                    LeaderCase{"equals", u'=', 20, 100},
                    // the underline leader is one line
                    LeaderCase{"underline", u'_', 100, 100}),
    [](const testing::TestParamInfo<LeaderCase>& info) { return info.param.name; });

// Dots of lines above each other stand in the same columns, however long the text before
// the tab is.
TEST(TabLeader, DotsOfLinesAboveEachOtherLineUp) {
    Drawn d;
    d.document.InsertText(TMvPosition(&d.Paragraph(0), 0), QStringLiteral("Ж\t\r\nЖЖЖ\t"));
    d.Restyle([](TMvParagraphStyle& s) { s.SetTab(2500, 0, u'.'); });
    const QImage image = d.Render();
    const int from = 100 + d.Paragraph(1).WidthAt(0) * 3 + 200;
    const QString first = InkColumns(image, from, from + 500, d.Rows(0));
    EXPECT_GE(first.count(u'#'), 10) << first.toStdString();
    EXPECT_EQ(first, InkColumns(image, from, from + 500, d.Rows(1)));
}

// A small capital is drawn as a capital about 3/4 as high, in the width layout gave it.
TEST(SmallCapitals, DrawnAsSmallerCapitals) {
    Drawn d;
    d.document.InsertText(TMvPosition(&d.Paragraph(0), 0), QStringLiteral("ДддД"));
    TMvCharStyle small;
    small.SetSmallCaps(true);
    d.document.SetCharStyle(d.Paragraph(0), 1, 2, small);
    d.layout->Rebuild();
    const QImage image = d.Render();
    const auto rows = d.Rows(0);
    auto inkHeight = [&](int from, int to) {
        int top = INT_MAX;
        int bottom = -1;
        for (int y = rows.first; y < rows.second; ++y) {
            for (int x = from; x < to; ++x) {
                if (Ink(image, x, y)) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        return bottom - top + 1;
    };
    const TMvTextParagraph& p = d.Paragraph(0);
    const int capital = inkHeight(100, 100 + p.WidthAt(0));
    const int smallFrom = 100 + p.WidthAt(0);
    EXPECT_NEAR(inkHeight(smallFrom, smallFrom + p.WidthAt(1)), capital * 3 / 4, 10);
    EXPECT_NEAR(p.WidthAt(1), p.WidthAt(0) * 3 / 4, 10);
}

// A box of 20-twip lines with 40 twips of space: the lines at the paragraph's indents, below
// its space before, the text moved in by 60.
TEST(ParagraphBorders, ABoxAroundTheParagraph) {
    Drawn d;
    d.document.InsertText(TMvPosition(&d.Paragraph(0), 0), QStringLiteral("Ж"));
    d.Restyle([](TMvParagraphStyle& s) {
        for (int side = 0; side < 4; ++side) {
            const TMvAttribute a = spLeftBorderLineStyle + 4 * side;
            s.SetInt(a, lsSingle);
            s.SetInt(a + 1, 20);
            s.SetInt(a + 3, 40);
        }
        s.SetLeftIndent(200);
        s.SetInt(spSpaceBefore, 100);
    });
    const QImage image = d.Render();
    const auto [top, bottom] = d.Rows(0);
    const int boxTop = top + 100;
    const int left = 100 + 200;
    const int right = 3000;  // no right margin or indent
    QString down;
    for (int y = boxTop - 5; y < boxTop + 25; ++y) {
        down += Ink(image, left + 500, y) ? u'#' : u'.';
    }
    EXPECT_EQ(down, QString(5, u'.') + QString(20, u'#') + QString(5, u'.'));
    EXPECT_EQ(InkColumns(image, left - 5, left + 25, {boxTop + 30, bottom - 30}),
              QString(5, u'.') + QString(20, u'#') + QString(5, u'.'));
    EXPECT_EQ(InkColumns(image, right - 25, right, {boxTop + 30, bottom - 30}),
              QString(5, u'.') + QString(20, u'#'));
    EXPECT_TRUE(Ink(image, left + 500, bottom - 1));
    EXPECT_FALSE(Ink(image, left + 500, bottom));
    // The text starts inside the box's band.
    EXPECT_EQ(d.Line(0).XOffset, 200 + 60);
}

// Two paragraphs with the same box share it: no line between them, the sides go on through.
TEST(ParagraphBorders, NextParagraphsWithTheSameBoxShareIt) {
    Drawn d;
    d.document.InsertText(TMvPosition(&d.Paragraph(0), 0), QStringLiteral("Ж\r\nЖ"));
    d.Restyle([](TMvParagraphStyle& s) {
        for (int side = 0; side < 4; ++side) {
            s.SetInt(spLeftBorderLineStyle + 4 * side, lsSingle);
            s.SetInt(spLeftBorderWidth + 4 * side, 20);
        }
    });
    const QImage image = d.Render();
    const auto [top, between] = d.Rows(0);
    const int bottom = d.Rows(1).second;
    QString lines;  // down the middle of the box: a line at its top and at its bottom only
    QString side;   // down its left side
    for (int y = top; y < bottom; ++y) {
        const bool ink = Ink(image, 1500, y);
        if (lines.isEmpty() || lines.back() != (ink ? u'#' : u'.')) {
            lines += ink ? u'#' : u'.';
        }
        side += Ink(image, 105, y) ? u'#' : u'.';
    }
    EXPECT_EQ(lines, QStringLiteral("#.#"));
    EXPECT_EQ(side, QString(bottom - top, u'#'));
    EXPECT_GT(between, top);
}

}  // namespace
