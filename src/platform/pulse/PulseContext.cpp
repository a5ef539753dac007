/*
 * Turns the asynchronous PulseAudio client interface into blocking calls. A threaded main loop
 * runs the callbacks on its own thread; the calling thread issues a request under the loop's lock
 * and sleeps in Wait until a callback calls Signal. The constructor connects this way with a time
 * limit, Sources and Sinks collect device lists this way, and Release takes the connection down.
 * Failures become EError with advice for the user where the error code is a known one.
 */
#include "platform/pulse/PulseContext.h"

#include <algorithm>

#include "core/Error.h"

namespace pulse {
namespace {

// What the common failures mean to the person at the desk, and what to check.
struct TErrorAdvice {
    int Error;
    const char* Text;
};

constexpr TErrorAdvice ErrorAdvice[] = {
    {PA_ERR_CONNECTIONREFUSED,
     "звуковий сервер не приймає з'єднання; перевірте, чи запущено звуковий сервер "
     "PulseAudio або PipeWire"},
    {PA_ERR_CONNECTIONTERMINATED,
     "з'єднання зі звуковим сервером обірвалося; перевірте, чи звуковий сервер працює"},
    {PA_ERR_TIMEOUT, "звуковий сервер не відповідає; перевірте, чи звуковий сервер працює"},
    {PA_ERR_INVALIDSERVER,
     "звуковий сервер вказано неправильно; перевірте адресу сервера (PULSE_SERVER)"},
    {PA_ERR_ACCESS,
     "звуковий сервер відмовив у доступі; перевірте, чи програма працює від імені користувача "
     "цього сервера"},
    {PA_ERR_NOENTITY,
     "звуковий пристрій не знайдено; перевірте, чи підключено вхід (мікрофон, лінійний вхід)"},
    {PA_ERR_KILLED,
     "звуковий пристрій зник; перевірте, чи підключено вхід (мікрофон, лінійний вхід)"},
    {PA_ERR_BUSY, "звуковий пристрій зайнятий; закрийте інші програми, що ним користуються"},
};

}  // namespace

QString ErrorText(int error) {
    const QString serverText = QString::fromUtf8(pa_strerror(error));
    for (const TErrorAdvice& advice : ErrorAdvice) {
        // A known code gives the advice with the server's own text in brackets; any other code
        // falls through to the server's text alone.
        if (advice.Error == error) {
            return QStringLiteral("%1 (%2)").arg(QString::fromUtf8(advice.Text), serverText);
        }
    }
    return serverText;
}

// This does not return, so callers rely on it to stop: Await, for one, goes on to use the
// operation it has just tested for null.
void Fail(const QString& what, int error) {
    throw EError(QStringLiteral("%1: %2").arg(what, ErrorText(error)));
}

}  // namespace pulse

namespace {

const QString ConnectFailed = QStringLiteral("Не вдалося з'єднатися зі звуковим сервером");
constexpr pa_usec_t ConnectTimeoutUs = 5 * PA_USEC_PER_SEC;

// The list callbacks of the server, collecting into a vector and waking the waiting thread.
struct TDeviceQuery {
    // The C callbacks receive only one user pointer, so the context to signal travels together
    // with the result list.
    TPulseContext* Context;
    std::vector<TPulseDevice> Devices;
};

void OnSourceInfo(pa_context*, const pa_source_info* info, int eol, void* userdata) {
    auto* query = static_cast<TDeviceQuery*>(userdata);
    // The server calls this once per source and then once more with eol set, positive at the end
    // of the list and negative on failure. That last call carries no device and only wakes the
    // waiting thread.
    if (eol != 0 || !info) {
        query->Context->Signal();
        return;
    }
    // The strings are copied because info is valid only during the callback. A source with a valid
    // monitor_of_sink records what that sink plays, and the flag marks it as such.
    query->Devices.push_back({info->index, QString::fromUtf8(info->name),
                              QString::fromUtf8(info->description ? info->description : ""),
                              info->monitor_of_sink != PA_INVALID_INDEX, info->sample_spec.channels,
                              static_cast<int>(info->sample_spec.rate)});
}

void OnSinkInfo(pa_context*, const pa_sink_info* info, int eol, void* userdata) {
    auto* query = static_cast<TDeviceQuery*>(userdata);
    if (eol != 0 || !info) {
        query->Context->Signal();
        return;
    }
    // The monitor flag is fixed to false, since only sources can be monitors.
    query->Devices.push_back({info->index, QString::fromUtf8(info->name),
                              QString::fromUtf8(info->description ? info->description : ""), false,
                              info->sample_spec.channels,
                              static_cast<int>(info->sample_spec.rate)});
}

void SortByIndex(std::vector<TPulseDevice>& devices) {
    std::sort(devices.begin(), devices.end(),
              [](const TPulseDevice& a, const TPulseDevice& b) { return a.Index < b.Index; });
}

}  // namespace

