/*
 * Checks the GSM 6.10 codec from its format record to the decoded sound. Samples gather in the
 * encoder until a block of 320 is full, and Flush pads and releases the remainder; the decoder
 * takes whole 65-byte blocks and drops an incomplete one. As the coder is lossy, the sound is
 * judged by its peak, while sizes and the record are compared exactly.
 */
#include <gtest/gtest.h>

#include "TestSignal.h"
#include "audio/codecs/AudioCodec.h"
#include "audio/codecs/AudioCompressMan.h"
#include "audio/codecs/Codecs.h"
#include "core/Error.h"

namespace {

TEST(Gsm610, RecordOfTheWindowsCodec) {
    const TWaveFormat format = gsm610::Format(8000);
    // The byte rate is 8000 * 65 / 320 = 1625 (0x0659). Bits per sample is 0, and the two extra
    // bytes hold 320 (0x0140), the samples per block.
    EXPECT_EQ(format.ToBytes(), QByteArray::fromHex("3100"
                                                    "0100"
                                                    "401f0000"
                                                    "59060000"
                                                    "4100"
                                                    "0000"
                                                    "0200"
                                                    "4001"));
    EXPECT_EQ(TAudioCompressMan::FormatText(format), "8.000 kHz, Mono");
    // 11025 * 65 / 320 = 2239.5, with the fraction dropped.
    EXPECT_EQ(gsm610::Format(11025).nAvgBytesPerSec, 2239u);
}

// Two 160-sample frames make one 65-byte block; the last block is filled up with silence.
TEST(Gsm610, WholeBlocksOf320Samples) {
    const TWaveFormat format = gsm610::Format(8000);
    const auto sound = testsignal::Sine(1000, 1, 8000, 300, 12000);
    auto encoder = CreateEncoder(format);
    const QByteArray whole = encoder->Encode(sound);
    // 1000 samples are three blocks of 320 and 40 left over, which stay in the encoder until Flush
    // adds 280 samples of silence.
    EXPECT_EQ(whole.size(), 3 * 65);
    const QByteArray last = encoder->Flush();
    EXPECT_EQ(last.size(), 65);
    auto decoder = CreateDecoder(format);
    EXPECT_EQ(decoder->Decode(whole + last).size(), 4u * 320);
    // One byte less than a block, given to a decoder that has nothing left over from the previous
    // call.
    EXPECT_TRUE(decoder->Decode(QByteArray(64, '\0')).empty());
    EXPECT_TRUE(decoder->Flush().empty()) << "a block cut short holds no frame";
}

// A speech coder keeps the loudness and the tone, not each sample: past the coder's start from
// silence (its first blocks), the decoded tone has the original's peak.
TEST(Gsm610, KeepsTheLoudnessOfATone) {
    const TWaveFormat format = gsm610::Format(8000);
    const auto sound = testsignal::Sine(8000, 1, 8000, 400, 16384);
    // 8000 samples are exactly 25 blocks, so neither side needs a Flush.
    const auto decoded = CreateDecoder(format)->Decode(CreateEncoder(format)->Encode(sound));
    ASSERT_EQ(decoded.size(), 25u * 320);
    int peak = 0;
    for (size_t i = 4 * 320; i < decoded.size(); ++i) {
        peak = std::max(peak, std::abs(int(decoded[i])));
    }
    // The margin is about a tenth of the amplitude.
    EXPECT_NEAR(peak, 16384, 1640);
}

TEST(Gsm610, RefusesWhatTheCoderCannotDo) {
    TWaveFormat stereo = gsm610::Format(8000);
    stereo.nChannels = 2;
    TWaveFormat block = gsm610::Format(8000);
    block.nBlockAlign = 33;
    TWaveFormat samples = gsm610::Format(8000);
    samples.SetExtraWord(0, 160);
    // Each record differs from a valid one in a single field, so a refusal can only be due to that
    // field.
    for (const TWaveFormat& format : {stereo, block, samples}) {
        EXPECT_THROW(CreateDecoder(format), EError);
        EXPECT_THROW(CreateEncoder(format), EError);
    }
}

}  // namespace
