// IMA ADPCM encoding and decoding of half a second of sound, and the level of one capture
// buffer (nAvgBytesPerSec / 2 bytes, at least 4000). The counter "realtime" is seconds of sound
// handled per second of CPU time, that is how many times faster than real time ("1k/s": a
// thousand times).

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "audio/codecs/AudioCodec.h"
#include "audio/codecs/Codecs.h"
#include "audio/codecs/Percent.h"

namespace {

// A tone with some noise, so that every step size is used.
std::vector<qint16> Sound(const TWaveFormat& format, double seconds) {
    const int frames = static_cast<int>(format.nSamplesPerSec * seconds);
    std::vector<qint16> samples;
    quint32 noise = 1;
    for (int f = 0; f < frames; ++f) {
        noise = noise * 1664525u + 1013904223u;
        const double tone =
            12000 * std::sin(2 * std::numbers::pi * 440 * f / format.nSamplesPerSec);
        const double hiss = static_cast<int>(noise >> 20) - 2048;
        for (int c = 0; c < format.nChannels; ++c) {
            samples.push_back(static_cast<qint16>(tone + hiss));
        }
    }
    return samples;
}

void SetRealTime(benchmark::State& state, double secondsPerIteration) {
    state.counters["realtime"] = benchmark::Counter(
        secondsPerIteration * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ImaAdpcmEncode(benchmark::State& state) {
    const TWaveFormat format = imaadpcm::Format(static_cast<quint32>(state.range(0)), 1);
    const std::vector<qint16> samples = Sound(format, 0.5);
    auto encoder = CreateEncoder(format);
    for (auto _ : state) {
        benchmark::DoNotOptimize(encoder->Encode(samples));
    }
    SetRealTime(state, 0.5);
}

void BM_ImaAdpcmDecode(benchmark::State& state) {
    const TWaveFormat format = imaadpcm::Format(static_cast<quint32>(state.range(0)), 1);
    auto encoder = CreateEncoder(format);
    QByteArray bytes = encoder->Encode(Sound(format, 0.5));
    bytes += encoder->Flush();
    auto decoder = CreateDecoder(format);
    for (auto _ : state) {
        benchmark::DoNotOptimize(decoder->Decode(bytes));
        decoder->Flush();
    }
    SetRealTime(state, 0.5);
}

TWaveFormat LevelFormat(int which) {
    switch (which) {
        case 0:
            return TWaveFormat::Pcm(8000, 1, 8);
        case 1:
            return TWaveFormat::Pcm(22050, 1, 16);
        case 2:
            return imaadpcm::Format(8000, 1);
        case 3:
            return imaadpcm::Format(44100, 1);
        case 4:
            return gsm610::Format(8000);
        default: {
            TWaveFormat alaw = TWaveFormat::Pcm(8000, 1, 8);
            alaw.wFormatTag = wavetag::ALaw;
            return alaw;
        }
    }
}

// One capture buffer as the recorder delivers it: nAvgBytesPerSec / 2 bytes, at least 4000.
void BM_Level(benchmark::State& state) {
    const TWaveFormat format = LevelFormat(static_cast<int>(state.range(0)));
    auto encoder = CreateEncoder(format);
    QByteArray bytes = encoder->Encode(Sound(format, 4));
    bytes = bytes.left(std::max<qsizetype>(format.nAvgBytesPerSec / 2, 4000));
    for (auto _ : state) {
        benchmark::DoNotOptimize(TPercent::Level(format, bytes.constData(), bytes.size()));
    }
    state.SetLabel(QStringLiteral("0x%1 %2 Hz %3 bytes")
                       .arg(format.wFormatTag, 0, 16)
                       .arg(format.nSamplesPerSec)
                       .arg(bytes.size())
                       .toStdString());
    SetRealTime(state, double(bytes.size()) / format.nAvgBytesPerSec);
}

}  // namespace

BENCHMARK(BM_ImaAdpcmEncode)->Arg(8000)->Arg(22050)->Arg(44100);
BENCHMARK(BM_ImaAdpcmDecode)->Arg(8000)->Arg(22050)->Arg(44100);
BENCHMARK(BM_Level)->DenseRange(0, 5);
BENCHMARK_MAIN();
