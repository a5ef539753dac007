/*
 * Plays sound through one PulseAudio stream that pulls its data. The constructor installs the
 * callbacks, connects and sleeps until the server accepts the stream. From then on the loop's
 * thread calls OnWrite, which asks the filler; a short answer switches the stream to draining, and
 * OnDrained passes the end on. The public methods take the context's lock themselves while the
 * callbacks already run under it, so the stream pointer and the three state flags change only with
 * the lock held.
 */
#include "platform/pulse/PulsePlaybackStream.h"

#include <algorithm>

#include "core/Error.h"

namespace {

const QString PlaybackFailed = QStringLiteral("Не вдалося почати відтворення");

// Linear levels per channel (the last one repeated for the rest) as the server's volume.
pa_cvolume Volume(const std::vector<double>& levels, int channels) {
    pa_cvolume volume;
    pa_cvolume_init(&volume);
    volume.channels = static_cast<std::uint8_t>(channels);
    for (int c = 0; c < channels; ++c) {
        // Levels {0.2, 0.8} on three channels give 0.2, 0.8, 0.8. The empty case has to be sorted
        // out first, because size() - 1 would wrap around to a huge index.
        const double level =
            levels.empty()
                ? 1.0
                : levels[std::min<std::size_t>(static_cast<std::size_t>(c), levels.size() - 1)];
        // The server's volume scale is cubic: a linear 0.125 becomes half of PA_VOLUME_NORM. The
        // clamp rules out amplification above the recorded level.
        volume.values[c] = pa_sw_volume_from_linear(std::clamp(level, 0.0, 1.0));
    }
    return volume;
}

}  // namespace

TPulsePlaybackStream::TPulsePlaybackStream(TPulseContext& context, const QString& sink, int rate,
                                           int channels, const std::vector<double>& volume,
                                           Filler fill, DrainedHandler onDrained,
                                           FailureHandler onFailure)
    : FContext(context),
      FFill(std::move(fill)),
      FOnDrained(std::move(onDrained)),
      FOnFailure(std::move(onFailure)) {
    pa_sample_spec sampleSpec;
    sampleSpec.format = PA_SAMPLE_S16NE;
    sampleSpec.rate = static_cast<std::uint32_t>(rate);
    sampleSpec.channels = static_cast<std::uint8_t>(channels);
    if (!pa_sample_spec_valid(&sampleSpec)) {
        pulse::Fail(PlaybackFailed, PA_ERR_INVALID);
    }
    TPulseContext::TLock lock(FContext);
    FStream = pa_stream_new(FContext.Context(), "Tavrin playback", &sampleSpec, nullptr);
    if (!FStream) {
        pulse::Fail(PlaybackFailed, FContext.LastError());
    }
    // Set before connecting, because state changes arrive while AwaitReady sleeps with the lock
    // given up. The filler may also be asked for sound before the constructor has returned.
    pa_stream_set_state_callback(FStream, &TPulsePlaybackStream::OnState, this);
    pa_stream_set_write_callback(FStream, &TPulsePlaybackStream::OnWrite, this);
    // A few fragments of latency: a pause or a stop is heard at once, and the position the
    // server reports is close to what is heard.
    const auto fragment =
        static_cast<std::uint32_t>(pa_usec_to_bytes(FragmentMs * 1000, &sampleSpec));
    pa_buffer_attr attr;
    attr.maxlength = static_cast<std::uint32_t>(-1);
    // At 48000 Hz stereo a fragment is 960 frames, 3840 bytes, so the server aims to hold 15360
    // bytes, or 80 ms. Fields set to -1 are left to the server's choice.
    attr.tlength = 4 * fragment;
    attr.minreq = fragment;
    attr.prebuf = static_cast<std::uint32_t>(-1);
    attr.fragsize = static_cast<std::uint32_t>(-1);
    const QByteArray name = sink.toUtf8();
    const auto flags = static_cast<pa_stream_flags_t>(
        PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE);
    const pa_cvolume initial = Volume(volume, channels);
    if (pa_stream_connect_playback(FStream, sink.isEmpty() ? nullptr : name.constData(), &attr,
                                   flags, &initial, nullptr) < 0) {
        // Read before Detach, whose own libpulse calls could replace the error. Detach is called
        // here by hand because no destructor runs for an object whose constructor throws.
        const int error = FContext.LastError();
        Detach();
        pulse::Fail(PlaybackFailed, error);
    }
    if (!FContext.AwaitReady(FStream)) {
        const int error = FContext.LastError();
        Detach();
        pulse::Fail(PlaybackFailed, error);
    }
    FReady = true;
}

