/*
 * Checks how captured PCM bytes become encoded buffers. TRecorder::BufferSizeFor derives a size
 * from the format, the assembler cuts it to whole blocks, Add hands out the buffers that are
 * ready, and Finish, called after the last Add, gives the rest. The main test feeds the same tone
 * in pieces of different sizes and compares the joined buffers with a single pass through the
 * encoder.
 */
#include "audio/capture/CaptureAssembler.h"

#include <gtest/gtest.h>

#include <cmath>

#include "FormatsForTests.h"
#include "audio/capture/Recorder.h"
#include "core/Error.h"

namespace {

// A second of a 440 Hz tone at half scale, as the server sends it.
QByteArray TonePcm(int rate, int seconds = 1) {
    // One channel of two-byte samples, so a second at 22050 Hz takes 44100 bytes. The loop writes
    // every sample, so the array needs no clearing.
    QByteArray pcm(rate * seconds * 2, Qt::Uninitialized);
    auto* samples = reinterpret_cast<qint16*>(pcm.data());
    for (int i = 0; i < rate * seconds; ++i) {
        samples[i] = static_cast<qint16>(16000 * std::sin(2 * M_PI * 440 * i / rate));
    }
    return pcm;
}

// The reference result: all samples in one call, then Flush for what the encoder still holds. The
// span counts samples, hence half the number of bytes.
QByteArray EncodeWhole(const TWaveFormat& format, const QByteArray& pcm) {
    auto encoder = CreateEncoder(format);
    QByteArray bytes =
        encoder->Encode(std::span<const qint16>(reinterpret_cast<const qint16*>(pcm.constData()),
                                                static_cast<std::size_t>(pcm.size() / 2)));
    return bytes + encoder->Flush();
}

struct TBufferCase {
    const char* Name;
    TWaveFormat Format;
    int BufferSize;  // half a second, at least 4000
    int Capacity;    // whole blocks of it
};

// GoogleTest finds this by argument type and prints the name in place of the raw bytes of the
// struct.
void PrintTo(const TBufferCase& c, std::ostream* os) {
    *os << c.Name;
}

class CaptureAssemblerBufferSizes : public testing::TestWithParam<TBufferCase> {};

TEST_P(CaptureAssemblerBufferSizes, HalfSecondOfWholeBlocks) {
    const TBufferCase& c = GetParam();
    // 16-bit mono at 22050 Hz makes 44100 bytes a second, so half is 22050. 8-bit at 4000 Hz would
    // give 2000 and is raised to 4000. Capacity then rounds down to whole blocks: 4000 becomes 15
    // * 256 = 3840 for ADPCM at 8000 Hz.
    EXPECT_EQ(TRecorder::BufferSizeFor(c.Format), c.BufferSize);
    EXPECT_EQ(TCaptureAssembler(c.Format, c.BufferSize).Capacity(), c.Capacity);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, CaptureAssemblerBufferSizes,
    testing::Values(TBufferCase{"Pcm16_22050", TWaveFormat::Pcm(22050, 1, 16), 22050, 22050},
                    // 15 blocks of 256 bytes
                    TBufferCase{"ImaAdpcm_8000", testformats::ImaAdpcm(8000), 4000, 3840},
                    TBufferCase{"Pcm8_8000", TWaveFormat::Pcm(8000, 1, 8), 4000, 4000},
                    TBufferCase{"Pcm8_4000", TWaveFormat::Pcm(4000, 1, 8), 4000, 4000},
                    TBufferCase{"Pcm16_44100_Stereo", TWaveFormat::Pcm(44100, 2, 16), 88200, 88200},
                    TBufferCase{"ImaAdpcm_22050", testformats::ImaAdpcm(22050), 5550, 5120}),
    [](const testing::TestParamInfo<TBufferCase>& info) { return std::string(info.param.Name); });

// However the server cuts the sound into pieces, the buffers are the same: full ones of the
// capacity, then the rest, together exactly what the encoder makes of the whole sound.
class CaptureAssemblerPieces : public testing::TestWithParam<int> {};

TEST_P(CaptureAssemblerPieces, PiecesMakeTheSameBuffersAsTheWhole) {
    const int piece = GetParam();
    for (const auto& [name, format] : testformats::RecordingFormats()) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray pcm = TonePcm(static_cast<int>(format.nSamplesPerSec));
        TCaptureAssembler assembler(format, TRecorder::BufferSizeFor(format));
        std::vector<QByteArray> buffers;
        // The last piece may be shorter, as mid stops at the end of the data. At 22050 Hz a piece
        // of 100000 exceeds the 44100 bytes there are, so everything arrives in one Add.
        for (qsizetype at = 0; at < pcm.size(); at += piece) {
            const QByteArray part = pcm.mid(at, piece);
            for (QByteArray& b :
                 assembler.Add(part.constData(), static_cast<std::size_t>(part.size()))) {
                buffers.push_back(b);
            }
        }
        for (QByteArray& b : assembler.Finish()) {
            buffers.push_back(b);
        }
        ASSERT_FALSE(buffers.empty());
        QByteArray joined;
        for (std::size_t i = 0; i < buffers.size(); ++i) {
            // Only the last buffer may be short, and it must not be empty even when the sound ends
            // exactly on a buffer boundary.
            if (i + 1 < buffers.size()) {
                EXPECT_EQ(buffers[i].size(), assembler.Capacity()) << "buffer " << i;
            } else {
                EXPECT_GT(buffers[i].size(), 0);
                EXPECT_LE(buffers[i].size(), assembler.Capacity());
            }
            joined += buffers[i];
        }
        // Sizes alone would not show a half sample lost between two odd-sized pieces; comparing
        // the bytes does.
        EXPECT_EQ(joined, EncodeWhole(format, pcm));
    }
}

// 1 byte splits samples; 882 is 20 ms at 22050 Hz; 5000 is more than a buffer of some formats.
INSTANTIATE_TEST_SUITE_P(Pieces, CaptureAssemblerPieces, testing::Values(1, 3, 882, 5000, 100000));

TEST(CaptureAssembler, NothingCapturedGivesNoBuffer) {
    TCaptureAssembler assembler(testformats::ImaAdpcm(8000), 4000);
    // A null pointer is accepted with length zero, and Finish must not make up an empty or padded
    // buffer.
    EXPECT_TRUE(assembler.Add(nullptr, 0).empty());
    EXPECT_TRUE(assembler.Finish().empty());
}

TEST(CaptureAssembler, FormatWithoutCodecIsAnError) {
    TWaveFormat unknown;  // a tag no codec has
    unknown.wFormatTag = 0x7A7A;
    unknown.nChannels = 1;
    unknown.nSamplesPerSec = 8000;
    unknown.nAvgBytesPerSec = 1000;
    unknown.nBlockAlign = 1;
    // The constructor itself has to refuse the format, before any sound is added.
    EXPECT_THROW(TCaptureAssembler(unknown, 4000), EError);
}

}  // namespace
