#include <gtest/gtest.h>

#include <random>

#include "TestSignal.h"
#include "audio/codecs/AudioCodec.h"
#include "audio/codecs/AudioCompressMan.h"
#include "audio/codecs/Codecs.h"
#include "core/Error.h"

namespace {

TWaveFormat G711Format(quint16 tag, quint16 channels) {
    TWaveFormat format;
    format.wFormatTag = tag;
    format.nChannels = channels;
    format.nSamplesPerSec = 8000;
    format.nAvgBytesPerSec = 8000u * channels;
    format.nBlockAlign = channels;
    format.wBitsPerSample = 8;
    return format;
}

// Every format the layer encodes, with the largest error a round trip may make on a sample.
struct TRoundTrip {
    const char* name;
    TWaveFormat format;
    int tolerance;
};

std::vector<TRoundTrip> RoundTrips() {
    return {
        {"pcm16 mono", TWaveFormat::Pcm(22050, 1, 16), 0},
        {"pcm16 stereo", TWaveFormat::Pcm(44100, 2, 16), 0},
        {"pcm8 mono", TWaveFormat::Pcm(8000, 1, 8), 255},
        {"alaw mono", G711Format(wavetag::ALaw, 1), 512},
        {"mulaw stereo", G711Format(wavetag::MuLaw, 2), 512},
        {"ima mono", imaadpcm::Format(8000, 1), 1200},
        {"ima stereo", imaadpcm::Format(22050, 2), 1200},
    };
}

// And a speech coder, whose waveform is not kept sample by sample.
std::vector<TRoundTrip> AllCodecs() {
    std::vector<TRoundTrip> all = RoundTrips();
    all.push_back({"gsm 6.10", gsm610::Format(8000), -1});
    return all;
}

std::vector<qint16> EncodeDecode(const TWaveFormat& format, const std::vector<qint16>& samples,
                                 QByteArray* encoded = nullptr) {
    auto encoder = CreateEncoder(format);
    QByteArray bytes = encoder->Encode(samples);
    bytes += encoder->Flush();
    if (encoded) {
        *encoded = bytes;
    }
    auto decoder = CreateDecoder(format);
    std::vector<qint16> decoded = decoder->Decode(bytes);
    const std::vector<qint16> rest = decoder->Flush();
    decoded.insert(decoded.end(), rest.begin(), rest.end());
    return decoded;
}

TEST(AudioCodec, RoundTripKeepsTheSound) {
    for (const TRoundTrip& c : RoundTrips()) {
        SCOPED_TRACE(c.name);
        const int channels = c.format.nChannels;
        // A little over three IMA blocks, so that the last block is a short one.
        const int frames = 3 * 2041 + 77;
        const auto samples = testsignal::Sine(frames, channels, 8000, 440, 12000);
        QByteArray encoded;
        const auto decoded = EncodeDecode(c.format, samples, &encoded);
        ASSERT_GE(decoded.size(), samples.size());
        // A short last block is padded to whole groups of 8 frames at most.
        EXPECT_LT(decoded.size(), samples.size() + 8u * channels);
        EXPECT_EQ(audiocodec::FramesInBytes(c.format, encoded.size()) * channels,
                  static_cast<qint64>(decoded.size()));
        // IMA ADPCM starts at its smallest step and needs a few samples to follow the sound.
        int worst = 0;
        for (size_t i = 64u * channels; i < samples.size(); ++i) {
            worst = std::max(worst, std::abs(decoded[i] - samples[i]));
        }
        EXPECT_LE(worst, c.tolerance);
    }
}

// Delivering the same samples in pieces of any size gives the same bytes as in one piece,
// and the decoder likewise for the bytes.
TEST(AudioCodec, PiecesGiveTheSameResultAsOneBuffer) {
    std::mt19937 random(7);
    for (const TRoundTrip& c : AllCodecs()) {
        SCOPED_TRACE(c.name);
        const auto samples = testsignal::Sine(5000, c.format.nChannels, 8000, 300, 20000);
        QByteArray whole;
        const auto decodedWhole = EncodeDecode(c.format, samples, &whole);

        auto encoder = CreateEncoder(c.format);
        QByteArray pieces;
        for (size_t at = 0; at < samples.size();) {
            const size_t take = std::min<size_t>(random() % 700, samples.size() - at);
            const QByteArray out = encoder->Encode(std::span(samples).subspan(at, take));
            EXPECT_EQ(out.size() % c.format.nBlockAlign, 0) << "only whole blocks";
            pieces += out;
            at += take;
        }
        pieces += encoder->Flush();
        EXPECT_EQ(pieces, whole);

        auto decoder = CreateDecoder(c.format);
        std::vector<qint16> decoded;
        for (qsizetype at = 0; at < whole.size();) {
            const qsizetype take = std::min<qsizetype>(random() % 300, whole.size() - at);
            const auto out = decoder->Decode(QByteArrayView(whole).sliced(at, take));
            EXPECT_EQ(out.size() % (c.format.nChannels * decoder->FramesPerBlock()), 0u);
            decoded.insert(decoded.end(), out.begin(), out.end());
            at += take;
        }
        const auto rest = decoder->Flush();
        decoded.insert(decoded.end(), rest.begin(), rest.end());
        EXPECT_EQ(decoded, decodedWhole);
    }
}

TEST(AudioCodec, FlushWithNothingKeptGivesNothing) {
    for (const TRoundTrip& c : AllCodecs()) {
        auto encoder = CreateEncoder(c.format);
        EXPECT_TRUE(encoder->Flush().isEmpty()) << c.name;
        auto decoder = CreateDecoder(c.format);
        EXPECT_TRUE(decoder->Decode({}).empty()) << c.name;
        EXPECT_TRUE(decoder->Flush().empty()) << c.name;
    }
}

// A frame cut short by the caller is completed with silence rather than lost or garbled.
TEST(AudioCodec, PartialFrameIsCompletedWithSilence) {
    auto encoder = CreateEncoder(TWaveFormat::Pcm(8000, 2, 16));
    const std::vector<qint16> samples{1000, -1000, 500};
    EXPECT_EQ(encoder->Encode(samples), QByteArray::fromHex("e80318fc"));
    EXPECT_EQ(encoder->Flush(), QByteArray::fromHex("f4010000"));
}

TEST(AudioCodec, EightBitPcmIsUnsignedAroundMiddle) {
    auto encoder = CreateEncoder(TWaveFormat::Pcm(8000, 1, 8));
    const std::vector<qint16> samples{0, -32768, 32767, 255, -1};
    EXPECT_EQ(encoder->Encode(samples), QByteArray::fromHex("8000ff807f"));
    auto decoder = CreateDecoder(TWaveFormat::Pcm(8000, 1, 8));
    EXPECT_EQ(decoder->Decode(QByteArray::fromHex("8000ff")),
              (std::vector<qint16>{0, -32768, 32512}));
}

TEST(AudioCodec, WidePcmIsDecodedToItsUpperBits) {
    auto decoder = CreateDecoder(TWaveFormat::Pcm(48000, 1, 24));
    EXPECT_EQ(decoder->Decode(QByteArray::fromHex("ff3412"
                                                  "000080")),
              (std::vector<qint16>{0x1234, -32768}));
    EXPECT_THROW(CreateEncoder(TWaveFormat::Pcm(48000, 1, 24)), EError);
}

TEST(AudioCodec, RefusesFormatsItDoesNotHandle) {
    TWaveFormat mp3 = TWaveFormat::Pcm(8000, 1, 16);
    mp3.wFormatTag = 0x55;
    TWaveFormat pcm12 = TWaveFormat::Pcm(8000, 1, 16);
    pcm12.wBitsPerSample = 12;
    TWaveFormat pcmAlign = TWaveFormat::Pcm(8000, 2, 16);
    pcmAlign.nBlockAlign = 3;
    TWaveFormat noChannels = TWaveFormat::Pcm(8000, 1, 16);
    noChannels.nChannels = 0;
    TWaveFormat noRate = TWaveFormat::Pcm(8000, 1, 16);
    noRate.nSamplesPerSec = 0;
    TWaveFormat ima3 = imaadpcm::Format(8000, 1);
    ima3.wBitsPerSample = 3;
    TWaveFormat imaBlock = imaadpcm::Format(8000, 1);
    imaBlock.nBlockAlign = 254;
    TWaveFormat imaZero = imaadpcm::Format(8000, 1);
    imaZero.nBlockAlign = 0;
    TWaveFormat imaTooMany = imaadpcm::Format(8000, 1);
    imaTooMany.SetExtraWord(0, 513);
    TWaveFormat alaw16 = G711Format(wavetag::ALaw, 1);
    alaw16.wBitsPerSample = 16;
    for (const TWaveFormat& format :
         {mp3, pcm12, pcmAlign, noChannels, noRate, ima3, imaBlock, imaZero, imaTooMany, alaw16}) {
        EXPECT_THROW(CreateDecoder(format), EError) << format.ToBytes().toHex().constData();
        EXPECT_THROW(CreateEncoder(format), EError) << format.ToBytes().toHex().constData();
        EXPECT_EQ(audiocodec::FramesInBytes(format, 1000), 0);
    }
}

TEST(AudioCodec, FramesAndBlocksOfAByteRange) {
    const TWaveFormat ima = imaadpcm::Format(8000, 1);
    // Three whole blocks, then a short one with its header and two groups.
    EXPECT_EQ(audiocodec::FramesInBytes(ima, 3 * 256 + 12), 3 * 505 + 1 + 16);
    EXPECT_EQ(audiocodec::FramesInBytes(ima, 3 * 256 + 3), 3 * 505);
    const auto block = audiocodec::BlockOf(ima, 1100);
    EXPECT_EQ(block.ByteOffset, 512);
    EXPECT_EQ(block.FirstFrame, 1010);
    const TWaveFormat stereo = TWaveFormat::Pcm(44100, 2, 16);
    EXPECT_EQ(audiocodec::FramesInBytes(stereo, 10), 2);
    EXPECT_EQ(audiocodec::BlockOf(stereo, 44100).ByteOffset, 176400);
}

// The largest error a round trip through the format's codec may make on a sample of a tone; -1
// for the speech coder, which keeps a tone's loudness but not its samples.
int RoundTripTolerance(const TWaveFormat& format) {
    switch (format.wFormatTag) {
        case wavetag::Pcm:
            return format.wBitsPerSample == 8 ? 255 : 0;
        case wavetag::ALaw:
        case wavetag::MuLaw:
            return 512;
        case wavetag::ImaAdpcm:
            return 1200;
        case wavetag::Gsm610:
            return -1;
        default:
            ADD_FAILURE() << "no tolerance known for tag " << format.wFormatTag;
            return 0;
    }
}

// Every format the lists offer can be recorded and played: a second of a tone comes back from
// its codec with every frame, within the codec's tolerance.
TEST(AudioCodec, EveryListedFormatHasACodec) {
    TAudioCompressMan man;
    int formats = 0;
    for (const auto& tag : man.FormatTags()) {
        for (const quint16 channels : {1, 2}) {
            for (const auto& entry : man.Formats(tag.Tag, channels)) {
                SCOPED_TRACE(QStringLiteral("%1, %2").arg(tag.Name, entry->Name).toStdString());
                ++formats;
                const TWaveFormat& format = entry->Format;
                const int tolerance = RoundTripTolerance(format);
                const auto samples = testsignal::Sine(8000, format.nChannels, 8000, 400, 12000);
                std::vector<qint16> decoded;
                ASSERT_NO_THROW(decoded = EncodeDecode(format, samples));
                ASSERT_GE(decoded.size(), samples.size());
                // The coders start from silence: their first samples are left out.
                const std::size_t settled = (tolerance < 0 ? 4 * 320 : 64) * format.nChannels;
                int worst = 0;
                int peak = 0;
                for (std::size_t i = settled; i < samples.size(); ++i) {
                    worst = std::max(worst, std::abs(decoded[i] - samples[i]));
                    peak = std::max(peak, std::abs(static_cast<int>(decoded[i])));
                }
                if (tolerance < 0) {
                    EXPECT_NEAR(peak, 12000, 1200);
                } else {
                    EXPECT_LE(worst, tolerance);
                }
            }
        }
    }
    EXPECT_GT(formats, 0);
}

}  // namespace
