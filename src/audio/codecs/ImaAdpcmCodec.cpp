// IMA ADPCM (DVI) in the block layout of the Windows IMA ADPCM codec. A block of nBlockAlign
// bytes starts with one 4-byte header per channel (the block's first sample as a signed 16-bit
// little-endian value, the step index, a zero byte); then come groups of 4 bytes per channel in
// channel order, each holding 8 samples of that channel, the earlier sample in the low nibble.
// So a block holds 1 + 8 * (nBlockAlign / (4 * nChannels) - 1) sample frames.

#include <QtEndian>
#include <algorithm>
#include <array>

#include "audio/codecs/Codecs.h"

namespace {

constexpr std::array<int, 89> StepSizes{
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

constexpr std::array<int, 8> IndexSteps{-1, -1, -1, -1, 2, 4, 6, 8};

constexpr int HeaderBytesPerChannel = 4;
constexpr int GroupBytes = 4;  // per channel: 8 samples
constexpr int SamplesPerGroup = 8;

// The predictor and step index of one channel, carried from sample to sample and block to block.
struct TChannelState {
    int Predictor = 0;
    int Index = 0;

    // The change a code makes to the predictor at the current step, summed bit by bit as the
    // reference algorithm, the Windows codec and sox do (so encoder and decoder stay in step).
    // ffmpeg multiplies instead, (2d + 1) * step / 8, and so drifts a little from us within a
    // block; keeping the encoder to the reference keeps the best sound for the standard
    // decoders, the drift staying far below the codec's own noise.
    int Difference(int code) const {
        const int step = StepSizes[Index];
        int difference = step >> 3;
        if (code & 4) {
            difference += step;
        }
        if (code & 2) {
            difference += step >> 1;
        }
        if (code & 1) {
            difference += step >> 2;
        }
        return (code & 8) ? -difference : difference;
    }

    void Apply(int code) {
        Predictor = std::clamp(Predictor + Difference(code), -32768, 32767);
        Index = std::clamp(Index + IndexSteps[code & 7], 0, 88);
    }

    qint16 Expand(int code) {
        Apply(code);
        return static_cast<qint16>(Predictor);
    }

    int Compress(int sample) {
        int difference = sample - Predictor;
        int code = 0;
        if (difference < 0) {
            code = 8;
            difference = -difference;
        }
        int step = StepSizes[Index];
        for (int bit = 4; bit > 0; bit >>= 1) {
            if (difference >= step) {
                code |= bit;
                difference -= step;
            }
            step >>= 1;
        }
        Apply(code);
        return code;
    }
};

class TImaEncoder final : public TBlockEncoder {
public:
    explicit TImaEncoder(const TWaveFormat& format)
        : TBlockEncoder(format, imaadpcm::FramesPerBlock(format.nBlockAlign, format.nChannels)),
          FStates(format.nChannels) {}

protected:
    void EncodeBlock(const qint16* samples, QByteArray& out) override {
        EncodeFrames(samples, FramesPerBlock(), out);
    }
    // A short block: the groups the samples need, the last group padded by repeating the last
    // sample, so that a decoder reads at most 7 extra frames of the same sound.
    void EncodeLastBlock(std::span<const qint16> samples, QByteArray& out) override {
        const int channels = Channels();
        const int frames = static_cast<int>(samples.size()) / channels;
        const int groups = (frames - 1 + SamplesPerGroup - 1) / SamplesPerGroup;
        const int paddedFrames = 1 + groups * SamplesPerGroup;
        std::vector<qint16> padded(samples.begin(), samples.end());
        padded.reserve(static_cast<size_t>(paddedFrames) * channels);
        for (int f = frames; f < paddedFrames; ++f) {
            padded.insert(padded.end(), samples.end() - channels, samples.end());
        }
        EncodeFrames(padded.data(), paddedFrames, out);
    }

private:
    void EncodeFrames(const qint16* samples, int frames, QByteArray& out) {
        const int channels = Channels();
        const qsizetype start = out.size();
        out.resize(start + channels * HeaderBytesPerChannel +
                   (frames - 1) / SamplesPerGroup * channels * GroupBytes);
        auto* bytes = reinterpret_cast<quint8*>(out.data() + start);
        for (int c = 0; c < channels; ++c) {
            TChannelState& state = FStates[c];
            state.Predictor = samples[c];
            qToLittleEndian(samples[c], bytes);
            bytes[2] = static_cast<quint8>(state.Index);
            bytes[3] = 0;
            bytes += HeaderBytesPerChannel;
        }
        for (int first = 1; first < frames; first += SamplesPerGroup) {
            for (int c = 0; c < channels; ++c) {
                TChannelState& state = FStates[c];
                const qint16* sample = samples + first * channels + c;
                for (int i = 0; i < SamplesPerGroup; i += 2) {
                    const int low = state.Compress(sample[i * channels]);
                    const int high = state.Compress(sample[(i + 1) * channels]);
                    *bytes++ = static_cast<quint8>(low | high << 4);
                }
            }
        }
    }

    std::vector<TChannelState> FStates;
};

class TImaDecoder final : public TBlockDecoder {
public:
    explicit TImaDecoder(const TWaveFormat& format, int framesPerBlock)
        : TBlockDecoder(format, framesPerBlock), FStates(format.nChannels) {}

    qint64 FramesInShortBlock(qsizetype bytes) const override {
        const qsizetype header = HeaderBytesPerChannel * Channels();
        if (bytes < header) {
            return 0;
        }
        return std::min<qint64>(FramesPerBlock(),
                                1 + (bytes - header) / (GroupBytes * Channels()) * SamplesPerGroup);
    }

protected:
    void DecodeBlock(const char* block, std::vector<qint16>& out) override {
        DecodeFrames(reinterpret_cast<const quint8*>(block), FramesPerBlock(), out);
    }
    void DecodeLastBlock(QByteArrayView block, std::vector<qint16>& out) override {
        const qint64 frames = FramesInShortBlock(block.size());
        if (frames > 0) {
            DecodeFrames(reinterpret_cast<const quint8*>(block.data()), static_cast<int>(frames),
                         out);
        }
    }

private:
    void DecodeFrames(const quint8* bytes, int frames, std::vector<qint16>& out) {
        const int channels = Channels();
        const size_t start = out.size();
        out.resize(start + static_cast<size_t>(frames) * channels);
        qint16* samples = out.data() + start;
        for (int c = 0; c < channels; ++c) {
            TChannelState& state = FStates[c];
            state.Predictor = qFromLittleEndian<qint16>(bytes);
            // A damaged index is brought into the table rather than trusted.
            state.Index = std::min<int>(bytes[2], 88);
            samples[c] = static_cast<qint16>(state.Predictor);
            bytes += HeaderBytesPerChannel;
        }
        for (int first = 1; first < frames; first += SamplesPerGroup) {
            for (int c = 0; c < channels; ++c) {
                TChannelState& state = FStates[c];
                qint16* sample = samples + first * channels + c;
                for (int i = 0; i < SamplesPerGroup; i += 2) {
                    const quint8 byte = *bytes++;
                    sample[i * channels] = state.Expand(byte & 0x0F);
                    sample[(i + 1) * channels] = state.Expand(byte >> 4);
                }
            }
        }
    }

    std::vector<TChannelState> FStates;
};

constexpr int MaxChannels = 2;

void CheckLayout(const TWaveFormat& format) {
    codeccheck::CheckCommon(format);
    if (format.nChannels > MaxChannels) {
        codeccheck::Unsupported(format, QStringLiteral("%1 channels").arg(format.nChannels));
    }
    if (format.wBitsPerSample != 4) {
        codeccheck::Unsupported(format,
                                QStringLiteral("%1 bits per sample").arg(format.wBitsPerSample));
    }
    const int groupBytes = GroupBytes * format.nChannels;
    if (format.nBlockAlign % groupBytes != 0 || format.nBlockAlign < 2 * groupBytes) {
        codeccheck::Unsupported(format,
                                QStringLiteral("a block of %1 bytes").arg(format.nBlockAlign));
    }
}

}  // namespace

namespace imaadpcm {

int FramesPerBlock(int blockAlign, int channels) {
    return 1 + (blockAlign / (GroupBytes * channels) - 1) * SamplesPerGroup;
}

TWaveFormat Format(quint32 samplesPerSec, quint16 channels) {
    const int bytesPerChannel = samplesPerSec <= 11025 ? 256 : samplesPerSec <= 22050 ? 512 : 1024;
    TWaveFormat format;
    format.wFormatTag = wavetag::ImaAdpcm;
    format.nChannels = channels;
    format.nSamplesPerSec = samplesPerSec;
    format.nBlockAlign = static_cast<quint16>(bytesPerChannel * channels);
    format.wBitsPerSample = 4;
    const int frames = FramesPerBlock(format.nBlockAlign, channels);
    format.nAvgBytesPerSec =
        static_cast<quint32>(quint64(samplesPerSec) * format.nBlockAlign / frames);
    format.SetExtraWord(0, static_cast<quint16>(frames));
    return format;
}

std::unique_ptr<TBlockEncoder> CreateEncoder(const TWaveFormat& format) {
    CheckLayout(format);
    const int frames = FramesPerBlock(format.nBlockAlign, format.nChannels);
    if (format.ExtraWord(0) != frames) {
        codeccheck::Unsupported(
            format,
            QStringLiteral("%1 samples per block (%2 fit)").arg(format.ExtraWord(0)).arg(frames));
    }
    return std::make_unique<TImaEncoder>(format);
}

// Files of other programs may state fewer samples per block than fit (the rest of each block is
// then padding) or leave the count out; more than fit cannot be.
std::unique_ptr<TBlockDecoder> CreateDecoder(const TWaveFormat& format) {
    CheckLayout(format);
    const int fit = FramesPerBlock(format.nBlockAlign, format.nChannels);
    const int stated = format.cbSize() >= 2 ? format.ExtraWord(0) : fit;
    if (stated < 1 || stated > fit || (stated - 1) % SamplesPerGroup != 0) {
        codeccheck::Unsupported(
            format, QStringLiteral("%1 samples per block (%2 fit)").arg(stated).arg(fit));
    }
    return std::make_unique<TImaDecoder>(format, stated);
}

}  // namespace imaadpcm
