#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <vector>

#include "audio/codecs/AudioCodec.h"

// Measurements of captured or played sound for the tests: decoding through the codec layer,
// the frequency from zero crossings, the peak level.
namespace soundmeasure {

inline std::vector<qint16> Decode(const TWaveFormat& format, const QByteArray& bytes) {
    std::unique_ptr<TAudioDecoder> decoder = CreateDecoder(format);
    std::vector<qint16> samples = decoder->Decode(bytes);
    const std::vector<qint16> rest = decoder->Flush();
    samples.insert(samples.end(), rest.begin(), rest.end());
    return samples;
}

// Crossings of zero with a hysteresis of `threshold`, so that noise near zero (a codec's
// quantisation) does not count.
inline int ZeroCrossings(std::span<const qint16> samples, int threshold = 1000) {
    int crossings = 0;
    int side = 0;
    for (const qint16 sample : samples) {
        const int now = sample > threshold ? 1 : sample < -threshold ? -1 : 0;
        if (now != 0 && now != side) {
            if (side != 0) {
                ++crossings;
            }
            side = now;
        }
    }
    return crossings;
}

inline double Frequency(std::span<const qint16> samples, int rate) {
    if (samples.empty()) {
        return 0;
    }
    return ZeroCrossings(samples) / 2.0 * rate / static_cast<double>(samples.size());
}

inline double Peak(std::span<const qint16> samples) {
    int peak = 0;
    for (const qint16 sample : samples) {
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    return peak / 32768.0;
}

// The index of the first sample louder than `threshold`, or -1.
inline qsizetype FirstLoud(std::span<const qint16> samples, int threshold = 2000) {
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(static_cast<int>(samples[i])) > threshold) {
            return static_cast<qsizetype>(i);
        }
    }
    return -1;
}

inline qsizetype LastLoud(std::span<const qint16> samples, int threshold = 2000) {
    for (std::size_t i = samples.size(); i > 0; --i) {
        if (std::abs(static_cast<int>(samples[i - 1])) > threshold) {
            return static_cast<qsizetype>(i - 1);
        }
    }
    return -1;
}

// The sound of `samples` without the runs of near silence of at least `gapSamples` that lie in
// it: a player that falls behind on a busy machine leaves such gaps, which the server fills
// with silence. Each piece is measured on its own, so that a gap neither lengthens the sound
// nor lowers its frequency.
struct TPieces {
    std::vector<std::span<const qint16>> Sound;
    qsizetype SoundSamples = 0;
    qsizetype GapSamples = 0;

    double Frequency(int rate) const {
        int crossings = 0;
        for (const std::span<const qint16> piece : Sound) {
            crossings += ZeroCrossings(piece);
        }
        return SoundSamples == 0 ? 0 : crossings / 2.0 * rate / static_cast<double>(SoundSamples);
    }

    // The peak level, leaving out `edge` samples on either side of each gap, where a coder
    // overshoots on the sudden silence.
    double PeakBesideGaps(std::size_t edge) const {
        double peak = 0;
        for (std::size_t i = 0; i < Sound.size(); ++i) {
            const std::size_t from = i > 0 ? edge : 0;
            const std::size_t to = i + 1 < Sound.size() ? Sound[i].size() - edge : Sound[i].size();
            if (from < to) {
                peak = std::max(peak, Peak(Sound[i].subspan(from, to - from)));
            }
        }
        return peak;
    }
};

inline TPieces WithoutGaps(std::span<const qint16> samples, qsizetype gapSamples,
                           int threshold = 1500) {
    TPieces pieces;
    std::size_t pieceStart = 0;
    std::size_t quietStart = 0;
    qsizetype quiet = 0;
    const auto endPiece = [&](std::size_t end) {
        if (end > pieceStart) {
            pieces.Sound.push_back(samples.subspan(pieceStart, end - pieceStart));
            pieces.SoundSamples += static_cast<qsizetype>(end - pieceStart);
        }
    };
    for (std::size_t i = 0; i <= samples.size(); ++i) {
        const bool loud =
            i == samples.size() || std::abs(static_cast<int>(samples[i])) >= threshold;
        if (!loud) {
            if (quiet++ == 0) {
                quietStart = i;
            }
            continue;
        }
        if (quiet >= gapSamples) {
            endPiece(quietStart);
            pieces.GapSamples += quiet;
            pieceStart = i;
        }
        quiet = 0;
    }
    endPiece(samples.size());
    return pieces;
}

}  // namespace soundmeasure
