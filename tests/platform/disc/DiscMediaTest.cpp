/*
 * Feeds fixed report lines to the discreport parsers, so neither a drive nor xorriso is needed.
 * ParseToc turns a media report into a TDiscMedia, with the free space worked out differently for
 * image files and real drives. ParseWritingProgress takes a single output line and gives the
 * percentage written, or nothing when the line is not about writing.
 */
#include "platform/disc/DiscMedia.h"

#include <gtest/gtest.h>

namespace {

struct TocCase {
    // Also becomes the test's name through the generator below, so it must be unique and use only
    // letters and digits.
    const char* name;
    QStringList lines;
    // Set when the disc is an image file and empty for a real drive. With it, free space is the
    // capacity less the readable blocks: 360000 - 64 = 359936. It is capped by what the host can
    // still hold (1000 on a full one) and does not drop below 0 when 400000 blocks are already
    // used. Without it, the writable count is taken as reported, 359846 for the blank CD-R.
    std::optional<qint64> pseudoCapacity;
    TDiscMedia expected;
};

class DiscMediaReport : public ::testing::TestWithParam<TocCase> {};

TEST_P(DiscMediaReport, ReadsPresenceWritabilityAndFreeBlocks) {
    const TocCase& c = GetParam();
    const TDiscMedia media = discreport::ParseToc(c.lines, c.pseudoCapacity);
    // The fields are compared one by one, so a failure names the one that is wrong. A closed disc,
    // for example, is present but not writable, while an empty tray is neither.
    EXPECT_EQ(media.Present, c.expected.Present);
    EXPECT_EQ(media.Writable, c.expected.Writable);
    EXPECT_EQ(media.FreeBlocks, c.expected.FreeBlocks);
}

// Reports as xorriso 1.5 prints them.
INSTANTIATE_TEST_SUITE_P(
    Reports, DiscMediaReport,
    ::testing::Values(
        TocCase{"BlankPseudoDiscHasItsCapacityNotTheHostSpace",
                {"Drive current: -outdev 'stdio:/tmp/a.iso'",
                 "Media current: stdio file, overwriteable", "Media status : is blank",
                 "Media blocks : 0 readable , 41417998 writable , 41417998 overall"},
                360000,
                {true, true, 360000}},
        TocCase{"AppendablePseudoDiscLosesWhatIsWritten",
                {"Media current: stdio file, overwriteable",
                 "Media status : is written , is appendable",
                 "Media blocks : 64 readable , 41417910 writable , 41417974 overall"},
                360000,
                {true, true, 359936}},
        TocCase{
            "PseudoDiscOnAFullHostFileSystem",
            {"Media status : is blank", "Media blocks : 0 readable , 1000 writable , 1000 overall"},
            360000,
            {true, true, 1000}},
        TocCase{"OverfullPseudoDiscHasNothingFree",
                {"Media status : is written , is appendable",
                 "Media blocks : 400000 readable , 9000000 writable , 9400000 overall"},
                360000,
                {true, true, 0}},
        TocCase{"BlankCdInARealDrive",
                {"Media current: CD-R", "Media status : is blank",
                 "Media blocks : 0 readable , 359846 writable , 359846 overall"},
                std::nullopt,
                {true, true, 359846}},
        TocCase{"ClosedDiscTakesNoData",
                {"Media current: CD-R", "Media status : is written , is closed",
                 "Media blocks : 300000 readable , 0 writable , 359846 overall"},
                std::nullopt,
                {true, false, 0}},
        TocCase{"EmptyTray",
                {"Drive current: -outdev '/dev/sr0'", "Media current: is not present",
                 "Media status : is not present"},
                std::nullopt,
                {false, false, 0}},
        TocCase{"NoStatusAtAll",
                {"Drive current: -outdev '/dev/sr0'"},
                std::nullopt,
                {false, false, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Writing lines hold several percentages: the first has 14.0%, then 5% for fifo and 50% for buf,
// and only the 14.0 counts. An UPDATE line without "Writing:" gives no value rather than 0, so it
// cannot set the progress back.
TEST(DiscBurnProgress, ReadsThePercentageOfWritingLinesOnly) {
    const struct {
        const char* line;
        std::optional<double> percent;
    } cases[] = {
        {"xorriso : UPDATE : Writing:      20535s   14.0%   fifo   5%  buf  50%", 14.0},
        {"xorriso : UPDATE : Writing:     139264s   94.9%   fifo 100%  buf  50%  290.6xD ", 94.9},
        {"xorriso : UPDATE :       3 files added in 1 seconds", std::nullopt},
        {"Media summary: 1 session, 31 data blocks, 62.0k data, 79.0g free", std::nullopt},
    };
    for (const auto& c : cases) {
        // The comparison is exact, so the text 94.9 must be parsed to the same double as the
        // literal in the table.
        EXPECT_EQ(discreport::ParseWritingProgress(QString::fromUtf8(c.line)), c.percent) << c.line;
    }
}

}  // namespace
