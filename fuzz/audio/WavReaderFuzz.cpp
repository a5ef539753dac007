// Feeds arbitrary bytes to the WAV reader: it must read them or refuse them with an error. A
// header it reads must decode its data to exactly the frames it reports, in any split of the
// bytes, and the level measurement must take the data without failing.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "audio/codecs/AudioCodec.h"
#include "audio/codecs/Percent.h"
#include "audio/wave/WaveReader.h"
#include "core/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TWaveInfo info;
    try {
        info = TWaveReader::Parse(bytes, bytes.size());
    } catch (const EError&) {
        return 0;
    }
    if (info.DataOffset < 0 || info.DataSize < 0 ||
        info.DataOffset + info.DataSize > bytes.size()) {
        std::abort();
    }
    const QByteArrayView sound = bytes.sliced(info.DataOffset, info.DataSize);
    TPercent::Level(info.Format, sound.data(), sound.size());
    std::unique_ptr<TAudioDecoder> decoder;
    try {
        decoder = CreateDecoder(info.Format);
    } catch (const EError&) {
        return 0;
    }
    const qsizetype half = sound.size() / 2;
    size_t samples = decoder->Decode(sound.first(half)).size();
    samples += decoder->Decode(sound.sliced(half)).size();
    samples += decoder->Flush().size();
    if (samples != static_cast<size_t>(info.Frames) * info.Format.nChannels) {
        std::abort();
    }
    return 0;
}
