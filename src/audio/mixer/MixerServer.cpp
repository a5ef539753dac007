/*
 * Talks to the sound server through libpulse and makes its asynchronous calls look synchronous. A
 * request hands libpulse a callback and a record on the caller's stack; the callback fills the
 * record on the main loop's thread and signals the context, while the caller waits in Await. Query
 * gathers a snapshot this way, and the setters wait for a success flag. Notices travel the other
 * way: the main loop's thread sets an atomic flag and queues a signal to the object's own thread,
 * where a listener can query again.
 */
#include "audio/mixer/MixerServer.h"

#include <QMetaObject>
#include <algorithm>

#include "audio/mixer/MixerError.h"
#include "platform/pulse/PulseContext.h"

// Returns a pointer into Sources, good only until this state is changed or destroyed; null when no
// source has the name.
const TServerSource* TServerState::FindSource(const QString& name) const {
    for (const TServerSource& source : Sources) {
        if (source.Name == name) {
            return &source;
        }
    }
    return nullptr;
}

namespace {

QString Text(const char* text) {
    return QString::fromUtf8(text ? text : "");
}

// The list callbacks run on the main loop's thread with its lock held; the query waits in
// TPulseContext::Await on the calling thread.
struct TStateQuery {
    TPulseContext* Context;
    TServerState State;
};

void OnCard(pa_context*, const pa_card_info* info, int eol, void* userdata) {
    auto* query = static_cast<TStateQuery*>(userdata);
    // libpulse calls this once per card and then once more with eol set, above 0 at the end of the
    // list or below 0 on failure. That last call carries no card and wakes the waiting query.
    if (eol != 0 || !info) {
        query->Context->Signal();
        return;
    }
    QString description = Text(pa_proplist_gets(info->proplist, PA_PROP_DEVICE_DESCRIPTION));
    query->State.Cards.push_back(
        {info->index, Text(info->name), description.isEmpty() ? Text(info->name) : description});
}

void OnSource(pa_context*, const pa_source_info* info, int eol, void* userdata) {
    auto* query = static_cast<TStateQuery*>(userdata);
    if (eol != 0 || !info) {
        query->Context->Signal();
        return;
    }
    TServerSource source;
    source.Index = info->index;
    source.Name = Text(info->name);
    source.Description = Text(info->description);
    // Left empty otherwise, which is how mixerlayout recognises a source of no card.
    if (info->card != PA_INVALID_INDEX) {
        source.Card = info->card;
    }
    source.Monitor = info->monitor_of_sink != PA_INVALID_INDEX;
    for (std::uint32_t i = 0; i < info->n_ports; ++i) {
        source.Ports.push_back({Text(info->ports[i]->name), Text(info->ports[i]->description)});
    }
    if (info->active_port) {
        source.ActivePort = Text(info->active_port->name);
    }
    for (std::uint8_t c = 0; c < info->volume.channels; ++c) {
        source.Volume.push_back(info->volume.values[c]);
    }
    source.Mute = info->mute != 0;
    query->State.Sources.push_back(std::move(source));
}

void OnServer(pa_context*, const pa_server_info* info, void* userdata) {
    auto* query = static_cast<TStateQuery*>(userdata);
    // A failed request passes no info; the default source then stays empty, and the waiting thread
    // is signalled all the same.
    if (info) {
        query->State.DefaultSource = Text(info->default_source_name);
    }
    query->Context->Signal();
}

struct TSuccess {
    TPulseContext* Context;
    int Success = -1;  // -1 until the server answered
};

void OnSuccess(pa_context*, int success, void* userdata) {
    auto* result = static_cast<TSuccess*>(userdata);
    result->Success = success;
    result->Context->Signal();
}

// Raises the mixer error for a call the server refused or could not start.
void Check(TPulseContext& context, pa_operation* operation) {
    if (!operation) {
        mixererror::RaisePulse(context.LastError());
    }
}

}  // namespace

namespace mixerserver {

// The three requests run one after another, each awaited before the next, and fill the same query.
// It lives on this stack, so the callbacks must be done with it before the function returns.
TServerState Query(TPulseContext& pulse) {
    TStateQuery query{&pulse, {}};
    TPulseContext::TLock lock(pulse);
    pa_context* context = pulse.Context();
    pa_operation* operation = pa_context_get_card_info_list(context, &OnCard, &query);
    Check(pulse, operation);
    pulse.Await(operation);
    operation = pa_context_get_source_info_list(context, &OnSource, &query);
    Check(pulse, operation);
    pulse.Await(operation);
    operation = pa_context_get_server_info(context, &OnServer, &query);
    Check(pulse, operation);
    pulse.Await(operation);
    // The list callbacks record no failure, so a connection lost midway is noticed here, before a
    // partial snapshot could be returned.
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) {
        mixererror::RaisePulse(pulse.LastError());
    }
    // mixerlayout::Build takes the cards in this order, so sorting by index settles which mixer
    // gets which number.
    auto byIndex = [](const auto& a, const auto& b) { return a.Index < b.Index; };
    std::sort(query.State.Cards.begin(), query.State.Cards.end(), byIndex);
    std::sort(query.State.Sources.begin(), query.State.Sources.end(), byIndex);
    // State is a member of a local object, which a plain return would copy.
    return std::move(query.State);
}

}  // namespace mixerserver

