#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

// Format tags of the wave format record that the codec layer knows.
namespace wavetag {
inline constexpr quint16 Pcm = 0x0001;
inline constexpr quint16 ALaw = 0x0006;
inline constexpr quint16 MuLaw = 0x0007;
inline constexpr quint16 ImaAdpcm = 0x0011;
inline constexpr quint16 Gsm610 = 0x0031;
}  // namespace wavetag

// The wave format record: the fields of a RIFF "fmt " chunk, all little-endian on disk, then
// `cbSize` extra bytes (for IMA ADPCM the 16-bit wSamplesPerBlock). The extra bytes are held in
// Extra, so cbSize() always agrees with them.
struct TWaveFormat {
    quint16 wFormatTag = 0;
    quint16 nChannels = 0;
    quint32 nSamplesPerSec = 0;
    quint32 nAvgBytesPerSec = 0;
    quint16 nBlockAlign = 0;
    quint16 wBitsPerSample = 0;
    QByteArray Extra;

    quint16 cbSize() const { return static_cast<quint16>(Extra.size()); }

    // A PCM record: nBlockAlign = channels * bytes per sample, nAvgBytesPerSec = rate * that.
    static TWaveFormat Pcm(quint32 samplesPerSec, quint16 channels, quint16 bitsPerSample);

    // The length of the "fmt " chunk's body in a segment: 16 for PCM (the record up to and
    // including wBitsPerSample), otherwise 18 + cbSize.
    quint32 ChunkSize() const;
    // The "fmt " chunk's body: the first ChunkSize() bytes of the record.
    QByteArray ToBytes() const;
    // The record from a "fmt " chunk's body as other programs write it too: 16 bytes (no
    // cbSize), or 18 + cbSize bytes or more (trailing bytes are ignored). A body shorter than
    // 16 bytes, or whose cbSize runs past its end, is an EError.
    static TWaveFormat FromBytes(QByteArrayView bytes);

    // The 16-bit little-endian value at `offset` of the extra bytes, 0 when they are too short.
    quint16 ExtraWord(int offset) const;
    void SetExtraWord(int offset, quint16 value);

    bool operator==(const TWaveFormat& other) const = default;
};
