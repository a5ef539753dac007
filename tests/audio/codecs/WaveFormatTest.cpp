/*
 * Checks that TWaveFormat and the little-endian body of a WAV format chunk turn into each other
 * byte for byte. A plain PCM record ends after 16 bytes; a format with extra data goes on with
 * cbSize and that many bytes. Reading is more lenient than writing: it accepts a cbSize of 0 and
 * surplus bytes at the end, but throws EError when the body ends too early.
 */
#include <gtest/gtest.h>

#include "audio/codecs/Codecs.h"
#include "audio/codecs/WaveFormat.h"
#include "core/Error.h"

namespace {

QByteArray Hex(const char* hex) {
    return QByteArray::fromHex(hex);
}

TEST(WaveFormat, PcmRecordIsTheSixteenByteChunkBody) {
    const TWaveFormat pcm = TWaveFormat::Pcm(22050, 1, 16);
    // 22050 frames of one 2-byte sample each make 44100 bytes per second.
    EXPECT_EQ(pcm.nAvgBytesPerSec, 44100u);
    EXPECT_EQ(pcm.nBlockAlign, 2);
    EXPECT_EQ(pcm.ChunkSize(), 16u);
    EXPECT_EQ(pcm.ToBytes(), Hex("0100"
                                 "0100"
                                 "22560000"
                                 "44ac0000"
                                 "0200"
                                 "1000"));
}

TEST(WaveFormat, ImaAdpcmRecordCarriesSamplesPerBlock) {
    const TWaveFormat ima = imaadpcm::Format(8000, 1);
    EXPECT_EQ(ima.ChunkSize(), 20u);
    // Low byte first: d70f is 4055 bytes per second, 0001 a block of 256 bytes, 0200 the cbSize of
    // 2, and f901 the 505 samples per block.
    EXPECT_EQ(ima.ToBytes(), Hex("1100"
                                 "0100"
                                 "401f0000"
                                 "d70f0000"
                                 "0001"
                                 "0400"
                                 "0200"
                                 "f901"));
}

TEST(WaveFormat, BytesReadBackToTheSameRecord) {
    // Records without and with extra data, so that both lengths of the body are read back.
    for (const TWaveFormat& format : {TWaveFormat::Pcm(8000, 1, 8), TWaveFormat::Pcm(48000, 2, 16),
                                      imaadpcm::Format(44100, 2)}) {
        EXPECT_EQ(TWaveFormat::FromBytes(format.ToBytes()), format);
    }
}

TEST(WaveFormat, ReadsTheChunkBodiesOtherProgramsWrite) {
    // 18 bytes with cbSize 0, and a body longer than its cbSize asks for.
    const TWaveFormat plain =
        TWaveFormat::FromBytes(Hex("06000100401f0000401f000001000800"
                                   "0000"));
    EXPECT_EQ(plain.wFormatTag, wavetag::ALaw);
    EXPECT_EQ(plain.cbSize(), 0);
    const TWaveFormat padded =
        TWaveFormat::FromBytes(Hex("11000100401f0000d70f000000010400"
                                   "0200"
                                   "f901"
                                   "0000"));
    // cbSize decides how much is extra data, so the two zero bytes after f901 are left out.
    EXPECT_EQ(padded.cbSize(), 2);
    EXPECT_EQ(padded.ExtraWord(0), 505);
}

TEST(WaveFormat, RefusesBodiesThatAreTooShort) {
    // An empty body, one of 14 bytes that lacks the bits per sample, and one whose cbSize promises
    // 4 extra bytes where only 2 follow.
    for (const QByteArray& bytes : {QByteArray(), Hex("01000100401f0000401f00000100"),
                                    Hex("11000100401f0000d70f000000010400"
                                        "0400"
                                        "f901")}) {
        EXPECT_THROW(TWaveFormat::FromBytes(bytes), EError) << bytes.toHex().constData();
    }
}

}  // namespace
