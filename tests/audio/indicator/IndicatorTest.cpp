/*
 * Draws a TIndicator into an image and reads the pixels back to check the length and colours of
 * its bar. The image is first filled with a colour the bar does not use, so an untouched pixel
 * shows where nothing was drawn. The fixture gives each test a fresh widget of 87 by 16 pixels;
 * the colour and rounding arithmetic is also called directly, without drawing.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include "audio/indicator/Indicator.h"
#include "support/TestApplication.h"

namespace {

// The background the indicator is drawn over: anything the bar does not fill keeps it.
const QColor Background(10, 20, 200);

QImage Render(TIndicator& indicator) {
    QImage image(indicator.size(), QImage::Format_RGB32);
    image.fill(Background);
    // DrawChildren alone leaves out DrawWindowBackground, so Qt does not paint the widget's own
    // background over the fill that FilledColumns looks for.
    indicator.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The columns from the left whose every pixel differs from the background.
int FilledColumns(const QImage& image) {
    int columns = 0;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            // A single background pixel ends the count, so a column filled only in part is not
            // counted, nor is anything to the right of it.
            if (image.pixelColor(x, y) == Background) {
                return columns;
            }
        }
        ++columns;
    }
    return columns;
}

class IndicatorDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt needs an application object before the first widget is created, so this call has to
        // stay ahead of make_unique.
        testsupport::Application();
        FWidget = std::make_unique<TIndicator>();
        FWidget->resize(87, 16);
    }
    std::unique_ptr<TIndicator> FWidget;
    TIndicator& FIndicator() { return *FWidget; }
};

TEST_F(IndicatorDrawing, FillsTheIntegerPartOfWidthTimesPercent) {
    struct Case {
        double Percent;
        int Width;
        int Columns;
    };
    // The fraction is cut off, not rounded: 87 * 0.5 = 43.5 fills 43 columns and 87 * 0.999 = 86.9
    // fills 86. Values outside 0 to 1 act as the nearer limit, so -0.5 fills nothing and 7.0 the
    // whole width.
    const Case cases[] = {
        {0.0, 87, 0},    {0.5, 87, 43}, {1.0, 87, 87}, {0.999, 87, 86},
        {0.25, 100, 25}, {-0.5, 87, 0}, {7.0, 87, 87},
    };
    for (const Case& c : cases) {
        FIndicator().resize(c.Width, 16);
        FIndicator().SetPercent(c.Percent);
        EXPECT_EQ(FilledColumns(Render(FIndicator())), c.Columns)
            << c.Percent << " on a width of " << c.Width;
    }
}

TEST_F(IndicatorDrawing, ZeroDrawsNothingAtAll) {
    FIndicator().SetPercent(0);
    const QImage image = Render(FIndicator());
    // Looks at each pixel, because FilledColumns would also return 0 for a first column that is
    // only partly drawn.
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            ASSERT_EQ(image.pixelColor(x, y), Background) << x << "," << y;
        }
    }
}

TEST_F(IndicatorDrawing, ColumnsRunFromGreenTowardsRed) {
    FIndicator().SetPercent(1.0);
    const QImage image = Render(FIndicator());
    // Red 0 + round(204 * x / 87), green 255 + round(-204 * x / 87): 80 % of the way at the end.
    struct Case {
        int X;
        QColor Color;
    };
    // At column 43, 204 * 43 / 87 = 100.8 rounds to 101, giving red 101 and green 255 - 101 = 154.
    const Case cases[] = {
        {0, QColor(0, 255, 0)},    {1, QColor(2, 253, 0)},   {43, QColor(101, 154, 0)},
        {44, QColor(103, 152, 0)}, {86, QColor(202, 53, 0)},
    };
    for (const Case& c : cases) {
        // The top and bottom rows must agree, as the colour depends on the column alone.
        EXPECT_EQ(image.pixelColor(c.X, 0), c.Color) << "column " << c.X;
        EXPECT_EQ(image.pixelColor(c.X, 15), c.Color) << "column " << c.X << ", bottom row";
    }
}

// The factors are 80 % of the way from start to end colour: -10 gives -8 for green and -250 gives
// -200 for blue.
TEST_F(IndicatorDrawing, OtherColoursFollowTheSameFormula) {
    FIndicator().SetStartColor(QColor(0, 10, 250));
    FIndicator().SetEndColor(QColor(0, 0, 0));
    // Green: 10 + round(-8 * 9 / 10) = 3; blue: 250 + round(-200 * 9 / 10) = 70.
    EXPECT_EQ(FIndicator().ColumnColor(9, 10), QColor(0, 3, 70));
}

TEST(IndicatorMulDiv, RoundsHalvesAwayFromZero) {
    struct Case {
        int A, B, C, Result;
    };
    // 3 / 2 = 1.5 becomes 2 and -1.5 becomes -2, while 5 / 4 = 1.25 goes down to 1. A divisor of 0
    // gives -1 instead of a division fault.
    const Case cases[] = {
        {204, 43, 87, 101}, {-204, 1, 87, -2}, {3, 1, 2, 2},
        {-3, 1, 2, -2},     {5, 1, 4, 1},      {1, 1, 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(indicator::MulDiv(c.A, c.B, c.C), c.Result) << c.A << "*" << c.B << "/" << c.C;
    }
}

}  // namespace