TPulseContext::TPulseContext(const QString& clientName) {
    // A constructor that throws does not run the destructor, so each failing step below frees what
    // was acquired before it.
    FLoop = pa_threaded_mainloop_new();
    if (!FLoop) {
        throw EError(ConnectFailed);
    }
    FContext = pa_context_new(pa_threaded_mainloop_get_api(FLoop), clientName.toUtf8().constData());
    if (!FContext) {
        pa_threaded_mainloop_free(FLoop);
        throw EError(ConnectFailed);
    }
    pa_context_set_state_callback(FContext, &TPulseContext::OnStateChanged, this);
    // No autospawn: the program uses the desktop's server or reports that there is none.
    if (pa_context_connect(FContext, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        // The error code is read first because it belongs to the context released on the next
        // line.
        const int error = pa_context_errno(FContext);
        pa_context_unref(FContext);
        pa_threaded_mainloop_free(FLoop);
        pulse::Fail(ConnectFailed, error);
    }
    // Until this call no second thread exists, so the setup above needs no lock. If the start
    // fails there is also no thread to stop, and freeing the two objects is enough.
    if (pa_threaded_mainloop_start(FLoop) < 0) {
        pa_context_unref(FContext);
        pa_threaded_mainloop_free(FLoop);
        throw EError(ConnectFailed);
    }
    pa_context_state_t state;
    {
        TLock lock(*this);
        // A server that takes the connection but never answers (stopped, hung) must not hang
        // the program: after ConnectTimeoutUs the attempt counts as failed.
        pa_time_event* timeout = pa_context_rttime_new(
            FContext, pa_rtclock_now() + ConnectTimeoutUs, &TPulseContext::OnConnectTimeout, this);
        // A wake-up does not say what happened, so the state is read again each time. It is tested
        // before the timeout flag, so a connection that became ready just as the time ran out
        // still counts.
        while ((state = pa_context_get_state(FContext)) != PA_CONTEXT_READY &&
               PA_CONTEXT_IS_GOOD(state) && !FConnectTimedOut) {
            Wait();
        }
        // The timer is freed while the lock is held, so it cannot fire later. It may be null when
        // it could not be created.
        if (timeout) {
            pa_threaded_mainloop_get_api(FLoop)->time_free(timeout);
        }
    }
    if (state != PA_CONTEXT_READY) {
        // The code is picked before Release, which clears the context that LastError reads.
        const int error = FConnectTimedOut ? PA_ERR_TIMEOUT : LastError();
        Release();
        pulse::Fail(ConnectFailed, error);
    }
}

TPulseContext::~TPulseContext() {
    Release();
}

void TPulseContext::Release() {
    // The null loop marks a finished release, so a second call does nothing.
    if (!FLoop) {
        return;
    }
    pa_threaded_mainloop_lock(FLoop);
    // The callback is detached before disconnecting; otherwise this deliberate disconnect would be
    // reported as a lost connection.
    pa_context_set_state_callback(FContext, nullptr, nullptr);
    pa_context_disconnect(FContext);
    pa_context_unref(FContext);
    // Stopping waits for the loop thread to finish, and that thread may need the lock, so the lock
    // must be given up first. For the same reason Release must not run on the loop thread.
    pa_threaded_mainloop_unlock(FLoop);
    pa_threaded_mainloop_stop(FLoop);
    pa_threaded_mainloop_free(FLoop);
    FLoop = nullptr;
    FContext = nullptr;
}

// The caller must hold the loop's lock. It is given up during the sleep and held again on return,
// and the caller has to test its condition again.
void TPulseContext::Wait() {
    pa_threaded_mainloop_wait(FLoop);
}

void TPulseContext::Signal() {
    pa_threaded_mainloop_signal(FLoop, 0);
}

// The caller holds the lock and must have given the stream a state callback that calls Signal, or
// a change of state would not wake this loop. An outcome other than ready, such as a failed
// stream, gives false.
bool TPulseContext::AwaitReady(pa_stream* stream) {
    pa_stream_state_t state;
    while ((state = pa_stream_get_state(stream)) == PA_STREAM_CREATING) {
        Wait();
    }
    return state == PA_STREAM_READY;
}

void TPulseContext::Await(pa_operation* operation) {
    // A null operation means the request was not even issued, so there is nothing to wait for.
    if (!operation) {
        pulse::Fail(QStringLiteral("Помилка звукового сервера"), LastError());
    }
    // Wakes this thread when the operation ends, whether or not it has a callback of its own.
    pa_operation_set_state_callback(
        operation, [](pa_operation*, void* self) { static_cast<TPulseContext*>(self)->Signal(); },
        this);
    // The second test ends the wait when the connection breaks. Await owns the operation and drops
    // the reference afterwards, so callers can pass the result of a request directly.
    while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING &&
           PA_CONTEXT_IS_GOOD(pa_context_get_state(FContext))) {
        Wait();
    }
    pa_operation_unref(operation);
}

