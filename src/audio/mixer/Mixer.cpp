/*
 * Turns the server's general change signal into one notice for each control that changed. The
 * mixer keeps the control state it saw last, takes a new one at each signal and compares the two
 * slot by slot. It also makes the recording destination when that is first asked for, and owns it
 * from then on.
 */
#include "audio/mixer/Mixer.h"

#include <QObject>

#include "audio/mixer/MixerError.h"
#include "audio/mixer/MixerServer.h"
#include "core/Error.h"

TMixer::TMixer(TMixerServer& server, TMixerLayout layout, int deviceIndex)
    : FDeviceIndex(deviceIndex), FDevice(server, std::move(layout)) {
    // The starting state is recorded before subscribing. Against an empty state, the first signal
    // would report every volume and mute as changed.
    FLastSeen = FDevice.ControlState(server.Query());
    FConnection = QObject::connect(&server, &TMixerServer::Changed, [this] { ServerChanged(); });
}

TMixer::~TMixer() {
    // The connected lambda holds a bare pointer to this mixer, so it must not be called once the
    // mixer is gone.
    QObject::disconnect(FConnection);
}

TGroup& TMixer::Destination(int index) {
    if (index < 0 || index >= Destinations()) {
        mixererror::Raise(mixererror::InvalParam);
    }
    // Only index 0 passes the check above, so a single pointer is enough to hold the destinations.
    if (!FWaveIn) {
        FWaveIn = std::make_unique<TGroup>(Handle(), index);
    }
    return *FWaveIn;
}

TGroup* TMixer::FindDestination(int kind) {
    if (kind != destinationkind::WaveIn || Destinations() == 0) {
        return nullptr;
    }
    return &Destination(0);
}

void TMixer::ControlChange(TMixerHandle mixer, std::uint32_t controlId) {
    if (OnControlChange) {
        OnControlChange(*this, mixer, controlId);
    }
}

void TMixer::ServerChanged() {
    TMixerDevice::TControlState now;
    try {
        now = FDevice.ControlState(FDevice.Server().Query());
    } catch (const EError&) {
        return;  // the server went away: nothing more will change
    }
    const TMixerDevice::TControlState before = std::exchange(FLastSeen, now);
    // One notice per control whose state differs from the last one seen; the handler may read
    // the mixer again, so the state is recorded first.
    if (now.Mux != before.Mux) {
        ControlChange(Handle(), TMixerDevice::MuxControlId);
    }
    for (std::size_t slot = 0; slot < now.Volumes.size(); ++slot) {
        const int s = static_cast<int>(slot);
        // A slot that the earlier state does not have counts as changed, which also keeps the
        // comparison inside the older vector.
        if (slot >= before.Volumes.size() || now.Volumes[slot] != before.Volumes[slot]) {
            ControlChange(Handle(), TMixerDevice::VolumeControlId(s));
        }
        if (slot >= before.Mutes.size() || now.Mutes[slot] != before.Mutes[slot]) {
            ControlChange(Handle(), TMixerDevice::MuteControlId(s));
        }
    }
}