TPulsePlaybackStream::~TPulsePlaybackStream() {
    TPulseContext::TLock lock(FContext);
    Detach();
}

// Needs the lock held. A second call finds no stream and does nothing.
void TPulsePlaybackStream::Detach() {
    if (!FStream) {
        return;
    }
    // Cleared before the disconnect, so that ending the stream on purpose does not reach OnState
    // and pass for a failure.
    pa_stream_set_state_callback(FStream, nullptr, nullptr);
    pa_stream_set_write_callback(FStream, nullptr, nullptr);
    if (pa_stream_get_state(FStream) == PA_STREAM_READY) {
        pa_stream_disconnect(FStream);
    }
    pa_stream_unref(FStream);
    FStream = nullptr;
}

void TPulsePlaybackStream::SetVolume(const std::vector<double>& channels) {
    TPulseContext::TLock lock(FContext);
    if (!FStream || pa_stream_get_state(FStream) != PA_STREAM_READY) {
        return;
    }
    // The channel count comes from the stream itself, so a list of another length is stretched or
    // cut to fit it.
    const pa_cvolume volume = Volume(channels, pa_stream_get_sample_spec(FStream)->channels);
    FContext.Await(pa_context_set_sink_input_volume(
        FContext.Context(), pa_stream_get_index(FStream), &volume, nullptr, nullptr));
}

qint64 TPulsePlaybackStream::PlayedUs() {
    TPulseContext::TLock lock(FContext);
    pa_usec_t usec = 0;
    // The call fails until the first timing data has come from the server, so 0 can also mean that
    // the position is not known yet.
    if (!FStream || pa_stream_get_time(FStream, &usec) < 0) {
        return 0;
    }
    return static_cast<qint64>(usec);
}

void TPulsePlaybackStream::OnState(pa_stream* stream, void* self) {
    auto* me = static_cast<TPulsePlaybackStream*>(self);
    const pa_stream_state_t state = pa_stream_get_state(stream);
    // Before FReady is set, a failure belongs to the constructor, which throws it. FFailed keeps
    // the handler to a single call.
    if ((state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) && me->FReady &&
        !me->FFailed) {
        me->FFailed = true;
        if (me->FOnFailure) {
            me->FOnFailure(QStringLiteral("Відтворення перервано: %1")
                               .arg(pulse::ErrorText(me->FContext.LastError())));
        }
    }
    // Signalled on every state change, since AwaitReady sleeps until this happens.
    me->FContext.Signal();
}

void TPulsePlaybackStream::OnWrite(pa_stream* stream, std::size_t bytes, void* self) {
    auto* me = static_cast<TPulsePlaybackStream*>(self);
    if (me->FEnded) {
        return;
    }
    void* data = nullptr;
    // The call may change `bytes` to the size of the buffer it hands out, and the end test below
    // compares with that new size.
    if (pa_stream_begin_write(stream, &data, &bytes) < 0 || !data) {
        return;
    }
    const std::size_t written = me->FFill(static_cast<char*>(data), bytes);
    if (written > 0) {
        pa_stream_write(stream, data, written, nullptr, 0, PA_SEEK_RELATIVE);
    } else {
        // A buffer that was begun but gets no data has to be given back.
        pa_stream_cancel_write(stream);
    }
    if (written < bytes) {
        // The end of the sound: start what is still prebuffered and report once it is played.
        me->FEnded = true;
        if (pa_operation* trigger = pa_stream_trigger(stream, nullptr, nullptr)) {
            // This gives up only our reference; the operation itself goes on.
            pa_operation_unref(trigger);
        }
        if (pa_operation* drain = pa_stream_drain(stream, &TPulsePlaybackStream::OnDrained, me)) {
            pa_operation_unref(drain);
        }
    }
}

void TPulsePlaybackStream::OnDrained(pa_stream*, int success, void* self) {
    auto* me = static_cast<TPulsePlaybackStream*>(self);
    // A drain that did not succeed is not reported as the end of the sound.
    if (success && me->FOnDrained) {
        me->FOnDrained();
    }
}
