#include <gtest/gtest.h>

#include "editor/print/PageNum.h"
#include "editor/print/SheetPlan.h"

namespace {

struct PlanCase {
    std::vector<int> pages;
    TMvPageTypes types;
    int copies;
    bool collate;
    bool canCopy;
    bool canCollate;
    std::vector<int> sheets;
    int deviceCopies;
};

class SheetPlan : public testing::TestWithParam<PlanCase> {};

TEST_P(SheetPlan, PrintsThePagesAskedForInCopyOrder) {
    const PlanCase& c = GetParam();
    const TMvSheetPlan plan =
        PlanSheets(c.pages, c.types, c.copies, c.collate, c.canCopy, c.canCollate);
    EXPECT_EQ(plan.sheets, c.sheets);
    EXPECT_EQ(plan.deviceCopies, c.deviceCopies);
}

// Page index i is page number i + 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, SheetPlan,
    testing::Values(
        // Even pages of five: pages 2 and 4; odd pages: 1, 3, 5.
        PlanCase{{0, 1, 2, 3, 4}, ptEvenPagesOnly, 1, false, false, false, {1, 3}, 1},
        PlanCase{{0, 1, 2, 3, 4}, ptOddPagesOnly, 1, false, false, false, {0, 2, 4}, 1},
        // The filter goes by the page's number in the document, not its place in the range.
        PlanCase{{1, 2, 3}, ptOddPagesOnly, 1, false, false, false, {2}, 1},
        // Three uncollated copies without device copies: 1 1 1 2 2 2.
        PlanCase{{0, 1}, ptAllPages, 3, false, false, false, {0, 0, 0, 1, 1, 1}, 1},
        // Three collated copies without device collation: 1 2 1 2 1 2, even on a device
        // that can copy (its copies would come out uncollated).
        PlanCase{{0, 1}, ptAllPages, 3, true, false, false, {0, 1, 0, 1, 0, 1}, 1},
        PlanCase{{0, 1}, ptAllPages, 3, true, true, false, {0, 1, 0, 1, 0, 1}, 1},
        // A device that collates gets one copy count of 3.
        PlanCase{{0, 1}, ptAllPages, 3, true, true, true, {0, 1}, 3},
        PlanCase{{0, 1}, ptAllPages, 3, false, true, false, {0, 1}, 3},
        // One page collated is its own set: a copying device makes the copies.
        PlanCase{{4}, ptAllPages, 2, true, true, false, {4}, 2},
        // A filter that leaves nothing prints nothing.
        PlanCase{{0}, ptEvenPagesOnly, 3, false, false, false, {}, 1}));

struct AnchorCase {
    bool atBottom;
    int align;
    int x;
    int y;
};

class PageNumAnchor : public testing::TestWithParam<AnchorCase> {};

// A4 with margins left 1000, right 800, bottom 1200: the number's baseline starts at the
// margin (or the middle between the margins) on the bottom margin's line or 4 mm from the top.
TEST_P(PageNumAnchor, StartsTheNumberAtTheMarginLine) {
    const AnchorCase& c = GetParam();
    TMvPageGeometry page;
    page.paperWidth = 11906;
    page.paperHeight = 16838;
    page.text = {1000, 1440, 11906 - 800, 16838 - 1200};
    TPageNum numbering;
    numbering.AtBottom = c.atBottom;
    numbering.Align = c.align;
    EXPECT_EQ(numbering.Anchor(page), QPoint(c.x, c.y));
}

INSTANTIATE_TEST_SUITE_P(Cases, PageNumAnchor,
                         testing::Values(AnchorCase{true, TPageNum::alRight, 11106, 15638},
                                         AnchorCase{true, TPageNum::alLeft, 1000, 15638},
                                         AnchorCase{false, TPageNum::alCentre, 6053, 228}));

TEST(PageNum, FirstPageOnlyWhenAskedAndNothingWhenHidden) {
    TPageNum numbering;
    EXPECT_FALSE(numbering.ShownOn(1));
    numbering.Show = true;
    numbering.OnFirstPage = false;
    EXPECT_FALSE(numbering.ShownOn(0));
    EXPECT_TRUE(numbering.ShownOn(1));
    numbering.OnFirstPage = true;
    EXPECT_TRUE(numbering.ShownOn(0));
}

TEST(PageNum, DescribesTheFontWithItsStyles) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(12);
    EXPECT_EQ(TPageNum::Describe(font), QStringLiteral("Arial, 12"));
    font.setBold(true);
    font.setStrikeOut(true);
    EXPECT_EQ(TPageNum::Describe(font), QStringLiteral("Arial, 12, Жирный, Зачеркнутый"));
}

}  // namespace
