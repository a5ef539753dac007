/*
 * Converts between 16-bit samples in memory and the bytes of PCM audio. A factory first runs Check
 * on the format, then builds an encoder or decoder whose block is one sample frame, that is, one
 * sample for each channel. Single blocks, runs of blocks and the encoder's last block all end in
 * one conversion loop for each direction, which appends to the caller's buffer. Encoding writes 8
 * or 16 bits, while decoding also takes 24 and 32 bits and keeps the upper 16.
 */
#include <QtEndian>

#include "audio/codecs/Codecs.h"

namespace {

// 8-bit PCM is unsigned with 128 as silence; the conversion keeps the upper 8 bits, as the
// system's PCM converter does.
quint8 To8(qint16 sample) {
    // The shift rounds down, so 255 gives 0 + 128 = 128 while -1 gives -1 + 128 = 127. The result
    // stays within 0 to 255 for every 16-bit sample.
    return static_cast<quint8>((sample >> 8) + 128);
}

qint16 From8(quint8 byte) {
    // Byte 0 becomes -32768 and byte 255 becomes 127 * 256 = 32512, so positive full scale is not
    // quite reached and no input overflows.
    return static_cast<qint16>((byte - 128) * 256);
}

class TPcmEncoder final : public TBlockEncoder {
public:
    explicit TPcmEncoder(const TWaveFormat& format) : TBlockEncoder(format, 1) {}

protected:
    void EncodeBlock(const qint16* samples, QByteArray& out) override {
        EncodeSamples(samples, Channels(), out);
    }
    void EncodeBlocks(const qint16* samples, size_t blocks, QByteArray& out) override {
        EncodeSamples(samples, blocks * Channels(), out);
    }
    void EncodeLastBlock(std::span<const qint16> samples, QByteArray& out) override {
        EncodeSamples(samples.data(), samples.size(), out);
    }

private:
    void EncodeSamples(const qint16* samples, size_t count, QByteArray& out) const {
        // The old size is where the new bytes start. The write pointer is taken only after the
        // resize, since growing the array may move its storage.
        const qsizetype at = out.size();
        if (Format().wBitsPerSample == 8) {
            out.resize(at + static_cast<qsizetype>(count));
            auto* bytes = reinterpret_cast<quint8*>(out.data() + at);
            for (size_t i = 0; i < count; ++i) {
                bytes[i] = To8(samples[i]);
            }
            return;
        }
        out.resize(at + static_cast<qsizetype>(2 * count));
        qToLittleEndian<qint16>(samples, static_cast<qsizetype>(count), out.data() + at);
    }
};

class TPcmDecoder final : public TBlockDecoder {
public:
    explicit TPcmDecoder(const TWaveFormat& format) : TBlockDecoder(format, 1) {}

    // With one sample frame to a block, anything shorter than a block holds no complete frame.
    // This agrees with DecodeLastBlock, which appends nothing.
    qint64 FramesInShortBlock(qsizetype) const override { return 0; }

protected:
    void DecodeBlock(const char* block, std::vector<qint16>& out) override {
        DecodeBlocks(block, 1, out);
    }
    void DecodeBlocks(const char* block, size_t blocks, std::vector<qint16>& out) override {
        const int bytesPerSample = Format().wBitsPerSample / 8;
        const size_t count = blocks * Channels();
        const size_t at = out.size();
        out.resize(at + count);
        qint16* samples = out.data() + at;
        if (bytesPerSample == 2) {
            qFromLittleEndian<qint16>(block, static_cast<qsizetype>(count), samples);
            return;
        }
        const auto* bytes = reinterpret_cast<const quint8*>(block);
        for (size_t i = 0; i < count; ++i, bytes += bytesPerSample) {
            samples[i] = Sample(bytes, bytesPerSample);
        }
    }
    // A frame cut short holds no whole sample frame.
    void DecodeLastBlock(QByteArrayView, std::vector<qint16>&) override {}

private:
    // The upper 16 bits of a little-endian signed sample, or an unsigned 8-bit one.
    static qint16 Sample(const quint8* bytes, int bytesPerSample) {
        if (bytesPerSample == 1) {
            return From8(bytes[0]);
        }
        // Only the two highest bytes count: the 24-bit sample 56 34 12 (hex, low byte first) gives
        // 0x1234. The cast brings back the sign, so a top byte of 0x80 or more gives a negative
        // sample.
        return static_cast<qint16>(bytes[bytesPerSample - 1] << 8 | bytes[bytesPerSample - 2]);
    }
};

void Check(const TWaveFormat& format, bool encoding) {
    codeccheck::CheckCommon(format);
    const quint16 bits = format.wBitsPerSample;
    const bool bitsFit = encoding ? (bits == 8 || bits == 16)
                                  : (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    if (!bitsFit) {
        codeccheck::Unsupported(format, QStringLiteral("%1 bits per sample").arg(bits));
    }
    // The loops work out their sizes from channels and bits, not from nBlockAlign, so the two must
    // agree. Stereo at 24 bits needs 2 * 24 / 8 = 6.
    if (format.nBlockAlign != format.nChannels * bits / 8) {
        codeccheck::Unsupported(format,
                                QStringLiteral("a block of %1 bytes").arg(format.nBlockAlign));
    }
}

}  // namespace

namespace pcmcodec {

std::unique_ptr<TBlockEncoder> CreateEncoder(const TWaveFormat& format) {
    Check(format, true);
    return std::make_unique<TPcmEncoder>(format);
}

std::unique_ptr<TBlockDecoder> CreateDecoder(const TWaveFormat& format) {
    Check(format, false);
    return std::make_unique<TPcmDecoder>(format);
}

}  // namespace pcmcodec
