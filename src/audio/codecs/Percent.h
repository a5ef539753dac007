#pragma once

#include <QtGlobal>

#include "audio/codecs/WaveFormat.h"

// The peak level of one captured buffer, for the level indicator.
class TPercent {
public:
    // The peak of the buffer in `format`: 0 for silence, 1 for full scale. 8-bit PCM is read as
    // it is; any other format is converted to 8-bit PCM, or when that fails to 16-bit PCM, and
    // the peak of the result taken. Never throws: a buffer that cannot be converted gives 0.
    static double Level(const TWaveFormat& format, const void* data, qint64 byteCount);

    // max |byte - 128| / 128 over unsigned 8-bit samples.
    static double Peak8(const quint8* bytes, qint64 count);
    // max |sample| / 32768 over signed little-endian 16-bit samples.
    static double Peak16(const char* bytes, qint64 sampleCount);
};
