#include "audio/codecs/Percent.h"

#include <QtEndian>
#include <cstdlib>

#include "audio/codecs/AudioConvert.h"
#include "core/Error.h"

namespace {

// One conversion stream per buffer, opened and closed here: the level of the buffer converted
// to PCM of `bits` bits.
double ConvertedPeak(const TWaveFormat& format, const char* data, qint64 byteCount, quint16 bits) {
    const TWaveFormat target = audioconvert::SuggestPcm(format, bits);
    const QByteArray pcm = audioconvert::ConvertToPcm(format, data, byteCount, target);
    if (bits == 8) {
        return TPercent::Peak8(reinterpret_cast<const quint8*>(pcm.constData()), pcm.size());
    }
    return TPercent::Peak16(pcm.constData(), pcm.size() / 2);
}

}  // namespace

double TPercent::Level(const TWaveFormat& format, const void* data, qint64 byteCount) {
    const auto* bytes = static_cast<const char*>(data);
    if (format.wFormatTag == wavetag::Pcm && format.wBitsPerSample == 8) {
        return bytes ? Peak8(reinterpret_cast<const quint8*>(bytes), byteCount) : 0.0;
    }
    for (const quint16 bits : {quint16(8), quint16(16)}) {
        try {
            return ConvertedPeak(format, bytes, byteCount, bits);
        } catch (...) {
            // The next target is tried; after the last one the level is 0.
        }
    }
    return 0.0;
}

double TPercent::Peak8(const quint8* bytes, qint64 count) {
    int peak = 0;
    for (qint64 i = 0; i < count; ++i) {
        peak = std::max(peak, std::abs(bytes[i] - 128));
    }
    return peak / 128.0;
}

double TPercent::Peak16(const char* bytes, qint64 sampleCount) {
    int peak = 0;
    for (qint64 i = 0; i < sampleCount; ++i) {
        peak = std::max(peak, std::abs(int(qFromLittleEndian<qint16>(bytes + 2 * i))));
    }
    return peak / 32768.0;
}