TMixerServer::TMixerServer(QObject* parent)
    : QObject(parent), FContext(std::make_unique<TPulseContext>(QStringLiteral("Tavrin mixer"))) {
    Subscribe();
}

TMixerServer::~TMixerServer() {
    // No notice may reach this object once it is gone: the callbacks are taken away under the lock.
    TPulseContext::TLock lock(*FContext);
    pa_context_set_subscribe_callback(FContext->Context(), nullptr, nullptr);
    FContext->SetOnLost(nullptr);
}

void TMixerServer::Subscribe() {
    TPulseContext::TLock lock(*FContext);
    // Both callbacks are in place before the subscription is requested, so the first notice
    // already finds its receiver.
    FContext->SetOnLost([this] { ConnectionLost(); });
    pa_context_set_subscribe_callback(FContext->Context(), &TMixerServer::OnSubscription, this);
    TSuccess result{FContext.get()};
    const auto mask = static_cast<pa_subscription_mask_t>(
        PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_CARD | PA_SUBSCRIPTION_MASK_SERVER);
    pa_operation* operation = pa_context_subscribe(FContext->Context(), mask, &OnSuccess, &result);
    AwaitSuccess(operation, result.Success);
}

void TMixerServer::OnSubscription(pa_context*, pa_subscription_event_type_t, std::uint32_t,
                                  void* self) {
    // On the main loop's thread: only a queued notice to the owner's thread, and only one while
    // the last is not yet handled, since each handling reads the whole state anew.
    auto* server = static_cast<TMixerServer*>(self);
    // exchange returns the former value: of three changes in quick succession the first finds
    // false and posts, the other two find true and leave.
    if (server->FChangePosted.exchange(true)) {
        return;
    }
    // The object is the context of the queued call, so Qt discards the call if the object is
    // destroyed first.
    QMetaObject::invokeMethod(
        server,
        [server] {
            // Cleared before the signal, so that a change arriving while listeners read the state
            // posts a new notice. Cleared after it, that change could go unreported.
            server->FChangePosted = false;
            emit server->Changed();
        },
        Qt::QueuedConnection);
}

void TMixerServer::ConnectionLost() {
    // Connected() turns false here, before Lost() is delivered, and the flag is never reset.
    if (FLost.exchange(true)) {
        return;
    }
    QMetaObject::invokeMethod(
        this, [this] { emit Lost(); }, Qt::QueuedConnection);
}

// success is a reference because OnSuccess writes it during the wait; a copy would still hold the
// -1 from before. The callers take the lock before starting the operation and keep it until this
// returns.
void TMixerServer::AwaitSuccess(pa_operation* operation, const int& success) {
    Check(*FContext, operation);
    FContext->Await(operation);
    // A refusal, 0, and a missing answer, still -1, both count as failure.
    if (success != 1) {
        mixererror::RaisePulse(FContext->LastError());
    }
}

TServerState TMixerServer::Query() {
    return mixerserver::Query(*FContext);
}

void TMixerServer::SetSourceVolume(const QString& source,
                                   const std::vector<std::uint32_t>& volume) {
    // cvolume.values has room for PA_CHANNELS_MAX values, so the size is checked before the loop
    // fills it.
    if (volume.empty() || volume.size() > PA_CHANNELS_MAX) {
        mixererror::Raise(mixererror::InvalParam);
    }
    pa_cvolume cvolume;
    pa_cvolume_init(&cvolume);
    cvolume.channels = static_cast<std::uint8_t>(volume.size());
    for (std::size_t c = 0; c < volume.size(); ++c) {
        // The limit is PA_VOLUME_MAX, not PA_VOLUME_NORM, so values above 100 % are passed on.
        cvolume.values[c] = std::min<std::uint32_t>(volume[c], PA_VOLUME_MAX);
    }
    TSuccess result{FContext.get()};
    TPulseContext::TLock lock(*FContext);
    // The temporary UTF-8 name lives until the end of this whole statement, the wait included.
    AwaitSuccess(
        pa_context_set_source_volume_by_name(FContext->Context(), source.toUtf8().constData(),
                                             &cvolume, &OnSuccess, &result),
        result.Success);
}

void TMixerServer::SetSourceMute(const QString& source, bool mute) {
    TSuccess result{FContext.get()};
    TPulseContext::TLock lock(*FContext);
    AwaitSuccess(
        pa_context_set_source_mute_by_name(FContext->Context(), source.toUtf8().constData(),
                                           mute ? 1 : 0, &OnSuccess, &result),
        result.Success);
}

void TMixerServer::SetSourcePort(const QString& source, const QString& port) {
    TSuccess result{FContext.get()};
    TPulseContext::TLock lock(*FContext);
    AwaitSuccess(
        pa_context_set_source_port_by_name(FContext->Context(), source.toUtf8().constData(),
                                           port.toUtf8().constData(), &OnSuccess, &result),
        result.Success);
}

void TMixerServer::SetDefaultSource(const QString& source) {
    TSuccess result{FContext.get()};
    TPulseContext::TLock lock(*FContext);
    // In a snapshot with the new default, SelectedSource picks this source in the mixer that holds
    // it, whatever its slot; the other mixers use their first present source.
    AwaitSuccess(pa_context_set_default_source(FContext->Context(), source.toUtf8().constData(),
                                               &OnSuccess, &result),
                 result.Success);
}
