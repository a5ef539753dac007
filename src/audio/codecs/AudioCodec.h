#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>
#include <memory>
#include <span>
#include <vector>

#include "audio/codecs/WaveFormat.h"

// The codec layer speaks interleaved signed 16-bit PCM (native byte order) on one side and a
// wave format's bytes on the other. Data is handed over in whole blocks of the format
// (nBlockAlign bytes, FramesPerBlock() sample frames); what does not fill a block waits inside
// until more arrives or Flush is called.

class TAudioEncoder {
public:
    virtual ~TAudioEncoder() = default;

    const TWaveFormat& Format() const { return FFormat; }
    // Sample frames (one sample per channel) in one block of the format.
    virtual int FramesPerBlock() const = 0;

    // Encodes interleaved samples (a whole number of frames is not required) and returns
    // every complete block they finish; the rest is kept for the next call.
    virtual QByteArray Encode(std::span<const qint16> samples) = 0;
    // The kept samples as one last block (shorter than a full one where the format allows it,
    // padded otherwise); empty when nothing is kept. The encoder may then be used again.
    virtual QByteArray Flush() = 0;

protected:
    explicit TAudioEncoder(TWaveFormat format) : FFormat(std::move(format)) {}

private:
    TWaveFormat FFormat;
};

class TAudioDecoder {
public:
    virtual ~TAudioDecoder() = default;

    const TWaveFormat& Format() const { return FFormat; }
    virtual int FramesPerBlock() const = 0;

    // Decodes every complete block of bytes (after those kept from the last call) into
    // interleaved samples; the bytes of an unfinished block are kept.
    virtual std::vector<qint16> Decode(QByteArrayView bytes) = 0;
    // The kept bytes decoded as a last, short block (as a file's final block may be); empty
    // when nothing is kept or the bytes are too few to hold a sample.
    virtual std::vector<qint16> Flush() = 0;
    // Forgets the kept bytes (after a seek).
    virtual void Reset() = 0;

protected:
    explicit TAudioDecoder(TWaveFormat format) : FFormat(std::move(format)) {}

private:
    TWaveFormat FFormat;
};

// An encoder / decoder for the format; EError when the codec layer does not handle it (unknown
// tag, or fields that do not fit the tag: channels, bits, block size, samples per block).
std::unique_ptr<TAudioEncoder> CreateEncoder(const TWaveFormat& format);
std::unique_ptr<TAudioDecoder> CreateDecoder(const TWaveFormat& format);

namespace audiocodec {

// Sample frames held by `bytes` bytes of the format's data, counting a final short block as
// far as it holds whole samples. 0 for a format the layer does not handle.
qint64 FramesInBytes(const TWaveFormat& format, qint64 bytes);
// Milliseconds of `frames` sample frames at the format's rate, rounded down.
qint64 FramesToMs(const TWaveFormat& format, qint64 frames);
// Milliseconds of sound in `bytes` bytes of the format's data, from its sample frames (a
// format the layer does not handle: from nAvgBytesPerSec), rounded down.
qint64 DurationMs(const TWaveFormat& format, qint64 bytes);
// The byte offset of the block that holds sample frame `frame`, and that block's first frame.
struct TBlockPosition {
    qint64 ByteOffset = 0;
    qint64 FirstFrame = 0;
};
TBlockPosition BlockOf(const TWaveFormat& format, qint64 frame);

}  // namespace audiocodec
