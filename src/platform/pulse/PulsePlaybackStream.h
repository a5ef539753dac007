#pragma once

#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <functional>
#include <vector>

#include "platform/pulse/PulseContext.h"

// A playback stream of interleaved signed 16-bit PCM in native byte order to one sink of the
// server. The stream pulls its sound from a filler in small pieces (about FragmentMs each) and,
// when the filler has no more, plays out what it holds and reports that it is drained.
class TPulsePlaybackStream {
public:
    static constexpr int FragmentMs = 20;

    // Called on the main loop's thread, with the lock held: writes up to `bytes` bytes (whole
    // frames) and returns how many it wrote; fewer than asked means the sound has ended.
    using Filler = std::function<std::size_t(char* data, std::size_t bytes)>;
    // Called on the main loop's thread, with the lock held, once the last sound is played.
    using DrainedHandler = std::function<void()>;
    // Called on the main loop's thread, with the lock held, when the stream breaks.
    using FailureHandler = std::function<void(const QString& message)>;

    // Connects to `sink` (empty: the server's default sink) and waits until the stream runs; it
    // starts playing at once. Errors carry the server's own message. Take no lock to call.
    // `volume` as for SetVolume (empty: as recorded).
    TPulsePlaybackStream(TPulseContext& context, const QString& sink, int rate, int channels,
                         const std::vector<double>& volume, Filler fill, DrainedHandler onDrained,
                         FailureHandler onFailure);
    ~TPulsePlaybackStream();
    TPulsePlaybackStream(const TPulsePlaybackStream&) = delete;
    TPulsePlaybackStream& operator=(const TPulsePlaybackStream&) = delete;

    // Sets the stream's volume per channel, each 0 (silent) to 1 (as recorded), on a linear
    // scale. Take no lock to call.
    void SetVolume(const std::vector<double>& channels);
    // The sound played so far, in microseconds of the stream, by the server's clock. Take no
    // lock to call.
    qint64 PlayedUs();

private:
    static void OnState(pa_stream* stream, void* self);
    static void OnWrite(pa_stream* stream, std::size_t bytes, void* self);
    static void OnDrained(pa_stream* stream, int success, void* self);
    void Detach();

    TPulseContext& FContext;
    pa_stream* FStream = nullptr;
    Filler FFill;
    DrainedHandler FOnDrained;
    FailureHandler FOnFailure;
    bool FReady = false;
    bool FFailed = false;
    bool FEnded = false;  // the filler has no more sound; the stream is draining
};
