#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "audio/mixer/MixerServer.h"

// One input of a mixer's recording selector: a source of the server with one of its ports, or the
// source itself when it has none.
struct TMixerInput {
    QString Name;        // what the source list shows: the port's or the source's description
    QString SourceName;  // the server's source
    QString PortName;    // empty: the source has no ports
    int SourceSlot = 0;  // the source's place in TMixerLayout::Sources
};

// What one mixer is made of: a sound card of the server, or the sources of no card.
struct TMixerLayout {
    std::optional<std::uint32_t> Card;  // none: the mixer of the sources without a card
    QString Name;
    std::vector<QString> Sources;     // the card's sources: inputs first, then monitors
    std::vector<TMixerInput> Inputs;  // per source in that order, its ports in the server's order
};

// How the server's cards and sources form the mixers, and which input each records from. Pure
// functions of a snapshot, so that the capture device and the mixer agree by construction.
namespace mixerlayout {

// The name of the mixer of the sources that belong to no card.
QString CardlessMixerName();

// The mixers: one per card in the server's order, then one for the sources of no card when there
// are any.
std::vector<TMixerLayout> Build(const TServerState& state);

// The source a mixer records from: the server's default source when it is one of the mixer's,
// otherwise the mixer's first source present on the server; -1 when none is.
int SelectedSource(const TMixerLayout& mixer, const TServerState& state);

// The recording selector's states: exactly one input on, that of the selected source with its
// active port (its first input when no port of it is active); all off when no source is present.
std::vector<bool> InputStates(const TMixerLayout& mixer, const TServerState& state);

// The mixer among `mixers` that holds the source (the server's name); -1 when none does. With the
// server's default source: the mixer the desktop records from.
int MixerOfSource(const std::vector<TMixerLayout>& mixers, const QString& source);

// The server's name of the source that capture device `deviceId` records from: the selected
// source of mixer `deviceId`; empty when there is no such mixer or it has no source.
QString CaptureSource(const TServerState& state, int deviceId);

}  // namespace mixerlayout
