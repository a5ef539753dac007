#include <gtest/gtest.h>

#include <QtEndian>
#include <array>

#include "TestSignal.h"
#include "audio/codecs/AudioCodec.h"
#include "audio/codecs/Codecs.h"

namespace {

TEST(ImaAdpcm, BlockSizesOfTheListedRates) {
    struct TCase {
        quint32 rate;
        quint16 channels;
        int blockAlign;
        int samplesPerBlock;
        quint32 bytesPerSecond;
    };
    const TCase cases[] = {
        {8000, 1, 256, 505, 4055},     {11025, 1, 256, 505, 5588}, {22050, 1, 512, 1017, 11100},
        {44100, 1, 1024, 2041, 22125}, {8000, 2, 512, 505, 8110},
    };
    for (const TCase& c : cases) {
        const TWaveFormat format = imaadpcm::Format(c.rate, c.channels);
        EXPECT_EQ(format.nBlockAlign, c.blockAlign) << c.rate;
        EXPECT_EQ(format.ExtraWord(0), c.samplesPerBlock) << c.rate;
        EXPECT_EQ(format.nAvgBytesPerSec, c.bytesPerSecond) << c.rate;
        EXPECT_EQ(CreateEncoder(format)->FramesPerBlock(), c.samplesPerBlock);
    }
}

// The first sample goes into the block header verbatim with the step index and a zero byte;
// the codes of the following samples sit two to a byte, the earlier one in the low nibble.
TEST(ImaAdpcm, MonoBlockLayout) {
    std::vector<qint16> samples(505, 100);
    samples[0] = -300;
    samples[1] = -300;  // no change: code 0
    auto encoder = CreateEncoder(imaadpcm::Format(8000, 1));
    const QByteArray block = encoder->Encode(samples);
    ASSERT_EQ(block.size(), 256);
    EXPECT_EQ(block.left(4), QByteArray::fromHex("d4fe0000"));
    // -300 -> -300: code 0. Then +400 from step 7: code 7 (predictor -289, index 8).
    EXPECT_EQ(static_cast<quint8>(block[4]), 0x70);
}

TEST(ImaAdpcm, StereoBlockInterleavesGroupsOfEightSamples) {
    std::vector<qint16> samples;
    for (int f = 0; f < 505; ++f) {
        samples.push_back(0);                 // left: silence, every code 0
        samples.push_back(f == 0 ? 0 : 100);  // right: a step up to 100
    }
    auto encoder = CreateEncoder(imaadpcm::Format(8000, 2));
    const QByteArray block = encoder->Encode(samples);
    ASSERT_EQ(block.size(), 512);
    EXPECT_EQ(block.left(8), QByteArray(8, '\0'));
    EXPECT_EQ(block.mid(8, 4), QByteArray(4, '\0'));
    // From 0 at step 7 to 100: code 7 (predictor 11, index 8), then code 7 again (step 16).
    EXPECT_EQ(static_cast<quint8>(block[12]), 0x77);
    EXPECT_EQ(block.mid(16, 4), QByteArray(4, '\0'));
}

TEST(ImaAdpcm, DecodesTheReferenceSteps) {
    QByteArray block(256, '\0');
    block[4] = 0x77;  // two codes 7: from 0 at step 7 to 11, then at step 16 to 41
    block[5] = 0x08;  // code 8 at step 34: -4 -> 37, then code 0 at step 25: +3 -> 40
    auto decoder = CreateDecoder(imaadpcm::Format(8000, 1));
    const auto samples = decoder->Decode(block);
    ASSERT_EQ(samples.size(), 505u);
    EXPECT_EQ(std::vector<qint16>(samples.begin(), samples.begin() + 5),
              (std::vector<qint16>{0, 11, 41, 37, 40}));
}

// The step index goes on from block to block: each header carries the index the codes of the
// previous block ended with.
TEST(ImaAdpcm, HeaderCarriesTheStepIndexOn) {
    constexpr std::array<int, 8> indexSteps{-1, -1, -1, -1, 2, 4, 6, 8};
    const auto samples = testsignal::Sine(3 * 505, 1, 8000, 1000, 25000);
    auto encoder = CreateEncoder(imaadpcm::Format(8000, 1));
    const QByteArray bytes = encoder->Encode(samples);
    ASSERT_EQ(bytes.size(), 3 * 256);
    int index = static_cast<quint8>(bytes[2]);
    EXPECT_EQ(index, 0);
    for (int block = 0; block < 2; ++block) {
        for (int i = 4; i < 256; ++i) {
            const auto byte = static_cast<quint8>(bytes[block * 256 + i]);
            for (const int code : {byte & 0x0F, byte >> 4}) {
                index = std::clamp(index + indexSteps[code & 7], 0, 88);
            }
        }
        const int next = (block + 1) * 256;
        EXPECT_EQ(static_cast<quint8>(bytes[next + 2]), index) << "block " << block + 1;
        EXPECT_EQ(bytes[next + 3], '\0');
        EXPECT_EQ(qFromLittleEndian<qint16>(bytes.constData() + next), samples[(block + 1) * 505]);
    }
    EXPECT_GT(index, 40) << "a loud tone needs large steps";
}

// A last block of 10 frames becomes a header and two groups: 17 frames, the padding repeating
// the last sample.
TEST(ImaAdpcm, ShortLastBlock) {
    const std::vector<qint16> samples{0, 1000, 2000, 3000, 4000, 5000, 5000, 5000, 5000, 5000};
    auto encoder = CreateEncoder(imaadpcm::Format(8000, 1));
    EXPECT_TRUE(encoder->Encode(samples).isEmpty());
    const QByteArray last = encoder->Flush();
    ASSERT_EQ(last.size(), 12);
    auto decoder = CreateDecoder(imaadpcm::Format(8000, 1));
    EXPECT_TRUE(decoder->Decode(last).empty()) << "not a whole block";
    const auto decoded = decoder->Flush();
    EXPECT_EQ(decoded.size(), 17u);
    EXPECT_EQ(decoded.front(), 0);
}

TEST(ImaAdpcm, DamagedBlocksDecodeWithinRange) {
    QByteArray block(256, '\xff');
    block[0] = '\xff';
    block[1] = '\x7f';  // predictor 32767
    block[2] = '\xff';  // index 255: beyond the table
    auto decoder = CreateDecoder(imaadpcm::Format(8000, 1));
    const auto samples = decoder->Decode(block);
    ASSERT_EQ(samples.size(), 505u);
    EXPECT_EQ(samples[0], 32767);
    // Index 255 is taken as 88 (step 32767): code 15 takes 61436 off, then the floor holds.
    EXPECT_EQ(samples[1], -28669);
    EXPECT_EQ(samples[2], -32768);
}

// A file may state fewer samples per block than fit; the rest of each block is padding.
TEST(ImaAdpcm, DecoderHonoursTheStatedSamplesPerBlock) {
    TWaveFormat format = imaadpcm::Format(8000, 1);
    format.SetExtraWord(0, 497);
    auto decoder = CreateDecoder(format);
    EXPECT_EQ(decoder->FramesPerBlock(), 497);
    EXPECT_EQ(decoder->Decode(QByteArray(512, '\0')).size(), 2u * 497);
}

}  // namespace
