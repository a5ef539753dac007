/*
 * Carries out mixer reads and writes against the server, using a layout that names the sources and
 * inputs. Each call takes a fresh snapshot, finds the source by its slot's name and then reads
 * from it or sends a change. Nothing read from the server is kept, so a source that has been
 * removed shows up at the next call. ControlState instead works on a snapshot handed in by the
 * caller and accepts missing sources.
 */
#include "audio/mixer/MixerDevice.h"

#include "audio/mixer/MixerError.h"
#include "audio/mixer/MixerServer.h"

TMixerDevice::TMixerDevice(TMixerServer& server, TMixerLayout layout)
    : FServer(server), FLayout(std::move(layout)) {}

// Slots are fixed by the layout, while the source itself is looked up by name in the given
// snapshot. The reference belongs to that snapshot, so use it only while the snapshot lives.
const TServerSource& TMixerDevice::Source(const TServerState& state, int sourceSlot) const {
    if (sourceSlot < 0 || sourceSlot >= static_cast<int>(FLayout.Sources.size())) {
        mixererror::Raise(mixererror::InvalParam);
    }
    const TServerSource* source =
        state.FindSource(FLayout.Sources[static_cast<std::size_t>(sourceSlot)]);
    if (!source) {
        mixererror::Raise(mixererror::BadDeviceId);  // the source was removed from the server
    }
    return *source;
}

int TMixerDevice::SourceChannels(int sourceSlot) const {
    return static_cast<int>(Source(FServer.Query(), sourceSlot).Volume.size());
}

std::vector<bool> TMixerDevice::InputStates() const {
    return mixerlayout::InputStates(FLayout, FServer.Query());
}

std::vector<std::uint32_t> TMixerDevice::Values(TControlKind kind, int sourceSlot) const {
    const TServerState state = FServer.Query();
    if (kind == TControlKind::Mux) {
        const std::vector<bool> states = mixerlayout::InputStates(FLayout, state);
        return {states.begin(), states.end()};
    }
    const TServerSource& source = Source(state, sourceSlot);
    if (kind == TControlKind::Volume) {
        return source.Volume;
    }
    // The source has one mute flag, repeated here for each channel: a muted stereo source gives
    // {1, 1}.
    return std::vector<std::uint32_t>(source.Volume.size(), source.Mute ? 1u : 0u);
}

void TMixerDevice::SelectInput(int input) const {
    if (input < 0 || input >= static_cast<int>(FLayout.Inputs.size())) {
        mixererror::Raise(mixererror::InvalParam);
    }
    const TMixerInput& chosen = FLayout.Inputs[static_cast<std::size_t>(input)];
    const TServerState state = FServer.Query();
    const TServerSource& source = Source(state, chosen.SourceSlot);
    // An input without a port name leaves the port alone. The port is requested before the default
    // source, and each request is skipped if the snapshot already shows the wanted value.
    if (!chosen.PortName.isEmpty() && source.ActivePort != chosen.PortName) {
        FServer.SetSourcePort(source.Name, chosen.PortName);
    }
    if (state.DefaultSource != source.Name) {
        FServer.SetDefaultSource(source.Name);
    }
}

void TMixerDevice::SetValues(TControlKind kind, int sourceSlot,
                             const std::vector<std::uint32_t>& values) const {
    if (kind == TControlKind::Mux) {
        if (values.size() != FLayout.Inputs.size()) {
            mixererror::Raise(mixererror::InvalParam);
        }
        // The first state that is on wins: {0, 1, 1} selects input 1 and ignores the last. With
        // every state off there is no input to select, which is the error after the loop.
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (values[i] != 0) {
                SelectInput(static_cast<int>(i));  // a selector records from one input only
                return;
            }
        }
        mixererror::Raise(mixererror::InvalParam);
    }
    const TServerState state = FServer.Query();
    const TServerSource& source = Source(state, sourceSlot);
    if (values.size() != source.Volume.size()) {
        mixererror::Raise(mixererror::InvalParam);
    }
    if (kind == TControlKind::Volume) {
        FServer.SetSourceVolume(source.Name, values);
        return;
    }
    // One nonzero value mutes the whole source, so {0, 1} silences both channels.
    bool mute = false;
    for (const std::uint32_t value : values) {
        mute = mute || value != 0;
    }
    FServer.SetSourceMute(source.Name, mute);
}

TMixerDevice::TControlState TMixerDevice::ControlState(const TServerState& state) const {
    TControlState result;
    result.Mux = mixerlayout::InputStates(FLayout, state);
    for (const QString& name : FLayout.Sources) {
        const TServerSource* source = state.FindSource(name);
        // A missing source still gets an entry in both vectors, so the indexes stay equal to the
        // slots. Its volume turns empty, which a comparison with an earlier state sees as a
        // change.
        result.Volumes.push_back(source ? source->Volume : std::vector<std::uint32_t>());
        result.Mutes.push_back(source && source->Mute);
    }
    return result;
}
