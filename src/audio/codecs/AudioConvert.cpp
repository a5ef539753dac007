/*
 * Turns one buffer of encoded audio into PCM bytes. SuggestPcm builds the target record, then
 * ConvertToPcm pairs a decoder for the source with an encoder for the target and hands the 16-bit
 * samples from one to the other. Both live for a single call, so nothing carries over between
 * buffers.
 */
#include "audio/codecs/AudioConvert.h"

#include "audio/codecs/AudioCodec.h"
#include "core/Error.h"

namespace {

// The PCM depths each decoding driver converts to.
bool ConvertsTo(quint16 sourceTag, quint16 bitsPerSample) {
    switch (sourceTag) {
        case wavetag::Pcm:
        case wavetag::ImaAdpcm:
            return bitsPerSample == 8 || bitsPerSample == 16;
        case wavetag::ALaw:
        case wavetag::MuLaw:
        case wavetag::Gsm610:
            return bitsPerSample == 16;
        default:
            return false;
    }
}

struct TConversionStream {
    std::unique_ptr<TAudioDecoder> Decoder;
    std::unique_ptr<TAudioEncoder> Encoder;
};

TConversionStream OpenStream(const TWaveFormat& source, const TWaveFormat& target) {
    try {
        // The braces evaluate left to right, so a bad source fails before the target is tried.
        return {CreateDecoder(source), CreateEncoder(target)};
    } catch (const EError&) {
        throw EError(QStringLiteral("Не удаётся открыть поток преобразования данных"));
    }
}

}  // namespace

namespace audioconvert {

TWaveFormat SuggestPcm(const TWaveFormat& source, quint16 bitsPerSample) {
    if (!ConvertsTo(source.wFormatTag, bitsPerSample) || source.nChannels == 0 ||
        source.nSamplesPerSec == 0) {
        throw EError(QStringLiteral("Невозможно преобразование форматов"));
    }
    return TWaveFormat::Pcm(source.nSamplesPerSec, source.nChannels, bitsPerSample);
}

QByteArray ConvertToPcm(const TWaveFormat& source, const char* data, qint64 byteCount,
                        const TWaveFormat& target) {
    TConversionStream stream = OpenStream(source, target);
    if (!data && byteCount > 0) {
        throw EError(QStringLiteral("Ошибка во время преобразования данных"));
    }
    // Null data with a zero count gives an empty result, but only after both formats were
    // accepted.
    if (byteCount <= 0) {
        return {};
    }
    // The decoder is not flushed, so bytes after the last whole block are dropped: 100 bytes of
    // GSM 6.10 give one 65-byte block, 320 samples.
    const std::vector<qint16> samples =
        stream.Decoder->Decode(QByteArrayView(data, static_cast<qsizetype>(byteCount)));
    // PCM blocks are single frames: nothing is left over for a flush.
    return stream.Encoder->Encode(samples);
}

}  // namespace audioconvert