int TPulseContext::LastError() const {
    return pa_context_errno(FContext);
}

std::vector<TPulseDevice> TPulseContext::Sources() {
    TDeviceQuery query{this, {}};
    TLock lock(*this);
    // The callback writes into a local variable, which works because Await keeps this function
    // from returning while the request is running.
    Await(pa_context_get_source_info_list(FContext, &OnSourceInfo, &query));
    SortByIndex(query.Devices);
    // Devices is a member of a local object, so without the explicit move the vector would be
    // copied.
    return std::move(query.Devices);
}

std::vector<TPulseDevice> TPulseContext::Sinks() {
    TDeviceQuery query{this, {}};
    TLock lock(*this);
    Await(pa_context_get_sink_info_list(FContext, &OnSinkInfo, &query));
    SortByIndex(query.Devices);
    return std::move(query.Devices);
}

void TPulseContext::OnConnectTimeout(pa_mainloop_api*, pa_time_event*, const struct timeval*,
                                     void* self) {
    auto* me = static_cast<TPulseContext*>(self);
    // The flag is set on the loop thread, which holds the lock while it runs callbacks; the
    // constructor reads it under the same lock.
    me->FConnectTimedOut = true;
    me->Signal();
}

void TPulseContext::SetOnLost(std::function<void()> lost) {
    FOnLost = std::move(lost);
}

void TPulseContext::OnStateChanged(pa_context* context, void* self) {
    auto* me = static_cast<TPulseContext*>(self);
    // Each change of state wakes the waiting thread, whether it is in the constructor or in Await.
    me->Signal();
    // The callback is set only once the connection was ready, so a failed connect is not a loss.
    if (me->FOnLost && !PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) {
        // This runs on the loop thread with the lock held, so the handler must not destroy this
        // object or wait for the server; it should hand the news to another thread.
        me->FOnLost();
    }
}
