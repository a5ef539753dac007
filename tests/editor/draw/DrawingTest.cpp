#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>

#include "editor/draw/PageDrawer.h"
#include "editor/layout/LayoutSupport.h"
#include "editor/layout/QtFontDevice.h"

namespace {

struct ScreenView : IMvTextView {
    int ViewOptions() const override { return voScreen; }
    bool IsSelected(const TMvParagraph& paragraph, int offset) const override {
        return &paragraph == selected;
    }
    const TMvParagraph* selected = nullptr;
};

// A document on real fonts with a small page: at 1500 % on 96 dpi a twip is a pixel.
struct Drawn {
    TMvTextStorage document;
    TMvQtFontDevice device;
    std::unique_ptr<TMvLayout> layout;

    explicit Drawn(int width = 3000, int height = 3000) {
        layouttest::GuiApplication();
        layouttest::TestDocument::SetArea(*document.Sections(0), width, height);
        TMvSection& s = *document.Sections(0);
        s.SetLeftMargin(100);
        s.SetTopMargin(100);
        document.DefaultParagraphStyle()->SetFontName(QStringLiteral("Arial"));
        document.DefaultCharStyle()->SetFontName(QStringLiteral("Arial"));
        layout = std::make_unique<TMvLayout>(document, device);
    }
    TMvTextParagraph& Paragraph(int i) { return *layouttest::Text(document, i); }
    QImage Render(double zoom, const IMvTextView* view = nullptr) {
        return mvdraw::RenderPage(*layout, 0, zoom, view);
    }
};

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
    const QList<int> at100 = InkRowStarts(d.Render(100));
    ASSERT_EQ(at100.size(), 4);
    for (double zoom : {50.0, 200.0}) {
        const QList<int> rows = InkRowStarts(d.Render(zoom));
        ASSERT_EQ(rows.size(), 4) << zoom;
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(rows[i], at100[i] * zoom / 100.0, 1.0 + zoom / 100.0)
                << "zoom " << zoom << " line " << i;
        }
    }
}

TEST(Drawing, ASuperscriptIsRaisedAndItsUnderlineStaysOnTheBaseline) {
    Drawn d;
    d.document.InsertText(TMvPosition(&d.Paragraph(0), 0), QStringLiteral("oo"));
    TMvCharStyle underlined;
    underlined.SetInt(spUnderlineStyle, utSingle);
    underlined.SetHeight(20);
    d.document.SetCharStyle(d.Paragraph(0), 0, 2, underlined);
    TMvCharStyle super;
    super.AssignAll(underlined);
    super.SetSuperScript(true);
    d.document.SetCharStyle(d.Paragraph(0), 1, 2, super);
    const QImage image = d.Render(1500);
    const int x0 = 100;
    const int w0 = d.Paragraph(0).WidthAt(0);
    const int w1 = d.Paragraph(0).WidthAt(1);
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
    EXPECT_LT(raised.first, normal.first - 50);  // the glyph well above the normal one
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
        layout->Rebuild();
    }
    int RowTop() { return 100 + layout->Pages(0).Lines[1].y; }
    int RowBottom() { return RowTop() + table->Line(0).Height; }
};

TEST(Drawing, ADoubleBorderIsTwoStripesWithAGapEachItsWidth) {
    TableDrawn d;
    d.SetBorders(lsDouble, 10);
    const QImage image = d.Render(1500);
    const int x = 100 + 500;
    const int bottom = d.RowBottom();
    QString pattern;
    for (int y = bottom - 30; y < bottom; ++y) {
        pattern += Ink(image, x, y) ? u'#' : u'.';
    }
    EXPECT_EQ(pattern, QString(10, u'#') + QString(10, u'.') + QString(10, u'#'));
    EXPECT_FALSE(Ink(image, x, bottom));
}

TEST(Drawing, BorderlessCellsShowGridlinesOnScreenOnly) {
    TableDrawn d;
    d.SetBorders(lsNone, 10);
    auto gridPixels = [&](const IMvTextView* view) {
        const QImage image = d.Render(1500, view);
        int count = 0;
        for (int y = d.RowTop(); y <= d.RowBottom(); ++y) {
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
    view.selected = d.table;
    const QImage image = d.Render(1500, &view);
    const int middle = (d.RowTop() + d.RowBottom()) / 2;
    EXPECT_TRUE(Ink(image, 100 + 500, middle));   // the empty inside turned dark
    EXPECT_FALSE(Ink(image, 100 + 5, middle));    // the left border turned light
    EXPECT_FALSE(Ink(image, 100 + 995, middle));  // and the right one
}

TEST(Drawing, TinyTextIsBlocksOnScreenAndGlyphsOnPaper) {
    Drawn d(12000, 3000);
    d.document.InsertText(TMvPosition(&d.Paragraph(0), 0), QString(60, u'm'));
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
    EXPECT_GT(blocks, 60 * 4);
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
    d.document.AddView(view);
    QImage shown = d.Render(100, &view);
    auto undrawn = [&] {
        QStringList lines;
        for (const TMvPlacedLine& placed : d.layout->Pages(0).Lines) {
            if (placed.paragraph->Line(placed.line).DrawnMask & (1u << view.Slot())) {
                lines << QString::number(placed.paragraph->Index());
            }
        }
        return lines.join(u' ');
    };
    EXPECT_EQ(undrawn(), QString());
    d.document.InsertText(TMvPosition(&d.Paragraph(1), 6), QStringLiteral("changed "));
    EXPECT_EQ(undrawn(), QStringLiteral("1"));
    {
        QPainter painter(&shown);
        TMvPageDrawer(*d.layout).DrawPage(painter, 0, 100, 96, &view, true);
    }
    EXPECT_EQ(undrawn(), QString());
    EXPECT_TRUE(shown == d.Render(100, &view));
    // A new paragraph moves the lines below it: they are drawn again too.
    d.document.InsertText(TMvPosition(&d.Paragraph(0), 5), QStringLiteral("\r\nnew"));
    EXPECT_EQ(undrawn(), QStringLiteral("0 1 2 3 4"));
}

}  // namespace
