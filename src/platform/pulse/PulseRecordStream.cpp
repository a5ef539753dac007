/*
 * Records from one PulseAudio source and hands each piece of sound to a handler on the loop's
 * thread. The constructor connects and waits until the stream is ready, OnRead then empties the
 * stream's buffer whenever data arrives, and OnState reports a later break once. Disconnect and
 * the destructor both end in Detach, which removes the callbacks under the lock before it lets the
 * stream go.
 */
#include "platform/pulse/PulseRecordStream.h"

#include <vector>

#include "core/Error.h"

namespace {

const QString RecordFailed = QStringLiteral("Не вдалося почати запис");

pa_sample_spec SampleSpec(int rate, int channels) {
    pa_sample_spec sampleSpec;
    sampleSpec.format = PA_SAMPLE_S16NE;
    sampleSpec.rate = static_cast<std::uint32_t>(rate);
    sampleSpec.channels = static_cast<std::uint8_t>(channels);
    return sampleSpec;
}

}  // namespace

TPulseRecordStream::TPulseRecordStream(TPulseContext& context, const QString& source, int rate,
                                       int channels, DataHandler onData, FailureHandler onFailure)
    : FContext(context), FOnData(std::move(onData)), FOnFailure(std::move(onFailure)) {
    const pa_sample_spec sampleSpec = SampleSpec(rate, channels);
    if (!pa_sample_spec_valid(&sampleSpec)) {
        pulse::Fail(RecordFailed, PA_ERR_INVALID);
    }
    // Held until the constructor ends, also when it throws. Detach relies on it and takes no lock
    // of its own.
    TPulseContext::TLock lock(FContext);
    FStream = pa_stream_new(FContext.Context(), "Tavrin recording", &sampleSpec, nullptr);
    if (!FStream) {
        pulse::Fail(RecordFailed, FContext.LastError());
    }
    pa_stream_set_state_callback(FStream, &TPulseRecordStream::OnState, this);
    pa_stream_set_read_callback(FStream, &TPulseRecordStream::OnRead, this);
    // Small fragments: the server sends what it has about every FragmentMs, so a stop loses
    // no more than that and the level follows the sound closely.
    pa_buffer_attr attr;
    attr.maxlength = static_cast<std::uint32_t>(-1);
    // At 16000 Hz mono, 20 ms is 320 frames, so the server is asked for pieces of 640 bytes.
    attr.fragsize = static_cast<std::uint32_t>(pa_usec_to_bytes(FragmentMs * 1000, &sampleSpec));
    attr.tlength = attr.prebuf = attr.minreq = static_cast<std::uint32_t>(-1);
    const QByteArray name = source.toUtf8();
    // With PA_STREAM_DONT_MOVE the server does not shift the recording to another source when this
    // one goes away; the stream breaks instead and OnState reports it.
    const auto flags =
        static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
    if (pa_stream_connect_record(FStream, name.constData(), &attr, flags) < 0) {
        // Kept before Detach, whose libpulse calls could change the last error.
        const int error = FContext.LastError();
        Detach();
        pulse::Fail(RecordFailed, error);
    }
    if (!FContext.AwaitReady(FStream)) {
        const int error = FContext.LastError();
        Detach();
        pulse::Fail(RecordFailed, error);
    }
    FReady = true;
}

TPulseRecordStream::~TPulseRecordStream() {
    Disconnect();
}

void TPulseRecordStream::Disconnect() {
    // Callbacks run with this lock held, so taking it waits for a running one to finish, and
    // Detach then prevents the next. A repeated call, such as the destructor's, finds no stream
    // left.
    TPulseContext::TLock lock(FContext);
    Detach();
}

void TPulseRecordStream::Detach() {
    if (!FStream) {
        return;
    }
    pa_stream_set_state_callback(FStream, nullptr, nullptr);
    pa_stream_set_read_callback(FStream, nullptr, nullptr);
    // A stream that failed or never became ready has nothing to disconnect and is only released.
    if (pa_stream_get_state(FStream) == PA_STREAM_READY) {
        pa_stream_disconnect(FStream);
    }
    pa_stream_unref(FStream);
    FStream = nullptr;
}

void TPulseRecordStream::OnState(pa_stream* stream, void* self) {
    auto* me = static_cast<TPulseRecordStream*>(self);
    const pa_stream_state_t state = pa_stream_get_state(stream);
    // A failure while connecting is the constructor's to report.
    if ((state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) && me->FReady &&
        !me->FFailed) {
        me->FFailed = true;
        if (me->FOnFailure) {
            me->FOnFailure(QStringLiteral("Запис перервано: %1")
                               .arg(pulse::ErrorText(me->FContext.LastError())));
        }
    }
    me->FContext.Signal();
}

void TPulseRecordStream::OnRead(pa_stream* stream, std::size_t, void* self) {
    auto* me = static_cast<TPulseRecordStream*>(self);
    const void* data = nullptr;
    std::size_t bytes = 0;
    // One call may find several pieces waiting, so the loop goes on until the buffer is empty.
    while (pa_stream_readable_size(stream) > 0) {
        // Zero bytes means that nothing was there to read, and then there is nothing to drop
        // either.
        if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0) {
            return;
        }
        if (data) {
            // The data belongs to the stream and is valid only until the drop below, so a handler
            // that needs it longer must copy it.
            me->FOnData(static_cast<const char*>(data), bytes);
        } else {
            // A hole: the server lost sound here. Silence keeps the recording's timing.
            const std::vector<char> silence(bytes, 0);
            me->FOnData(silence.data(), bytes);
        }
        // Needed after a hole as well as after data: without it the next peek would return the
        // same piece again.
        pa_stream_drop(stream);
    }
}
