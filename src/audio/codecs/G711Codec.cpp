// CCITT G.711: A-law and mu-law companding, one byte per sample, as the ITU recommendation
// defines them (A-law on 13-bit and mu-law on 14-bit magnitudes of the 16-bit sample).

#include <array>

#include "audio/codecs/Codecs.h"

namespace {

// The upper ends of the eight segments of each law.
constexpr std::array<int, 8> ALawSegmentEnds{0x1F, 0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF};
// Compared with the magnitude after the bias is added, so a silent sample enters as 33, inside
// segment 0.
constexpr std::array<int, 8> MuLawSegmentEnds{0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF, 0x1FFF};
// In 16-bit units; the encoder works on samples shifted right by 2 and so adds 0x84 >> 2 = 33.
constexpr int MuLawBias = 0x84;
constexpr int MuLawClip = 8159;

// Returns the first segment whose end is not below the magnitude, or 8 when it lies past the last
// end. Callers must handle 8 before building a code, as only three bits hold the segment.
int Segment(int magnitude, const std::array<int, 8>& ends) {
    int segment = 0;
    while (segment < 8 && magnitude > ends[segment]) {
        ++segment;
    }
    return segment;
}

using TLawTable = std::array<qint16, 256>;

// Runs the decode function once over all 256 codes, so that decoding a byte becomes a plain
// lookup.
TLawTable MakeTable(qint16 (*decode)(quint8)) {
    TLawTable table{};
    for (int code = 0; code < 256; ++code) {
        table[code] = decode(static_cast<quint8>(code));
    }
    return table;
}

// Undoes the inversion of alternate bits, then rebuilds the middle of the code's interval: 0xFA
// becomes 0xAF, segment 2, low bits 15, so (240 + 0x108) << 1 = 1008. A set top bit means positive
// here.
qint16 DecodeALaw(quint8 code) {
    code ^= 0x55;
    int magnitude = (code & 0x0F) << 4;
    const int segment = (code & 0x70) >> 4;
    // 8 is half a step of 16; from segment 1 up, 0x100 also restores the leading bit that the code
    // leaves out.
    magnitude += segment == 0 ? 8 : 0x108;
    if (segment > 1) {
        magnitude <<= segment - 1;
    }
    return static_cast<qint16>((code & 0x80) ? magnitude : -magnitude);
}

// The code is stored with its bits inverted: 0xCE becomes 0x31, segment 3, low bits 1, so (8 +
// 132) << 3 = 1120, and less the bias 988. After the inversion a set top bit means negative, the
// reverse of A-law.
qint16 DecodeMuLaw(quint8 code) {
    code = static_cast<quint8>(~code);
    int magnitude = ((code & 0x0F) << 3) + MuLawBias;
    magnitude <<= (code & 0x70) >> 4;
    return static_cast<qint16>((code & 0x80) ? MuLawBias - magnitude : magnitude - MuLawBias);
}

class TG711Encoder final : public TBlockEncoder {
public:
    explicit TG711Encoder(const TWaveFormat& format) : TBlockEncoder(format, 1) {
        FEncode = format.wFormatTag == wavetag::ALaw ? g711::LinearToALaw : g711::LinearToMuLaw;
    }

protected:
    void EncodeBlock(const qint16* samples, QByteArray& out) override {
        EncodeBlocks(samples, 1, out);
    }
    void EncodeBlocks(const qint16* samples, size_t blocks, QByteArray& out) override {
        const size_t count = blocks * Channels();
        const qsizetype at = out.size();
        out.resize(at + static_cast<qsizetype>(count));
        auto* bytes = reinterpret_cast<quint8*>(out.data() + at);
        for (size_t i = 0; i < count; ++i) {
            bytes[i] = FEncode(samples[i]);
        }
    }
    void EncodeLastBlock(std::span<const qint16> samples, QByteArray& out) override {
        // A block is one frame, and Flush has already padded the rest to whole frames, so a full
        // block is there to read.
        EncodeBlock(samples.data(), out);
    }

private:
    quint8 (*FEncode)(qint16);
};

class TG711Decoder final : public TBlockDecoder {
public:
    explicit TG711Decoder(const TWaveFormat& format) : TBlockDecoder(format, 1) {
        // Both tables are built when the first decoder is made and then shared, so FTable points
        // at them without owning anything.
        static const TLawTable aLaw = MakeTable(DecodeALaw);
        static const TLawTable muLaw = MakeTable(DecodeMuLaw);
        FTable = format.wFormatTag == wavetag::ALaw ? &aLaw : &muLaw;
    }

