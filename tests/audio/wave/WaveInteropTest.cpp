// Our segments, written as a recording writes them (capture buffers appended one by one, the
// sizes rewritten after each), must decode with sox and with ffmpeg to the samples our own
// decoder gives. sox decodes IMA ADPCM with the reference arithmetic, as we do, so every
// format must match it exactly. ffmpeg computes an IMA ADPCM code's difference as
// (2d + 1) * step / 8 in one multiplication instead of the reference's bit-by-bit sum, up to 2
// more per sample, and the gap adds up within a block; for IMA ADPCM it must therefore match
// that arithmetic applied to our blocks exactly, agree with us on every block's first sample,
// and stay far below the codec's own quantization noise.

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include "audio/codecs/AudioCodec.h"
#include "audio/codecs/Codecs.h"
#include "audio/wave/WaveFile.h"
#include "audio/wave/WaveReader.h"

#include <cmath>
#include <numbers>

namespace {

TWaveFormat G711Format(quint16 tag, quint32 rate) {
    TWaveFormat format = TWaveFormat::Pcm(rate, 1, 8);
    format.wFormatTag = tag;
    return format;
}

struct TCase {
    const char* name;
    TWaveFormat format;
};

const TCase Cases[] = {
    {"pcm16 22050", TWaveFormat::Pcm(22050, 1, 16)},
    {"pcm8 8000", TWaveFormat::Pcm(8000, 1, 8)},
    {"pcm16 stereo", TWaveFormat::Pcm(44100, 2, 16)},
    {"ima 8000", imaadpcm::Format(8000, 1)},
    {"ima 22050 stereo", imaadpcm::Format(22050, 2)},
    {"alaw 8000", G711Format(wavetag::ALaw, 8000)},
    {"mulaw 11025", G711Format(wavetag::MuLaw, 11025)},
    {"gsm 8000", gsm610::Format(8000)},
};

// IMA ADPCM blocks decoded with ffmpeg's multiplying arithmetic.
std::vector<qint16> MultiplyingImaDecoding(const TWaveFormat& format, const QByteArray& data) {
    static const int steps[89] = {
        7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
        25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
        88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
        307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
        1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
        3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
        12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
    static const int indexSteps[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
    const int channels = format.nChannels;
    std::vector<qint16> out;
    for (qsizetype block = 0; block < data.size(); block += format.nBlockAlign) {
        const QByteArray bytes = data.mid(block, format.nBlockAlign);
        const int groups = static_cast<int>(bytes.size()) / (4 * channels) - 1;
        std::vector<int> predictor(channels), index(channels);
        std::vector<qint16> frames(static_cast<size_t>(1 + 8 * groups) * channels);
        for (int c = 0; c < channels; ++c) {
            predictor[c] = qFromLittleEndian<qint16>(bytes.constData() + 4 * c);
            index[c] = static_cast<quint8>(bytes[4 * c + 2]);
            frames[c] = static_cast<qint16>(predictor[c]);
        }
        for (int g = 0; g < groups; ++g) {
            for (int c = 0; c < channels; ++c) {
                for (int i = 0; i < 8; ++i) {
                    const auto byte =
                        static_cast<quint8>(bytes[4 * channels * (g + 1) + 4 * c + i / 2]);
                    const int code = i % 2 ? byte >> 4 : byte & 0x0F;
                    const int difference = ((2 * (code & 7) + 1) * steps[index[c]]) >> 3;
                    predictor[c] = std::clamp(predictor[c] + (code & 8 ? -difference : difference),
                                              -32768, 32767);
                    index[c] = std::clamp(index[c] + indexSteps[code & 7], 0, 88);
                    frames[static_cast<size_t>(1 + 8 * g + i) * channels + c] =
                        static_cast<qint16>(predictor[c]);
                }
            }
        }
        out.insert(out.end(), frames.begin(), frames.end());
    }
    return out;
}

double Rms(const std::vector<qint16>& a, const std::vector<qint16>& b) {
    double sum = 0;
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        sum += double(a[i] - b[i]) * (a[i] - b[i]);
    }
    return n ? std::sqrt(sum / n) : 0;
}

// A second of a tone that sweeps up with rising loudness: a bit of every step size.
std::vector<qint16> TestSound(const TWaveFormat& format) {
    const int frames = static_cast<int>(format.nSamplesPerSec) + 333;
    std::vector<qint16> samples;
    double phase = 0;
    for (int f = 0; f < frames; ++f) {
        const double t = double(f) / frames;
        phase += 2 * std::numbers::pi * (100 + 3000 * t) / format.nSamplesPerSec;
        for (int c = 0; c < format.nChannels; ++c) {
            samples.push_back(static_cast<qint16>(std::lround(30000 * t * std::sin(phase + c))));
        }
    }
    return samples;
}

// Writes the sound as a recording does: encoded, in capture buffers of half a second.
void WriteSegment(const QString& path, const TWaveFormat& format) {
    auto encoder = CreateEncoder(format);
    QByteArray bytes = encoder->Encode(TestSound(format));
    bytes += encoder->Flush();
    const qsizetype buffer = std::max<qsizetype>(format.nAvgBytesPerSec / 2, 4000);
    TWaveFile file(path, format);
    for (qsizetype at = 0; at < bytes.size(); at += buffer) {
        const QByteArray block = bytes.mid(at, buffer);
        file.Append(block.constData(), block.size());
        file.UpdateSizes(at + block.size());
    }
}

std::vector<qint16> OurDecoding(const QString& path) {
    TWaveReader reader(path);
    auto decoder = CreateDecoder(reader.Info().Format);
    std::vector<qint16> samples = decoder->Decode(reader.ReadData(0, reader.Info().DataSize));
    const auto rest = decoder->Flush();
    samples.insert(samples.end(), rest.begin(), rest.end());
    return samples;
}

std::vector<qint16> Samples(const QByteArray& raw) {
    std::vector<qint16> samples(static_cast<size_t>(raw.size() / 2));
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = qFromLittleEndian<qint16>(raw.constData() + 2 * i);
    }
    return samples;
}

// Runs a decoder program that writes signed 16-bit little-endian samples to `out`.
std::vector<qint16> Decode(const QString& program, const QStringList& arguments,
                           const QString& out) {
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    QFile file(out);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << out.toStdString();
    return Samples(file.readAll());
}

std::vector<qint16> SoxDecoding(const QString& path, const QString& out) {
    return Decode("sox", {"-V1", path, "-t", "raw", "-e", "signed-integer", "-b", "16", "-L", out},
                  out);
}

std::vector<qint16> FfmpegDecoding(const QString& path, const QString& out) {
    return Decode("ffmpeg",
                  {"-v", "error", "-y", "-i", path, "-f", "s16le", "-acodec", "pcm_s16le", out},
                  out);
}

void ExpectSameSound(const std::vector<qint16>& theirs, const std::vector<qint16>& ours,
                     int tolerance, const char* who) {
    EXPECT_EQ(theirs.size(), ours.size()) << who;
    const size_t common = std::min(theirs.size(), ours.size());
    int worst = 0;
    size_t where = 0;
    for (size_t i = 0; i < common; ++i) {
        const int difference = std::abs(theirs[i] - ours[i]);
        if (difference > worst) {
            worst = difference;
            where = i;
        }
    }
    EXPECT_LE(worst, tolerance) << who << ": sample " << where << " is " << theirs[where]
                                << ", ours " << ours[where];
}

class WaveInterop : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* program : {"sox", "ffmpeg"}) {
            ASSERT_FALSE(QStandardPaths::findExecutable(program).isEmpty())
                << program << " is not installed (scripts/packages.txt)";
        }
    }
    QTemporaryDir FDir;
};

