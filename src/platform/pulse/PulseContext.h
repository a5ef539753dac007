#pragma once

#include <pulse/pulseaudio.h>

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

// One source or sink of the sound server, as the server lists it.
struct TPulseDevice {
    std::uint32_t Index = 0;  // the server's index
    QString Name;             // the server's name, used to connect a stream
    QString Description;      // what a person reads: "Microphone", "Monitor of Output"
    bool Monitor = false;     // a sink's monitor (only sources)
    int Channels = 0;
    int Rate = 0;
};

namespace pulse {

// The text of a libpulse error code for the user: for the common failures, what happened and
// what to check in Ukrainian, with the server's own words in brackets after it; otherwise the
// server's own words.
QString ErrorText(int error);

// The error "what: <the server's text for error>".
[[noreturn]] void Fail(const QString& what, int error);

}  // namespace pulse

// A connection to the sound server with its own threaded main loop. The server's callbacks run on
// the loop's thread with the loop's lock held; every other use of the connection or of its
// streams holds the lock too (TPulseContext::TLock).
class TPulseContext {
public:
    // Connects to the server named by the environment (PULSE_SERVER) or the default one, and
    // waits until the connection is ready. A missing server raises an error with the server's
    // own message.
    explicit TPulseContext(const QString& clientName);
    ~TPulseContext();
    TPulseContext(const TPulseContext&) = delete;
    TPulseContext& operator=(const TPulseContext&) = delete;

    // Holds the main loop's lock for its lifetime. Not to be taken inside a server callback,
    // which already runs with the lock held.
    class TLock {
    public:
        explicit TLock(TPulseContext& context) : FLoop(context.FLoop) {
            pa_threaded_mainloop_lock(FLoop);
        }
        ~TLock() { pa_threaded_mainloop_unlock(FLoop); }
        TLock(const TLock&) = delete;
        TLock& operator=(const TLock&) = delete;

    private:
        pa_threaded_mainloop* FLoop;
    };

    pa_context* Context() const { return FContext; }

    // With the lock held: sleeps until a callback calls Signal.
    void Wait();
    // From a callback: wakes the thread in Wait.
    void Signal();
    // With the lock held: waits until the operation is done, then releases it.
    void Await(pa_operation* operation);
    // With the lock held: waits while the stream connects (its state callback signals); true
    // when it is ready, false when it failed.
    bool AwaitReady(pa_stream* stream);
    // The last error of the connection, as a libpulse error code.
    int LastError() const;

    // With the lock held: `lost` runs when the ready connection fails or the server ends it (the
    // server stopped, crashed or was restarted), on the loop's thread with the lock held; not when
    // this object disconnects. Empty: nobody is told.
    void SetOnLost(std::function<void()> lost);

    // The server's sources and sinks in the order of their indexes. Take no lock to call them.
    std::vector<TPulseDevice> Sources();
    std::vector<TPulseDevice> Sinks();

private:
    void Release();
    static void OnStateChanged(pa_context* context, void* self);
    static void OnConnectTimeout(pa_mainloop_api*, pa_time_event*, const struct timeval*,
                                 void* self);

    pa_threaded_mainloop* FLoop = nullptr;
    pa_context* FContext = nullptr;
    bool FConnectTimedOut = false;
    std::function<void()> FOnLost;
};
