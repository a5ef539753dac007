// Tables of word processors' files drawn on paper: the borders the file gives and no others,
// merged cells drawn as one, backgrounds under the text.

#include <gtest/gtest.h>

#include <QFile>

#include "editor/draw/PageDrawer.h"
#include "editor/io/RtfFilter.h"
#include "editor/layout/LayoutSupport.h"
#include "editor/layout/QtFontDevice.h"

namespace {

struct ScreenView : IMvTextView {
    int ViewOptions() const override { return voScreen; }
    bool IsSelected(const TMvParagraph&, int) const override { return false; }
};

// A fixture of tests/data/editor_rtf laid out on real fonts.
struct DrawnFile {
    TMvTextStorage document;
    TMvQtFontDevice device;
    std::unique_ptr<TMvLayout> layout;

    explicit DrawnFile(const char* name) {
        QFile file(QStringLiteral(TAVRIN_TEST_DATA "/editor_rtf/") + QLatin1String(name));
        Load(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    explicit DrawnFile(const QByteArray& rtf) { Load(rtf); }
    void Load(const QByteArray& rtf) {
        layouttest::GuiApplication();
        mvrtf::Load(document, rtf);
        layout = std::make_unique<TMvLayout>(document, device);
        layout->Rebuild();
    }
    // At 100 % on 96 dpi: 15 twips a pixel; at 1500 % a twip is a pixel.
    QImage Render(double zoom = 100, const IMvTextView* view = nullptr) {
        return mvdraw::RenderPage(*layout, 0, zoom, view);
    }
    // The rectangle of a table's row on the page image (pixels).
    QRect RowRect(const TMvTableParagraph& table) const {
        for (const TMvPlacedLine& placed : layout->Pages(0).Lines) {
            if (placed.paragraph == &table) {
                const TMvPageGeometry& g = layout->Pages(0).Geometry;
                const int left = g.text.left + table.Line(placed.line).XOffset;
                const int top = g.text.top + placed.y;
                return {left / 15, top / 15, table.TotalWidth() / 15,
                        table.Line(placed.line).Height / 15};
            }
        }
        return {};
    }
};

bool Ink(const QImage& image, int x, int y) {
    return qGray(image.pixel(x, y)) < 160;
}

// Ink within two pixels above or below a point: a line drawn along an edge there.
bool LineAt(const QImage& image, int x, int y) {
    for (int k = y - 2; k <= y + 2; ++k) {
        if (Ink(image, x, k)) {
            return true;
        }
    }
    return false;
}

// The straight lines of ink at least `length` pixels long, counting each band of touching
// pixel rows (columns) once.
int HorizontalLines(const QImage& image, int length) {
    int lines = 0;
    bool before = false;
    for (int y = 0; y < image.height(); ++y) {
        int run = 0;
        int longest = 0;
        for (int x = 0; x < image.width(); ++x) {
            run = Ink(image, x, y) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        const bool line = longest >= length;
        lines += line && !before ? 1 : 0;
        before = line;
    }
    return lines;
}

int VerticalLines(const QImage& image, int length) {
    QTransform turn;
    turn.rotate(90);
    return HorizontalLines(image.transformed(turn), length);
}

// sources/table.md through pandoc: a rule under the header and no other line, where every
// cell used to get a frame of its own.
TEST(TableLookDrawing, PandocTableDrawsOnlyTheRuleUnderItsHeader) {
    DrawnFile d("pandoc_table.rtf");
    ASSERT_EQ(d.document.TableCount(), 3);
    const QImage image = d.Render();
    EXPECT_EQ(HorizontalLines(image, 100), 1);
    EXPECT_EQ(VerticalLines(image, 20), 0);
    // The rule lies at the header row's bottom.
    const QRect header = d.RowRect(*d.document.Tables(0));
    EXPECT_TRUE(LineAt(image, header.center().x(), header.top() + header.height()));
}

// sources/merges.html through LibreOffice.
TEST(TableLookDrawing, MergedCellsAreOneAndBackgroundsLieUnderTheText) {
    DrawnFile d("libreoffice_merges.rtf");
    ASSERT_EQ(d.document.TableCount(), 3);
    const QImage image = d.Render();
    const QRect top = d.RowRect(*d.document.Tables(0));
    const QRect middle = d.RowRect(*d.document.Tables(1));
    const int firstColumn = middle.left() + 3516 / 15 / 2;
    const int secondColumn = middle.left() + (3516 + 6598) / 15 / 2;
    // Between the rows of the cell merged down no line, not even a gridline on screen; in the
    // next column one.
    const int between = middle.top() + middle.height();
    EXPECT_FALSE(LineAt(image, firstColumn, between));
    EXPECT_TRUE(LineAt(image, secondColumn, between));
    const ScreenView screen;
    const QImage shown = d.Render(100, &screen);
    for (int y = between - 2; y <= between + 2; ++y) {
        EXPECT_EQ(shown.pixel(firstColumn, y), qRgb(255, 255, 255)) << y;
    }
    // The grey of the cell over two columns reaches into its padding, and its text is on it.
    const QRgb grey = qRgb(0xC0, 0xC0, 0xC0);
    EXPECT_EQ(image.pixel(top.left() + 3, top.center().y()), grey);
    int text = 0;
    for (int y = top.top() + 2; y < top.bottom() - 1; ++y) {
        for (int x = top.left() + 2; x < top.left() + 200; ++x) {
            text += Ink(image, x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(text, 20);
    // The padding of 90 twips (6 pixels) keeps the text off the left border.
    for (int y = top.top() + 2; y < top.bottom() - 1; ++y) {
        for (int x = top.left() + 2; x < top.left() + 5; ++x) {
            EXPECT_FALSE(Ink(image, x, y)) << x << "," << y;
        }
    }
}

// Rows as Word writes them, each a table of its own and each cell with all four borders.
QByteArray WordRows(int rows) {
    QByteArray rtf =
        "{\\rtf1\\ansi\\paperw3000\\paperh3000\\margl100\\margr100\\margt100"
        "\\margb100";
    for (int row = 0; row < rows; ++row) {
        rtf += "\\trowd\\trgaph0\\trrh400";
        for (const char* edge : {"\\cellx1000", "\\cellx2000"}) {
            for (const char* side : {"l", "t", "r", "b"}) {
                rtf += QByteArray("\\clbrdr") + side + "\\brdrs\\brdrw20";
            }
            rtf += edge;
        }
        rtf += "\\pard\\intbl\\cell\\cell\\row";
    }
    return rtf + "\\pard\\par}";
}

// The lengths of the runs of ink down a column of pixels.
QList<int> InkRunsDown(const QImage& image, int x) {
    QList<int> runs;
    int run = 0;
    for (int y = 0; y < image.height(); ++y) {
        if (Ink(image, x, y)) {
            ++run;
        } else if (run > 0) {
            runs << run;
            run = 0;
        }
    }
    return runs;
}

// The edge two such rows share shows one line (the upper row's bottom), as thick as the table's
// outer lines; a row that begins a page has its top there.
TEST(TableLookDrawing, RowsOfTheirOwnShareOneLineAtTheirEdge) {
    DrawnFile two(WordRows(2));
    ASSERT_EQ(two.document.TableCount(), 2);
    // At 1500 % a twip is a pixel; down the middle of the first column.
    EXPECT_EQ(InkRunsDown(two.Render(1500), 100 + 500), (QList<int>{20, 20, 20}));

    DrawnFile many(WordRows(12));
    ASSERT_GE(many.layout->PageCount(), 2);
    const TMvPlacedLine& first = many.layout->Pages(1).Lines.front();
    ASSERT_TRUE(first.paragraph->IsTable());
    const QImage second = mvdraw::RenderPage(*many.layout, 1, 1500);
    const QList<int> runs = InkRunsDown(second, 100 + 500);
    ASSERT_FALSE(runs.isEmpty());
    EXPECT_TRUE(Ink(second, 100 + 500, 100 + first.y + 5));  // the top line of the page's first row
    EXPECT_EQ(runs.front(), 20);
}

}  // namespace
