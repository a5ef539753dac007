#pragma once

#include <cstdint>
#include <vector>

#include "audio/mixer/MixerLayout.h"

class TMixerServer;

// The controls a mixer offers and how they are told apart.
enum class TControlKind {
    Mux,     // the recording selector: one on/off item per input
    Volume,  // a source's volume, one value per channel
    Mute,    // a source's mute, the same value on every channel
};

// One open mixer: its layout over the server and the calls its lines and controls make. A
// pointer to it is the mixer handle that lines, controls and change notices carry.
class TMixerDevice {
public:
    static constexpr std::uint32_t MuxControlId = 1;
    static constexpr std::uint32_t WaveInLineId = 0;

    TMixerDevice(TMixerServer& server, TMixerLayout layout);

    TMixerServer& Server() const { return FServer; }
    const TMixerLayout& Layout() const { return FLayout; }

    // The identifiers of a source's controls and of the source line of an input.
    static std::uint32_t VolumeControlId(int sourceSlot) { return 0x100u + 2u * sourceSlot; }
    static std::uint32_t MuteControlId(int sourceSlot) { return 0x101u + 2u * sourceSlot; }
    static std::uint32_t SourceLineId(int input) { return 0x10000u * (input + 1u); }

    // The channel count of a source as the server has it now; the mixer error 2 when it is gone.
    int SourceChannels(int sourceSlot) const;

    // Live from the server: the selector's states, a control's values.
    std::vector<bool> InputStates() const;
    std::vector<std::uint32_t> Values(TControlKind kind, int sourceSlot) const;
    // Switches recording to the input: its port becomes its source's active port and its source
    // the server's default source.
    void SelectInput(int input) const;
    void SetValues(TControlKind kind, int sourceSlot,
                   const std::vector<std::uint32_t>& values) const;

    // Every control's state in a snapshot, to tell which controls a change notice concerns.
    struct TControlState {
        std::vector<bool> Mux;
        std::vector<std::vector<std::uint32_t>> Volumes;  // per source slot; empty when gone
        std::vector<bool> Mutes;
        bool operator==(const TControlState&) const = default;
    };
    TControlState ControlState(const TServerState& state) const;

private:
    const TServerSource& Source(const TServerState& state, int sourceSlot) const;

    TMixerServer& FServer;
    TMixerLayout FLayout;
};