TEST_F(WaveInterop, SoxAndFfmpegDecodeOurSegmentsAsWeDo) {
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.name);
        const QString path = FDir.filePath(QStringLiteral("channel 01 segment.wav"));
        WriteSegment(path, c.format);
        const std::vector<qint16> ours = OurDecoding(path);
        ASSERT_GT(ours.size(), c.format.nSamplesPerSec * c.format.nChannels);
        ExpectSameSound(SoxDecoding(path, FDir.filePath("sox.raw")), ours, 0, "sox");
        const std::vector<qint16> ffmpeg = FfmpegDecoding(path, FDir.filePath("ffmpeg.raw"));
        if (c.format.wFormatTag != wavetag::ImaAdpcm) {
            ExpectSameSound(ffmpeg, ours, 0, "ffmpeg");
            continue;
        }
        TWaveReader reader(path);
        const QByteArray data = reader.ReadData(0, reader.Info().DataSize);
        ExpectSameSound(ffmpeg, MultiplyingImaDecoding(c.format, data), 0, "ffmpeg arithmetic");
        ASSERT_EQ(ffmpeg.size(), ours.size());
        const size_t blockSamples = size_t(c.format.ExtraWord(0)) * c.format.nChannels;
        for (size_t at = 0; at < ours.size(); at += blockSamples) {
            for (size_t ch = 0; ch < c.format.nChannels; ++ch) {
                EXPECT_EQ(ffmpeg[at + ch], ours[at + ch]) << "block header at " << at;
            }
        }
        const double codecNoise = Rms(ours, TestSound(c.format));
        EXPECT_LT(Rms(ffmpeg, ours), codecNoise / 10)
            << "ffmpeg's drift against a codec noise of " << codecNoise;
    }
}

// A segment closed before its first block keeps four spaces for its sizes; the players still
// open it and find no sound in it.
TEST_F(WaveInterop, FourSpacesSegmentOpensEmpty) {
    const QString path = FDir.filePath(QStringLiteral("empty.wav"));
    { TWaveFile file(path, imaadpcm::Format(8000, 1)); }
    EXPECT_TRUE(SoxDecoding(path, FDir.filePath("sox.raw")).empty());
    EXPECT_TRUE(FfmpegDecoding(path, FDir.filePath("ffmpeg.raw")).empty());
}

}  // namespace
