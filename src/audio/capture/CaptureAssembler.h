#pragma once

#include <QByteArray>
#include <cstddef>
#include <memory>
#include <vector>

#include "audio/codecs/AudioCodec.h"
#include "audio/codecs/WaveFormat.h"

// Turns the PCM the sound server sends, in whatever pieces it comes, into capture buffers in the
// recording's format: each buffer holds whole blocks of the format and is handed on when the
// next block would not fit in `bufferSize` bytes. The last buffer of a recording (Finish) holds
// what is left, the encoder's kept samples included.
class TCaptureAssembler {
public:
    // An EError when the codec layer cannot encode the format.
    TCaptureAssembler(const TWaveFormat& format, int bufferSize);

    // The bytes a full buffer holds: the buffer size rounded down to whole blocks, but at least
    // one block.
    int Capacity() const { return FCapacity; }

    // Adds PCM bytes (interleaved signed 16-bit, native byte order) and returns the buffers
    // they fill, in order.
    std::vector<QByteArray> Add(const char* pcm, std::size_t bytes);
    // Ends the recording: the rest as last buffers (none when nothing is left).
    std::vector<QByteArray> Finish();

private:
    void TakeFull(std::vector<QByteArray>& out);

    std::unique_ptr<TAudioEncoder> FEncoder;
    int FCapacity;
    QByteArray FPending;  // encoded bytes not yet in a handed-on buffer
    QByteArray FOddByte;  // half a sample left from the last piece
};
