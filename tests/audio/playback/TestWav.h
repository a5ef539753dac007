/*
 * Builds small WAV files for tests: a signal function is sampled to 16-bit values, encoded into
 * the wanted format, and written behind a header made from that format and the encoded size.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>
#include <cmath>
#include <functional>
#include <span>
#include <vector>

#include "audio/codecs/AudioCodec.h"

// WAV files for the playback tests, written as the segment writer lays them out.
namespace testwav {

inline QByteArray Le32(quint32 value) {
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// The RIFF size leaves out its own 8 bytes: 4 for WAVE and 8 for each of two chunk headers make
// 20. A 16-byte format with 1000 data bytes gives 1036.
inline QByteArray Header(const TWaveFormat& format, quint32 dataBytes) {
    const QByteArray fmt = format.ToBytes();
    return "RIFF" + Le32(20 + static_cast<quint32>(fmt.size()) + dataBytes) + "WAVEfmt " +
           Le32(static_cast<quint32>(fmt.size())) + fmt + "data" + Le32(dataBytes);
}

// `seconds` of sound whose sample at time t (seconds) is signal(t), full scale 1.
inline std::vector<qint16> Samples(int rate, double seconds,
                                   const std::function<double(double)>& signal) {
    std::vector<qint16> samples(static_cast<std::size_t>(std::llround(rate * seconds)));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The signal must stay within -1 to 1, or the value no longer fits 16 bits.
        samples[i] =
            static_cast<qint16>(std::lround(32767 * signal(static_cast<double>(i) / rate)));
    }
    return samples;
}

inline std::function<double(double)> Sine(double frequency, double amplitude = 0.5) {
    return [=](double t) { return amplitude * std::sin(2 * M_PI * frequency * t); };
}

inline QByteArray Encode(const TWaveFormat& format, std::span<const qint16> samples) {
    auto encoder = CreateEncoder(format);
    // Kept as its own statement because the operands of + have no fixed order, and Flush must
    // follow Encode.
    QByteArray bytes = encoder->Encode(samples);
    return bytes + encoder->Flush();
}

inline void Write(const QString& path, const TWaveFormat& format, const QByteArray& data) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw std::runtime_error("cannot write " + path.toStdString());
    }
    file.write(Header(format, static_cast<quint32>(data.size())));
    file.write(data);
}

}  // namespace testwav