    qint64 FramesInShortBlock(qsizetype) const override { return 0; }

protected:
    void DecodeBlock(const char* block, std::vector<qint16>& out) override {
        DecodeBlocks(block, 1, out);
    }
    void DecodeBlocks(const char* block, size_t blocks, std::vector<qint16>& out) override {
        const size_t count = blocks * Channels();
        const size_t at = out.size();
        out.resize(at + count);
        for (size_t i = 0; i < count; ++i) {
            out[at + i] = (*FTable)[static_cast<quint8>(block[i])];
        }
    }
    // The rest is shorter than one frame, such as one byte of a stereo pair, and gives no samples.
    void DecodeLastBlock(QByteArrayView, std::vector<qint16>&) override {}

private:
    const TLawTable* FTable;
};

void Check(const TWaveFormat& format) {
    codeccheck::CheckCommon(format);
    if (format.wBitsPerSample != 8) {
        codeccheck::Unsupported(format,
                                QStringLiteral("%1 bits per sample").arg(format.wBitsPerSample));
    }
    // The base class steps by nBlockAlign while the loops above take one byte per channel; the two
    // must agree.
    if (format.nBlockAlign != format.nChannels) {
        codeccheck::Unsupported(format,
                                QStringLiteral("a block of %1 bytes").arg(format.nBlockAlign));
    }
}

}  // namespace

namespace g711 {

qint16 ALawToLinear(quint8 code) {
    return DecodeALaw(code);
}

qint16 MuLawToLinear(quint8 code) {
    return DecodeMuLaw(code);
}

quint8 LinearToALaw(qint16 sample) {
    int value = sample >> 3;
    int mask = 0xD5;
    if (value < 0) {
        mask = 0x55;
        // Maps -1 to 0 and -4096 to 4095, so the lowest sample still fits the last segment.
        value = -value - 1;
    }
    const int segment = Segment(value, ALawSegmentEnds);
    if (segment >= 8) {
        return static_cast<quint8>(0x7F ^ mask);
    }
    // Segments 0 and 1 have the same step, so both shift by 1. Sample 1000 gives value 125,
    // segment 2, 125 >> 2 = 31, low bits 15, and the code 0x2F ^ 0xD5 = 0xFA.
    const int shift = segment < 2 ? 1 : segment;
    return static_cast<quint8>(((segment << 4) | ((value >> shift) & 0x0F)) ^ mask);
}

quint8 LinearToMuLaw(qint16 sample) {
    int value = sample >> 2;
    int mask = 0xFF;
    if (value < 0) {
        value = -value;
        mask = 0x7F;
    }
    value = std::min(value, MuLawClip) + (MuLawBias >> 2);
    const int segment = Segment(value, MuLawSegmentEnds);
    // Reached by clipped samples: 32767 gives 8191, clipped to 8159, plus 33 is 8192, one past the
    // last end, and the code is 0x80.
    if (segment >= 8) {
        return static_cast<quint8>(0x7F ^ mask);
    }
    // Sample 1000 gives 250 + 33 = 283, segment 3, 283 >> 4 = 17, low bits 1, and the code 0x31 ^
    // 0xFF = 0xCE.
    return static_cast<quint8>(((segment << 4) | ((value >> (segment + 1)) & 0x0F)) ^ mask);
}

std::unique_ptr<TBlockEncoder> CreateEncoder(const TWaveFormat& format) {
    Check(format);
    return std::make_unique<TG711Encoder>(format);
}

std::unique_ptr<TBlockDecoder> CreateDecoder(const TWaveFormat& format) {
    Check(format);
    return std::make_unique<TG711Decoder>(format);
}

}  // namespace g711
