#pragma once

#include <QtGlobal>
#include <cmath>
#include <numbers>
#include <vector>

namespace testsignal {

// Interleaved frames of a sine per channel (channel c at frequency * (c + 1)), amplitude in
// 16-bit units.
inline std::vector<qint16> Sine(int frames, int channels, double rate, double frequency,
                                double amplitude) {
    std::vector<qint16> samples;
    samples.reserve(static_cast<size_t>(frames) * channels);
    for (int f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) {
            const double phase = 2 * std::numbers::pi * frequency * (c + 1) * f / rate;
            samples.push_back(static_cast<qint16>(std::lround(amplitude * std::sin(phase))));
        }
    }
    return samples;
}

}  // namespace testsignal
