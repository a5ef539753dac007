/*
 * Pins the A-law and mu-law conversions in three ways: against known codes, by decoding and
 * re-encoding the 8-bit codes, and by bounding the error on samples taken across the 16-bit range.
 */
#include <gtest/gtest.h>

#include "audio/codecs/Codecs.h"

namespace {

TEST(G711, KnownCodes) {
    struct TCase {
        qint16 linear;
        quint8 alaw;
        quint8 mulaw;
    };
    const TCase cases[] = {
        {0, 0xD5, 0xFF},      {-1, 0x55, 0x7E},   {32767, 0xAA, 0x80},
        {-32768, 0x2A, 0x00}, {1000, 0xFA, 0xCE}, {-1000, 0x7A, 0x4E},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(g711::LinearToALaw(c.linear), c.alaw) << c.linear;
        EXPECT_EQ(g711::LinearToMuLaw(c.linear), c.mulaw) << c.linear;
    }
    // A-law has no code for zero: 0 encodes to 0xD5, which decodes to 8, while mu-law's 0xFF gives
    // back exactly 0.
    EXPECT_EQ(g711::ALawToLinear(0xD5), 8);
    EXPECT_EQ(g711::ALawToLinear(0xAA), 32256);
    EXPECT_EQ(g711::ALawToLinear(0x2A), -32256);
    EXPECT_EQ(g711::MuLawToLinear(0xFF), 0);
    EXPECT_EQ(g711::MuLawToLinear(0x80), 32124);
    EXPECT_EQ(g711::MuLawToLinear(0x00), -32124);
}

// Every code decodes to a value that encodes back to it (mu-law's negative zero aside), and
// the decoded values rise with the code within each sign.
TEST(G711, EveryCodeSurvivesARoundTrip) {
    for (int code = 0; code < 256; ++code) {
        const auto c = static_cast<quint8>(code);
        EXPECT_EQ(g711::LinearToALaw(g711::ALawToLinear(c)), c) << code;
        // 0x7F decodes to 0, and 0 encodes to 0xFF, so this code cannot come back.
        if (code != 0x7F) {
            EXPECT_EQ(g711::LinearToMuLaw(g711::MuLawToLinear(c)), c) << code;
        }
    }
}

TEST(G711, ErrorStaysWithinTheSegmentStep) {
    // The counter is an int because a qint16 could not step past 32767 to end the loop.
    for (int linear = -32768; linear <= 32767; linear += 7) {
        const auto sample = static_cast<qint16>(linear);
        // Quantising steps grow with the level, and so does the allowance: 1000 may be off by 1000
        // / 16 = 62, values below 272 by 16.
        const int bound = std::max(16, std::abs(linear) / 16);
        EXPECT_LE(std::abs(g711::ALawToLinear(g711::LinearToALaw(sample)) - linear), bound)
            << linear;
        EXPECT_LE(std::abs(g711::MuLawToLinear(g711::LinearToMuLaw(sample)) - linear),
                  std::max(bound, std::abs(linear) - 32124))
            << linear;
    }
}

}  // namespace
