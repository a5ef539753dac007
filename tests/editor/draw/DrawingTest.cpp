/*
 * Draws pages into images and checks the pixels: where lines, underlines, borders and selections
 * fall and what colour they have. A fixture owns a document, a font device and the layout made
 * from them; a test edits the document, renders a page and compares the image with the measures of
 * the layout. Most tests render at 1500 %, so that layout values can be used as pixel coordinates
 * once the margin of 100 is added. Rendering without a view stands for paper and with a screen
 * view for the display, which differ in gridlines, selection and tiny text. The last test follows
 * the marks that tell a view which lines it still has to draw.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>
#include <climits>

#include "editor/draw/PageDrawer.h"
#include "editor/layout/LayoutSupport.h"
#include "editor/layout/QtFontDevice.h"

namespace {

// The offset is ignored, so a paragraph is selected as a whole or not at all. With the pointer
// left null nothing is selected.
struct ScreenView : IMvTextView {
    int ViewOptions() const override { return voScreen; }
    bool IsSelected(const TMvParagraph& paragraph, int offset) const override {
        return &paragraph == selected;
    }
    const TMvParagraph* selected = nullptr;
};

// A document on real fonts with a small page: at 1500 % on 96 dpi a twip is a pixel.
struct Drawn {
    // The order of the members matters: the layout is built from the document and the device, and
    // being declared last it is destroyed before them.
    TMvTextStorage document;
    TMvQtFontDevice device;
    std::unique_ptr<TMvLayout> layout;

    explicit Drawn(int width = 3000, int height = 3000) {
        layouttest::GuiApplication();
        layouttest::TestDocument::SetArea(*document.Sections(0), width, height);
        // The margins are set before the layout is made. They are the source of the 100 that the
        // tests add to every x and y they take from the layout.
        TMvSection& s = *document.Sections(0);
        s.SetLeftMargin(100);
        s.SetTopMargin(100);
        document.DefaultParagraphStyle()->SetFontName(QStringLiteral("Arial"));
        document.DefaultCharStyle()->SetFontName(QStringLiteral("Arial"));
        layout = std::make_unique<TMvLayout>(document, device);
    }
    TMvTextParagraph& Paragraph(int i) { return *layouttest::Text(document, i); }
    // An inch has 1440 twips and 96 pixels, so at 100 % a pixel is 15 twips and at 1500 % it is
    // one. Without a view the page is drawn as for paper.
    QImage Render(double zoom, const IMvTextView* view = nullptr) {
        return mvdraw::RenderPage(*layout, 0, zoom, view);
    }
};

// Half of the grey scale is the limit, so the pale edge pixels of smoothed glyphs do not count.
// The point must lie inside the image.
bool Ink(const QImage& image, int x, int y) {
    return qGray(image.pixel(x, y)) < 128;
}

// The first rows of the runs of rows that hold ink.
QList<int> InkRowStarts(const QImage& image) {
    QList<int> starts;
    bool before = false;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.width() && !ink; ++x) {
            ink = Ink(image, x, y);
        }
        // Only a row with ink after a blank one starts a run: ink in rows 7 to 15 and 25 to 33
        // gives 7 and 25. Lines that touch would merge into one run.
        if (ink && !before) {
            starts << y;
        }
        before = ink;
    }
    return starts;
}

TEST(Drawing, ZoomScalesLinePositionsWithoutMovingThem) {
    Drawn d;
    d.document.InsertText(TMvPosition(&d.Paragraph(0), 0),
                          QStringLiteral("ЖЖЖ\r\nЖЖЖ ЖЖЖ\r\nЖЖ\r\nЖЖЖЖ"));
    // "Ж" has no detached parts such as dots or accents, so each of the four lines gives exactly
    // one run of rows.
    const QList<int> at100 = InkRowStarts(d.Render(100));
    ASSERT_EQ(at100.size(), 4);
    for (double zoom : {50.0, 200.0}) {
        const QList<int> rows = InkRowStarts(d.Render(zoom));
        ASSERT_EQ(rows.size(), 4) << zoom;
        for (int i = 0; i < 4; ++i) {
            // The start measured at 100 % may be off by a pixel, and the zoom multiplies that
            // error, so the tolerance grows with it: 1.5 pixels at 50 % and 3 at 200 %. A line at
            // row 20 is expected at 40, give or take 3, when the zoom is 200.
            EXPECT_NEAR(rows[i], at100[i] * zoom / 100.0, 1.0 + zoom / 100.0)
                << "zoom " << zoom << " line " << i;
        }
    }
}

TEST(Drawing, ASuperscriptIsRaisedAndItsUnderlineStaysOnTheBaseline) {
    Drawn d;
    // The letter "o" does not go far below the baseline, so the lowest ink under each letter is
    // its underline.
    d.document.InsertText(TMvPosition(&d.Paragraph(0), 0), QStringLiteral("oo"));
    TMvCharStyle underlined;
    underlined.SetInt(spUnderlineStyle, utSingle);
    underlined.SetHeight(20);
    d.document.SetCharStyle(d.Paragraph(0), 0, 2, underlined);
    TMvCharStyle super;
    // The superscript style starts as a full copy, so that the second letter keeps the underline
    // and the height and differs only in being raised.
    super.AssignAll(underlined);
    super.SetSuperScript(true);
    d.document.SetCharStyle(d.Paragraph(0), 1, 2, super);
    const QImage image = d.Render(1500);
    const int x0 = 100;
    const int w0 = d.Paragraph(0).WidthAt(0);
    const int w1 = d.Paragraph(0).WidthAt(1);
    // Finds the first and the last row with ink between two x positions, or -1 for both if there
    // is none. Two pixels are left out on each side so that the neighbouring letter is not
    // measured too.
    auto inkRows = [&](int from, int to) {
        int top = -1;
        int bottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = from + 2; x < to - 2; ++x) {
                if (Ink(image, x, y)) {
                    top = top < 0 ? y : top;
                    bottom = y;
                    break;
                }
            }
        }
        return std::pair{top, bottom};
    };
    const auto normal = inkRows(x0, x0 + w0);
    const auto raised = inkRows(x0 + w0, x0 + w0 + w1);
    // The band under the superscript is thinner (its font is 5/8) but on the full baseline's
    // descent band: following the raised baseline it would lie about 190 pixels higher.
    EXPECT_NEAR(raised.second, normal.second, 6);
    // Rows count downwards, so a smaller number is higher on the page.
    EXPECT_LT(raised.first, normal.first - 50);  // the glyph well above the normal one
}

// What an underline drew under "oooo": the pixels that differ from the same text without it,
// column by column (the strokes of each column from top to bottom).
struct UnderlineInk {
    QImage image;
    std::vector<std::vector<std::pair<int, int>>> strokes;  // per column: [top, bottom] runs
    // The image x of the first entry in strokes; column i of strokes is at x = from + i.
    int from = 0;

    // Renders the same text twice, without and with the underline, and keeps the difference. The
    // height is set in both styles, so the glyphs are equal and cancel out.
    static UnderlineInk Of(TMvUnderlineStyle style) {
        Drawn d(1300, 800);
        d.document.InsertText(TMvPosition(&d.Paragraph(0), 0), QStringLiteral("oooo"));
        TMvCharStyle plain;
        plain.SetHeight(20);
        d.document.SetCharStyle(d.Paragraph(0), 0, 4, plain);
        const QImage without = d.Render(1500);
        TMvCharStyle underlined;
        underlined.AssignAll(plain);
        underlined.SetInt(spUnderlineStyle, style);
        d.document.SetCharStyle(d.Paragraph(0), 0, 4, underlined);
        UnderlineInk ink;
        ink.image = d.Render(1500);
        int width = 0;
        for (int i = 0; i < 4; ++i) {
            width += d.Paragraph(0).WidthAt(i);
        }
        // Four pixels are cut off at both ends of the text, so that the ends of the band do not
        // disturb the counts.
        ink.from = 100 + 4;
        for (int x = ink.from; x < 100 + width - 4; ++x) {
            std::vector<std::pair<int, int>> runs;
            for (int y = 0; y < ink.image.height(); ++y) {
                // Any difference counts, not only dark pixels, so coloured lines and their
                // smoothed edges are found as well.
                if (ink.image.pixel(x, y) == without.pixel(x, y)) {
                    continue;
                }
                // A row that follows directly on the last one extends its run, otherwise a new run
                // begins: rows 500, 501, 502 and 510 give [500, 502] and [510, 510].
                if (!runs.empty() && runs.back().second == y - 1) {
                    runs.back().second = y;
                } else {
                    runs.emplace_back(y, y);
                }
            }
            ink.strokes.push_back(runs);
        }
        return ink;
    }
    // Divides by the number of columns, so strokes must not be empty; the test of the shapes
    // asserts that before it asks.
    double InkedShare() const {
        double inked = 0;
        for (const auto& runs : strokes) {
            inked += runs.empty() ? 0 : 1;
        }
        return inked / static_cast<double>(strokes.size());
    }
    // Where the ink starts and stops along the line: one per dash.
    int Dashes() const {
        int count = 0;
        for (size_t i = 0; i < strokes.size(); ++i) {
            // Counts a column with ink whose left neighbour has none. The first column has no
            // neighbour, so a dash already running there counts too: "##..#" gives 2.
            count += !strokes[i].empty() && (i == 0 || strokes[i - 1].empty());
        }
        return count;
    }
    // The largest number of separate strokes one above the other in a column; the gaps between
    // dashes count as 0 and do not lower it.
    size_t MostStrokes() const {
        size_t most = 0;
        for (const auto& runs : strokes) {
            most = std::max(most, runs.size());
        }
        return most;
    }
    // How far the top of the ink moves up and down along the line.
    int TopRange() const {
        // The limits start reversed so that the first inked column sets both. Columns in the gaps
        // are skipped, and at least one column must have ink.
        int low = INT_MAX;
        int high = INT_MIN;
        for (const auto& runs : strokes) {
            if (!runs.empty()) {
                low = std::min(low, runs.front().first);
                high = std::max(high, runs.front().first);
            }
        }
        return high - low;
    }
    // Takes the middle of the topmost stroke, away from its smoothed edges. The column must hold
    // ink.
    QRgb ColorAt(size_t column) const {
        const auto& runs = strokes.at(column);
        return image.pixel(from + static_cast<int>(column),
                           (runs.front().first + runs.front().second) / 2);
    }
};

TEST(Drawing, EachUnderlineStyleHasItsShape) {
    // 20 points at 1500 %: the band is 400 / 36 = 11 pixels thick.
    struct Case {
        TMvUnderlineStyle style;
        double shareMin, shareMax;  // of the columns with ink
        int dashesMin, dashesMax;
        size_t strokes;  // in a column at most
        bool wavy;
    };
    // The shares and dash counts are ranges because the pattern is cut off at both ends of the
    // measured stretch. The solid styles must instead cover nearly every column in a single piece.
    const Case cases[] = {
        {utSingle, 0.99, 1.0, 1, 1, 1, false},     {utThick, 0.99, 1.0, 1, 1, 1, false},
        {utDouble, 0.99, 1.0, 1, 1, 2, false},     {utDotted, 0.4, 0.6, 25, 50, 1, false},
        {utDash, 0.55, 0.75, 9, 16, 1, false},     {utDashLong, 0.65, 0.8, 5, 9, 1, false},
        {utDotDash, 0.45, 0.65, 12, 24, 1, false}, {utDotDotDash, 0.35, 0.55, 12, 24, 1, false},
        {utWavyHeavy, 0.99, 1.0, 1, 1, 1, true},   {utMisspelled, 0.99, 1.0, 1, 1, 1, true},
        {utWavyDouble, 0.99, 1.0, 1, 1, 2, true},
    };
    for (const Case& c : cases) {
        const UnderlineInk ink = UnderlineInk::Of(c.style);
        ASSERT_GT(ink.strokes.size(), 200u);
        EXPECT_GE(ink.InkedShare(), c.shareMin) << c.style;
        EXPECT_LE(ink.InkedShare(), c.shareMax) << c.style;
        EXPECT_GE(ink.Dashes(), c.dashesMin) << c.style;
        EXPECT_LE(ink.Dashes(), c.dashesMax) << c.style;
        // Tested for equality, unlike the ranges above: this is what tells the double styles from
        // the single ones, whose share and dash count are the same.
        EXPECT_EQ(ink.MostStrokes(), c.strokes) << c.style;
        if (c.wavy) {
            EXPECT_GE(ink.TopRange(), 15) << c.style;  // up and down by about a band's height
        } else {
            EXPECT_LE(ink.TopRange(), 1) << c.style;  // straight
        }
    }
}

TEST(Drawing, AMisspelledWordIsUnderlinedInRedAndFoundTextInBlue) {
    const UnderlineInk misspelled = UnderlineInk::Of(utMisspelled);
    // The middle column is far from both ends, and this style has ink in nearly every column. The
    // colour limits leave room for smoothing.
    const QRgb red = misspelled.ColorAt(misspelled.strokes.size() / 2);
    EXPECT_GT(qRed(red), 200);
    EXPECT_LT(qGreen(red), 120);
    const UnderlineInk found = UnderlineInk::Of(utFinded);
    const QRgb blue = found.ColorAt(found.strokes.size() / 2);
    EXPECT_GT(qBlue(blue), 200);
    EXPECT_LT(qRed(blue), 60);
}

struct TableDrawn : Drawn {
    TMvTableParagraph* table = nullptr;
    TableDrawn() {
        document.InsertText(TMvPosition(&Paragraph(0), 0), QStringLiteral("a"));
        table = document.InsertTable(TMvPosition(&Paragraph(0), 1), 1, 1000, 1);
        table->SetRowHeight(0, 600);
    }
    TMvTableCell& Cell() { return *table->CellAt(0, 0); }
    void SetBorders(TMvBorderLineStyle style, int width) {
        for (auto side :
             {TMvTableCell::Left, TMvTableCell::Top, TMvTableCell::Right, TMvTableCell::Bottom}) {
            Cell().Border(side) = {style, width, clAutomatic, 0};
        }
        // The borders are written straight into the cell, so the layout is rebuilt here before
        // anything is measured or drawn.
        layout->Rebuild();
    }
    // The y of a placed line is counted from the top margin, hence the 100. Both values are image
    // rows at 1500 % only.
    int RowTop() { return 100 + layout->Pages(0).Lines[1].y; }
    // The first row below the table: with a top of 400 and a height of 600 it is 1000, and the
    // last row of the table is 999.
    int RowBottom() { return RowTop() + table->Line(0).Height; }
};

TEST(Drawing, ADoubleBorderIsTwoStripesWithAGapEachItsWidth) {
    TableDrawn d;
    d.SetBorders(lsDouble, 10);
    const QImage image = d.Render(1500);
    // The middle of the cell, where the side borders cannot get into the picture.
    const int x = 100 + 500;
    const int bottom = d.RowBottom();
    QString pattern;
    // Two stripes and the gap, 10 each, make the 30 rows above the bottom. The row at the bottom
    // itself must already be blank.
    for (int y = bottom - 30; y < bottom; ++y) {
        pattern += Ink(image, x, y) ? u'#' : u'.';
    }
    EXPECT_EQ(pattern, QString(10, u'#') + QString(10, u'.') + QString(10, u'#'));
    EXPECT_FALSE(Ink(image, x, bottom));
}

TEST(Drawing, ATableContinuedOnANewPageHasItsTopBorderThere) {
    Drawn d;
    TMvTableParagraph& table =
        *d.document.InsertTable(TMvPosition(&d.Paragraph(0), 0), 1, 1000, 20);
    for (int row = 0; row < 20; ++row) {
        // Twenty rows of 400 make 8000, far more than the height of 3000 given to the page, so the
        // table has to go on to a second page.
        table.SetRowHeight(row, 400);
        for (auto side :
             {TMvTableCell::Left, TMvTableCell::Top, TMvTableCell::Right, TMvTableCell::Bottom}) {
            table.CellAt(row, 0)->Border(side) = {lsSingle, 20, clAutomatic, 0};
        }
    }
    d.layout->Rebuild();
    ASSERT_GE(d.layout->PageCount(), 2);
    const TMvPlacedLine& first = d.layout->Pages(1).Lines.front();
    ASSERT_EQ(first.paragraph, &table);
    // The page must begin with a later row of the table. Row 0 would have its top border anyway
    // and prove nothing.
    ASSERT_GT(static_cast<TMvTableLineFormat&>(table.Line(first.line)).Row, 0);
    const int x = 100 + 500;
    const QImage second = mvdraw::RenderPage(*d.layout, 1, 1500);
    const int top = 100 + first.y;
    // The border is 20 thick, so 10 below the top is in its middle and 30 is past it.
    EXPECT_TRUE(Ink(second, x, top + 10)) << "the top border of the page's first row";
    EXPECT_FALSE(Ink(second, x, top + 30));
    // Between rows on the first page only the upper row's bottom border is drawn.
    const QImage page1 = d.Render(1500);
    const int between = 100 + d.layout->Pages(0).Lines[2].y;  // row 1, after the paragraph
    EXPECT_TRUE(Ink(page1, x, between - 10));
    EXPECT_FALSE(Ink(page1, x, between + 10));
}

TEST(Drawing, BorderlessCellsShowGridlinesOnScreenOnly) {
    TableDrawn d;
    // The width stays at 10, so it is the style alone that makes the cell borderless.
    d.SetBorders(lsNone, 10);
    auto gridPixels = [&](const IMvTextView* view) {
        const QImage image = d.Render(1500, view);
        int count = 0;
        for (int y = d.RowTop(); y <= d.RowBottom(); ++y) {
            // Looks at the two pixel columns on either side of the table's right edge, 1099 and
            // 1100, over the full height of the row. Anything not pure white counts, since a
            // gridline may be pale.
            for (int x = 100 + 1000 - 1; x <= 100 + 1000; ++x) {
                count += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
            }
        }
        return count;
    };
    ScreenView screen;
    EXPECT_GT(gridPixels(&screen), 0);
    EXPECT_EQ(gridPixels(nullptr), 0);
}

TEST(Drawing, ASelectedCellIsInvertedWholeWithItsBorders) {
    TableDrawn d;
    d.SetBorders(lsSingle, 20);
    ScreenView view;
    // The view marks the table's paragraph, so its only cell is selected together with its
    // borders.
    view.selected = d.table;
    const QImage image = d.Render(1500, &view);
    const int middle = (d.RowTop() + d.RowBottom()) / 2;
    EXPECT_TRUE(Ink(image, 100 + 500, middle));   // the empty inside turned dark
    // The borders are 20 wide, so 5 is inside the left one and 995 inside the right one. Black
    // there turns white, just as the white inside turns black.
    EXPECT_FALSE(Ink(image, 100 + 5, middle));    // the left border turned light
    EXPECT_FALSE(Ink(image, 100 + 995, middle));  // and the right one
}

TEST(Drawing, TinyTextIsBlocksOnScreenAndGlyphsOnPaper) {
    Drawn d(12000, 3000);
    d.document.InsertText(TMvPosition(&d.Paragraph(0), 0), QString(60, u'm'));
    // The blocks that stand for tiny text are recognised by the button colour of the palette,
    // matched exactly.
    const QRgb face = QGuiApplication::palette().color(QPalette::Button).rgb();
    auto facePixels = [&](const IMvTextView* view) {
        // 12 points at 30 % are 4.8 pixels high
        const QImage image = d.Render(30, view);
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                count += image.pixel(x, y) == face ? 1 : 0;
            }
        }
        return count;
    };
    ScreenView screen;
    const int blocks = facePixels(&screen);
    // More than four block pixels for each of the 60 letters, that is over 240.
    EXPECT_GT(blocks, 60 * 4);
    // On paper a few smoothed glyph pixels may happen to have the same colour, so less than a
    // tenth is asked for and not zero.
    EXPECT_LT(facePixels(nullptr), blocks / 10);
}

}  // namespace

namespace {

// A view repaints only the lines it has not drawn up to date, and the page looks as if drawn
// anew.
TEST(Drawing, OnlyChangedLinesAreDrawnAgainInAView) {
    Drawn d;
    d.document.InsertText(TMvPosition(&d.Paragraph(0), 0),
                          QStringLiteral("first\r\nsecond line\r\nthird\r\nfourth"));
    ScreenView view;
    // The view is registered before the first drawing, because the marks on the lines are kept by
    // the slot of the view.
    d.document.AddView(view);
    QImage shown = d.Render(100, &view);
    auto undrawn = [&] {
        QStringList lines;
        for (const TMvPlacedLine& placed : d.layout->Pages(0).Lines) {
            // In spite of its name, a set bit in this mask means that the line still has to be
            // drawn for the view: after a full render the list is empty.
            if (placed.paragraph->Line(placed.line).DrawnMask & (1u << view.Slot())) {
                lines << QString::number(placed.paragraph->Index());
            }
        }
        return lines.join(u' ');
    };
    EXPECT_EQ(undrawn(), QString());
    // The longer text still fits on its line and moves nothing below it, so only paragraph 1 is
    // marked.
    d.document.InsertText(TMvPosition(&d.Paragraph(1), 6), QStringLiteral("changed "));
    EXPECT_EQ(undrawn(), QStringLiteral("1"));
    {
        QPainter painter(&shown);
        // Paints over the earlier image at the zoom and resolution it was rendered with, so that
        // the two can be compared pixel by pixel.
        TMvPageDrawer(*d.layout).DrawPage(painter, 0, 100, 96, &view, true);
    }
    EXPECT_EQ(undrawn(), QString());
    // Equality with a fresh page shows both that no remains of the old text are left and that the
    // neighbouring lines were not damaged.
    EXPECT_TRUE(shown == d.Render(100, &view));
    // A new paragraph moves the lines below it: they are drawn again too.
    d.document.InsertText(TMvPosition(&d.Paragraph(0), 5), QStringLiteral("\r\nnew"));
    // Paragraph 0 is listed as well, since the insertion split it; paragraph 1 is the new one and
    // 2 to 4 have moved down.
    EXPECT_EQ(undrawn(), QStringLiteral("0 1 2 3 4"));
}

}  // namespace
