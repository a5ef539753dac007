#pragma once

#include <QString>
#include <cstddef>
#include <functional>

#include "platform/pulse/PulseContext.h"

// A record stream of interleaved signed 16-bit PCM in native byte order from one source of the
// server, delivered in small fragments (about FragmentMs) as the server sends them.
class TPulseRecordStream {
public:
    static constexpr int FragmentMs = 20;

    // Called on the main loop's thread, with the lock held, for every piece of sound.
    using DataHandler = std::function<void(const char* data, std::size_t bytes)>;
    // Called on the main loop's thread, with the lock held, when the stream breaks (the server
    // went away or the source was removed); no data follows.
    using FailureHandler = std::function<void(const QString& message)>;

    // Connects to the source named `source` and waits until the stream runs. A missing source
    // or a refused format raises an error with the server's own message. Take no lock to call.
    TPulseRecordStream(TPulseContext& context, const QString& source, int rate, int channels,
                       DataHandler onData, FailureHandler onFailure);
    // Disconnects (as Disconnect). Take no lock to call.
    ~TPulseRecordStream();
    TPulseRecordStream(const TPulseRecordStream&) = delete;
    TPulseRecordStream& operator=(const TPulseRecordStream&) = delete;

    // Ends the stream: once it returns, no handler runs any more. Take no lock to call.
    void Disconnect();

private:
    static void OnState(pa_stream* stream, void* self);
    static void OnRead(pa_stream* stream, std::size_t bytes, void* self);
    void Detach();

    TPulseContext& FContext;
    pa_stream* FStream = nullptr;
    DataHandler FOnData;
    FailureHandler FOnFailure;
    bool FReady = false;
    bool FFailed = false;
};
