/*
 * Checks fonts measured through Qt: character widths in twips, line metrics, superscript and the
 * font cache. Most tests build a TMvCharStyle, pass it to a TMvQtFontDevice and compare the font
 * or metrics that come back, while the cache test asks the shared TMvFontCache by logical font
 * instead. Qt needs its application object before fonts are used, so GuiApplication has to run
 * first.
 */
#include <gtest/gtest.h>

#include <QFontInfo>

#include "editor/layout/FontCache.h"
#include "editor/layout/LayoutSupport.h"
#include "editor/layout/QtFontDevice.h"

namespace {

std::unique_ptr<TMvCharStyle> StyleOf(const QString& face, int points) {
    auto style = std::make_unique<TMvCharStyle>();
    style->SetFontName(face);
    style->SetHeight(points);
    return style;
}

struct WidthCase {
    const char* face;
    const char* realFamily;
    QChar c;
    int width;  // twips at 12 points, from the fonts' design widths
};

class QtFontDevice : public testing::TestWithParam<WidthCase> {
protected:
    void SetUp() override { layouttest::GuiApplication(); }
};

// Liberation fonts stand in for the Windows fonts with their widths.
TEST_P(QtFontDevice, MeasuresTheMetricCompatibleFontInTwips) {
    const WidthCase& c = GetParam();
    TMvQtFontDevice device;
    const auto font = device.Font(*StyleOf(QString::fromLatin1(c.face), 12));
    EXPECT_EQ(QFontInfo(TMvQtFontDevice::QtFont(*font)).family(),
              QString::fromLatin1(c.realFamily));
    // An M is about 213.4 twips here and 426.8 at 24 points, stored as 213 and 427, hence the
    // tolerance of one in the next check.
    EXPECT_EQ(font->Width(c.c), c.width);
    // Twice the size is twice as wide: the font is measured at its size, not at screen pixels.
    EXPECT_NEAR(device.Font(*StyleOf(QString::fromLatin1(c.face), 24))->Width(c.c), 2 * c.width, 1);
}

// An em at 12 points is 240 twips: a quarter-em space gives 60 and a fixed pitch of 0.6 em gives
// 144, for Cyrillic as for Latin.
INSTANTIATE_TEST_SUITE_P(Cases, QtFontDevice,
                         testing::Values(WidthCase{"Times New Roman", "Liberation Serif", u' ', 60},
                                         WidthCase{"Times New Roman", "Liberation Serif", u'M',
                                                   213},
                                         WidthCase{"Arial", "Liberation Sans", u' ', 67},
                                         WidthCase{"Courier New", "Liberation Mono", u'W', 144},
                                         WidthCase{"Courier New", "Liberation Mono", u'Ж', 144}));

TEST(QtFontMetrics, PublishedAsTheWindowsFontWouldHaveThem) {
    layouttest::GuiApplication();
    TMvQtFontDevice device;
    const TMvFontMetrics m = device.Metrics(*StyleOf(QStringLiteral("Times New Roman"), 12));
    // Times New Roman 12 pt: ascent 214 and descent 52 twips, external leading 10
    EXPECT_NEAR(m.baseLine, 214 + 10, 1);
    EXPECT_NEAR(m.descent, 52, 1);
    // 224 down to the base line plus 52 below it: the leading counts in the height and lies above
    // the ascent.
    EXPECT_NEAR(m.charHeight, 276, 1);
    EXPECT_EQ(device.Metrics(*StyleOf(QStringLiteral("Courier New"), 12)).family, ffModern);
}

TEST(QtFontMetrics, SuperscriptIsAFiveEighthsFontDescribedAtFullSize) {
    layouttest::GuiApplication();
    TMvQtFontDevice device;
    const auto normal = StyleOf(QStringLiteral("Arial"), 16);
    const auto super = StyleOf(QStringLiteral("Arial"), 16);
    super->SetSuperScript(true);
    const auto full = device.Font(*normal);
    const auto small = device.Font(*super);
    EXPECT_NEAR(small->FontMetrics().charHeight, full->FontMetrics().charHeight, 2);
    // 16 points times 5/8 is 10 points. Scaling back by 8/5 also enlarges the rounding error of
    // the small width, so the tolerance is two.
    EXPECT_NEAR(small->Width(u'a') * 8.0 / 5.0, full->Width(u'a'), 2);
}

TEST(FontCache, KeepsAtMost32FontsAndEvictsTheLeastRequestedUnused) {
    layouttest::GuiApplication();
    TMvFontCache& cache = TMvFontCache::Instance();
    // The instance is shared by the whole program, so fonts left by earlier tests would upset the
    // count.
    cache.Clear();
    const auto logical = [](int points) {
        return TMvLogicalFont{QStringLiteral("Arial"), points * 20, 400, false};
    };
    for (int i = 0; i < 5; ++i) {
        cache.Acquire(logical(1), false);  // requested often, held by nobody
    }
    const auto held = cache.Acquire(logical(2), false);  // requested once, held
    // With sizes 1 and 2 this makes 59 different fonts, more than the cache keeps.
    for (int points = 3; points < 60; ++points) {
        cache.Acquire(logical(points), false);
    }
    EXPECT_EQ(cache.Count(), TMvFontCache::Capacity);
    EXPECT_TRUE(cache.Holds(logical(1), false));
    EXPECT_TRUE(cache.Holds(logical(2), false));
    // Sizes 59 and 3 were both requested once and are both unheld; the newest has to survive and
    // the older one goes.
    EXPECT_TRUE(cache.Holds(logical(59), false));
    EXPECT_FALSE(cache.Holds(logical(3), false));
    // A held font stays usable after the cache let it go.
    cache.Clear();
    EXPECT_GT(held->Width(u'a'), 0);
}

}  // namespace
