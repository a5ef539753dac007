#pragma once

#include <memory>

#include "audio/codecs/BlockCodec.h"

// The codec families behind CreateEncoder / CreateDecoder. Each checks that the record fits it
// and throws EError otherwise.

namespace pcmcodec {
// Unsigned 8-bit and signed little-endian 16-bit samples; 24- and 32-bit integer samples are
// decoded too (to their upper 16 bits), for files made by other programs.
std::unique_ptr<TBlockEncoder> CreateEncoder(const TWaveFormat& format);
std::unique_ptr<TBlockDecoder> CreateDecoder(const TWaveFormat& format);
}  // namespace pcmcodec

namespace g711 {
// CCITT G.711 A-law (tag 6) and mu-law (tag 7): one byte per sample.
std::unique_ptr<TBlockEncoder> CreateEncoder(const TWaveFormat& format);
std::unique_ptr<TBlockDecoder> CreateDecoder(const TWaveFormat& format);
qint16 ALawToLinear(quint8 code);
quint8 LinearToALaw(qint16 sample);
qint16 MuLawToLinear(quint8 code);
quint8 LinearToMuLaw(qint16 sample);
}  // namespace g711

namespace imaadpcm {
// IMA ADPCM (tag 0x11), 4 bits per sample, in the block layout of the Windows IMA ADPCM codec.
std::unique_ptr<TBlockEncoder> CreateEncoder(const TWaveFormat& format);
std::unique_ptr<TBlockDecoder> CreateDecoder(const TWaveFormat& format);
// The record the Windows codec lists for a rate and channel count: blocks of 256 bytes per
// channel up to 11025 Hz, 512 up to 22050 Hz, 1024 above; wSamplesPerBlock in the extra bytes.
TWaveFormat Format(quint32 samplesPerSec, quint16 channels);
// Sample frames in one block of nBlockAlign bytes.
int FramesPerBlock(int blockAlign, int channels);
}  // namespace imaadpcm

namespace gsm610 {
// GSM 06.10 (tag 0x31) in the Microsoft framing: 65-byte blocks of 320 samples, mono.
std::unique_ptr<TBlockEncoder> CreateEncoder(const TWaveFormat& format);
std::unique_ptr<TBlockDecoder> CreateDecoder(const TWaveFormat& format);
// The record the Windows GSM 6.10 codec lists for a rate: wSamplesPerBlock 320 in the extra
// bytes, no bits per sample.
TWaveFormat Format(quint32 samplesPerSec);
}  // namespace gsm610

namespace codeccheck {
// Checks shared by every family: a rate and 1 to 8 channels; throws EError naming the field.
void CheckCommon(const TWaveFormat& format);
// EError with the text for a field that does not fit the format's tag.
[[noreturn]] void Unsupported(const TWaveFormat& format, const QString& what);
}  // namespace codeccheck
