#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include "audio/codecs/WaveFormat.h"

// Conversion of a buffer from one wave format to PCM, in the manner of the system's conversion
// streams: a format is suggested for the target, a stream opened, the buffer converted as one
// complete piece (whole blocks only). Each step fails with its own error text.
namespace audioconvert {

// The PCM record for converting `source` to `bitsPerSample` bits at the source's rate and
// channel count. EError "Невозможно преобразование форматов" when the codec layer has no such
// conversion: the G.711 and GSM 6.10 codecs, like the system's, give 16-bit PCM only.
TWaveFormat SuggestPcm(const TWaveFormat& source, quint16 bitsPerSample);

// The bytes of `source` converted to the PCM format `target` (from SuggestPcm). EError "Не
// удаётся открыть поток преобразования данных" when no stream can be made between the two (a
// record whose fields do not fit its tag), "Ошибка во время преобразования данных" when the
// bytes are missing.
QByteArray ConvertToPcm(const TWaveFormat& source, const char* data, qint64 byteCount,
                        const TWaveFormat& target);

}  // namespace audioconvert
