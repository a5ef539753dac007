/*
 * Describes a mixer's recording side as lines with controls: one destination line, TGroup, with a
 * TSource for each recording input. The destination is described from the mixer's layout alone,
 * while a source line asks the server for the source's current state, so creating one waits for
 * the server. A line keeps what it read at creation, and FindControl makes control objects from
 * those stored descriptions. TGroup owns its source lines and makes each one when it is first
 * asked for.
 */
#include "audio/mixer/MixerLines.h"

#include "audio/mixer/MixerError.h"
#include "audio/mixer/MixerServer.h"

namespace {

// The server's volume has no steps of its own: a step of the selector's track bars is one per
// cent of the range.
constexpr std::uint32_t VolumeSteps = PA_VOLUME_NORM / 100;
// Multiple items, the same on every channel.
constexpr std::uint32_t MultipleUniform = 0x3;

const TMixerInput& InputOf(TMixerHandle mixer, int input) {
    const std::vector<TMixerInput>& inputs = mixer->Layout().Inputs;
    if (input < 0 || input >= static_cast<int>(inputs.size())) {
        mixererror::Raise(mixererror::InvalParam);
    }
    return inputs[static_cast<std::size_t>(input)];
}

// What kind of input a source line stands for, told from its port's and source's names.
std::uint32_t ComponentTypeOf(const TMixerInput& input, const TServerSource& source) {
    // Tested first, so that words in a monitor's names cannot class it as something else.
    if (source.Monitor) {
        return componenttype::SrcWaveOut;
    }
    // The spaces keep a match from forming across two names. The first hit below decides, so a
    // port named "Line/Mic" counts as a microphone.
    const QString names = (input.PortName + u' ' + input.Name + u' ' + source.Name).toLower();
    if (names.contains(QStringLiteral("mic"))) {
        return componenttype::SrcMicrophone;
    }
    if (names.contains(QStringLiteral("line"))) {
        return componenttype::SrcLine;
    }
    if (names.contains(QStringLiteral("cd"))) {
        return componenttype::SrcCompactDisc;
    }
    return componenttype::SrcUndefined;
}

TLineData ReadSourceLine(TMixerHandle mixer, int input) {
    const TMixerInput& chosen = InputOf(mixer, input);
    const TServerState state = mixer->Server().Query();
    const TServerSource* source = state.FindSource(chosen.SourceName);
    // The layout may name a source that the state just read no longer has.
    if (!source) {
        mixererror::Raise(mixererror::BadDeviceId);
    }
    const int slot = chosen.SourceSlot;
    // The identifiers come from the source's slot, not from the input: two ports of one source, at
    // inputs 0 and 1, share slot 0 and so one volume and one mute. The range ends at
    // PA_VOLUME_NORM, 65536, which makes VolumeSteps 655 after integer division.
    TControlInfo volume{TMixerDevice::VolumeControlId(slot),
                        controltype::Volume,
                        0,
                        0,
                        0,
                        PA_VOLUME_NORM,
                        VolumeSteps,
                        TControlKind::Volume,
                        slot};
    TControlInfo mute{TMixerDevice::MuteControlId(slot),
                      controltype::Mute,
                      0,
                      0,
                      0,
                      1,
                      1,
                      TControlKind::Mute,
                      slot};
    return {TMixerDevice::SourceLineId(input),
            ComponentTypeOf(chosen, *source),
            static_cast<int>(source->Volume.size()),
            0,
            {volume, mute}};
}

std::vector<TControlInfo> WaveInControls(TMixerHandle mixer) {
    const auto items = static_cast<std::uint32_t>(mixer->Layout().Inputs.size());
    if (items == 0) {
        return {};
    }
    // The flags are not 0, which makes FindControl build a TMultiControl. The last value is -1
    // where volume and mute give a slot, since the selector belongs to no single source.
    return {{TMixerDevice::MuxControlId, controltype::Mux, MultipleUniform, items, 0, 1, 0,
             TControlKind::Mux, -1}};
}

// The mixer's one destination, the recording destination, when it has inputs.
void CheckWaveInDestination(TMixerHandle mixer, int destination) {
    if (destination != 0 || mixer->Layout().Inputs.empty()) {
        mixererror::Raise(mixererror::InvalParam);
    }
}

TLineData ReadWaveInLine(TMixerHandle mixer, int destination) {
    CheckWaveInDestination(mixer, destination);
    return {TMixerDevice::WaveInLineId, componenttype::DstWaveIn, 2,
            static_cast<int>(mixer->Layout().Inputs.size()), WaveInControls(mixer)};
}

}  // namespace

TLine::TLine(TMixerHandle mixer, TLineData data) : FMixer(mixer), FData(std::move(data)) {}

std::unique_ptr<TLineControl> TLine::FindControl(int kind) const {
    static const std::uint32_t types[] = {controltype::Mux, controltype::Volume, controltype::Mute};
    // Also guards the index into types, whose order must match the controlkind values 0 to 2.
    if (kind < 0 || kind > 2) {
        return nullptr;
    }
    for (const TControlInfo& info : FData.Controls) {
        if (info.Type != types[kind]) {
            continue;
        }
        if (info.Flags != 0) {
            return std::make_unique<TMultiControl>(FMixer, info, FData.Channels);
        }
        return std::make_unique<TSingleControl>(FMixer, info, FData.Channels);
    }
    return nullptr;
}

// The comma operator runs the destination check before the server is asked. Either may raise, and
// then no line is created.
TSource::TSource(TMixerHandle mixer, int destination, int source)
    : TLine(mixer, (CheckWaveInDestination(mixer, destination), ReadSourceLine(mixer, source))) {}

TGroup::TGroup(TMixerHandle mixer, int destination)
    : TLine(mixer, ReadWaveInLine(mixer, destination)), FSources(mixer->Layout().Inputs.size()) {}

TSource& TGroup::Source(int index) {
    if (index < 0 || index >= static_cast<int>(FSources.size())) {
        mixererror::Raise(mixererror::InvalParam);
    }
    // If making the line raises, the entry stays empty and the next call tries again. Once made,
    // the same object is returned, with the data it read then.
    std::unique_ptr<TSource>& source = FSources[static_cast<std::size_t>(index)];
    if (!source) {
        source = std::make_unique<TSource>(Mixer(), 0, index);
    }
    return *source;
}

TSource* TGroup::FindSource(std::uint32_t lineId) {
    for (int i = 0; i < static_cast<int>(FSources.size()); ++i) {
        // Identifiers are compared before Source is called, so only the match can cost a server
        // query.
        if (TMixerDevice::SourceLineId(i) == lineId) {
            return &Source(i);
        }
    }
    return nullptr;
}
