/*
 * Translates a wave format record between its fields and the little-endian bytes of a "fmt "
 * chunk. Reading checks the length before each part it takes, and writing builds the longest form
 * and then cuts it to ChunkSize(). The extra bytes live in one array whose size serves as cbSize,
 * so changing a word there can also lengthen the record.
 */
#include "audio/codecs/WaveFormat.h"

#include <QtEndian>

#include "core/Error.h"

namespace {

// The fixed fields: tag, channels, rate, byte rate, block align, bits.
constexpr int FixedSize = 16;

void PutWord(QByteArray& bytes, int offset, quint16 value) {
    qToLittleEndian(value, bytes.data() + offset);
}

void PutDword(QByteArray& bytes, int offset, quint32 value) {
    qToLittleEndian(value, bytes.data() + offset);
}

quint16 Word(QByteArrayView bytes, int offset) {
    return qFromLittleEndian<quint16>(bytes.data() + offset);
}

quint32 Dword(QByteArrayView bytes, int offset) {
    return qFromLittleEndian<quint32>(bytes.data() + offset);
}

}  // namespace

TWaveFormat TWaveFormat::Pcm(quint32 samplesPerSec, quint16 channels, quint16 bitsPerSample) {
    TWaveFormat format;
    format.wFormatTag = wavetag::Pcm;
    format.nChannels = channels;
    format.nSamplesPerSec = samplesPerSec;
    format.wBitsPerSample = bitsPerSample;
    // Bits are rounded up to whole bytes: 12 bits take (12 + 7) / 8 = 2 bytes, so a stereo frame
    // takes 4.
    format.nBlockAlign = static_cast<quint16>(channels * ((bitsPerSample + 7) / 8));
    format.nAvgBytesPerSec = samplesPerSec * format.nBlockAlign;
    return format;
}

quint32 TWaveFormat::ChunkSize() const {
    // A PCM record leaves out the cbSize word and any extra bytes, even when Extra is not empty.
    return wFormatTag == wavetag::Pcm ? FixedSize : FixedSize + 2 + cbSize();
}

QByteArray TWaveFormat::ToBytes() const {
    QByteArray bytes(FixedSize + 2, '\0');
    PutWord(bytes, 0, wFormatTag);
    PutWord(bytes, 2, nChannels);
    PutDword(bytes, 4, nSamplesPerSec);
    PutDword(bytes, 8, nAvgBytesPerSec);
    PutWord(bytes, 12, nBlockAlign);
    PutWord(bytes, 14, wBitsPerSample);
    PutWord(bytes, 16, cbSize());
    bytes += Extra;
    // For PCM this cuts off the cbSize word and the extra bytes written above, leaving 16 bytes.
    // For other tags the length already matches.
    bytes.truncate(static_cast<qsizetype>(ChunkSize()));
    return bytes;
}

TWaveFormat TWaveFormat::FromBytes(QByteArrayView bytes) {
    if (bytes.size() < FixedSize) {
        throw EError(QStringLiteral("The wave format record is %1 bytes long; at least 16 are "
                                    "needed")
                         .arg(bytes.size()));
    }
    TWaveFormat format;
    format.wFormatTag = Word(bytes, 0);
    format.nChannels = Word(bytes, 2);
    format.nSamplesPerSec = Dword(bytes, 4);
    format.nAvgBytesPerSec = Dword(bytes, 8);
    format.nBlockAlign = Word(bytes, 12);
    format.wBitsPerSample = Word(bytes, 14);
    // A body of 16 or 17 bytes has no complete cbSize word, so Extra stays empty.
    if (bytes.size() >= FixedSize + 2) {
        const quint16 extra = Word(bytes, 16);
        // A 20-byte body announcing 4 extra bytes fails here, as 18 + 4 is more than 20; the
        // message then says that it holds 2.
        if (FixedSize + 2 + extra > bytes.size()) {
            throw EError(QStringLiteral("The wave format record announces %1 extra bytes but "
                                        "holds %2")
                             .arg(extra)
                             .arg(bytes.size() - FixedSize - 2));
        }
        format.Extra = bytes.sliced(FixedSize + 2, extra).toByteArray();
    }
    return format;
}

quint16 TWaveFormat::ExtraWord(int offset) const {
    if (offset < 0 || offset + 2 > Extra.size()) {
        return 0;
    }
    return Word(Extra, offset);
}

void TWaveFormat::SetExtraWord(int offset, quint16 value) {
    // The array grows just enough for the word, with zeros in any gap. Setting offset 2 of an
    // empty array makes it 4 bytes long, and cbSize() becomes 4 as well.
    if (Extra.size() < offset + 2) {
        Extra.resize(offset + 2, '\0');
    }
    PutWord(Extra, offset, value);
}
