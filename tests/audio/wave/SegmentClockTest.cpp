// A segment's duration and the places in it come from the sample frames written, whole blocks
// and a last short one for a block format, and each segment begins where the one before ended.
#include <gtest/gtest.h>

#include "../capture/FormatsForTests.h"
#include "audio/wave/SegmentClock.h"

namespace {

TEST(SegmentClock, ASegmentLastsTheFramesItsBytesHold) {
    TWaveFormat unknown;
    unknown.wFormatTag = 0x0055;
    unknown.nChannels = 1;
    unknown.nSamplesPerSec = 8000;
    unknown.nAvgBytesPerSec = 2000;
    unknown.nBlockAlign = 1;
    struct Case {
        const char* Name;
        TWaveFormat Format;
        qint64 Bytes;
        qint32 DurationMs;
    };
    const Case cases[] = {
        {"PCM 8 kHz 16-bit", TWaveFormat::Pcm(8000, 1, 16), 16'000, 1000},
        {"PCM 22.05 kHz 16-bit, half a frame", TWaveFormat::Pcm(22050, 1, 16), 44'101, 1000},
        // 400 blocks of 505 frames: 25 250 ms, where nAvgBytesPerSec (4055) would give 25 252.
        {"IMA ADPCM whole blocks", testformats::ImaAdpcm(8000), 400 * 256, 25'250},
        // 16 blocks and a short one of 44 bytes (81 frames): 8161 frames.
        {"IMA ADPCM with a short block", testformats::ImaAdpcm(8000), 16 * 256 + 44, 1020},
        {"a format without a codec", unknown, 3000, 1500},
        {"nothing written", testformats::ImaAdpcm(8000), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TSegmentClock clock;
        clock.Begin(c.Format, 45'000.5);
        clock.Add(c.Bytes);
        EXPECT_EQ(clock.DataBytes(), c.Bytes);
        EXPECT_EQ(clock.DurationMs(), c.DurationMs);
    }
}

TEST(SegmentClock, SegmentsFollowOneAnotherAndPlacesLieBeyondWhatIsWritten) {
    const TDateTime start = 45'000 + datetime::FromMs(10 * 3'600'000LL);  // 10:00:00
    TSegmentClock clock;
    clock.Begin(TWaveFormat::Pcm(8000, 1, 16), start);
    EXPECT_EQ(clock.Start(), start);
    EXPECT_EQ(clock.End(), start);
    clock.Add(12'000);
    clock.Add(4'000);
    EXPECT_EQ(clock.DurationMs(), 1000);
    EXPECT_EQ(datetime::ToMs(clock.End() - start), 1000);
    // 4000 frames captured and not yet written lie half a second further on.
    EXPECT_EQ(clock.OffsetMs(0), 1000);
    EXPECT_EQ(clock.OffsetMs(4000), 1500);
    EXPECT_EQ(datetime::ToMs(clock.TimeAt(clock.OffsetMs(4000)) - start), 1500);

    clock.Next();
    EXPECT_EQ(clock.DataBytes(), 0);
    EXPECT_EQ(clock.DurationMs(), 0);
    EXPECT_EQ(datetime::ToMs(clock.Start() - start), 1000);
    clock.Add(8'000);
    EXPECT_EQ(datetime::ToMs(clock.End() - start), 1500);
}

}  // namespace
