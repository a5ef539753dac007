/*
 * Derives from a snapshot of the server which mixers exist, what inputs each offers and which
 * source each records from. Build groups the sources by card, and a mixer's position in its result
 * is the device number CaptureSource takes. Within a mixer a source is known by its slot, its
 * index in Sources; SelectedSource finds that slot, and InputStates and CaptureSource work from
 * it. No state is kept between calls, so a layout may be older than the snapshot passed with it.
 */
#include "audio/mixer/MixerLayout.h"

#include <algorithm>

namespace mixerlayout {

QString CardlessMixerName() {
    return QStringLiteral("Інші джерела звуку");
}

namespace {

// The sources of one mixer in their order: the inputs in the server's order, then the monitors,
// as capture has always numbered its devices.
std::vector<const TServerSource*> SourcesOf(const TServerState& state,
                                            const std::optional<std::uint32_t>& card) {
    // The pointers lead into state.Sources, so they hold only while the snapshot is alive and
    // unchanged.
    std::vector<const TServerSource*> sources;
    for (const TServerSource& source : state.Sources) {
        // Two empty optionals compare equal, so passing no card collects just the sources without
        // one.
        if (source.Card == card) {
            sources.push_back(&source);
        }
    }
    // Stability keeps the snapshot's order within both halves: monitor A, input B, input C becomes
    // B, C, A.
    std::stable_partition(sources.begin(), sources.end(),
                          [](const TServerSource* source) { return !source->Monitor; });
    return sources;
}

TMixerLayout LayoutOf(const TServerState& state, const std::optional<std::uint32_t>& card,
                      const QString& name) {
    TMixerLayout mixer{card, name, {}, {}};
    for (const TServerSource* source : SourcesOf(state, card)) {
        const int slot = static_cast<int>(mixer.Sources.size());
        mixer.Sources.push_back(source->Name);
        if (source->Ports.empty()) {
            mixer.Inputs.push_back({source->Description, source->Name, QString(), slot});
        }
        for (const TServerPort& port : source->Ports) {
            mixer.Inputs.push_back({port.Description, source->Name, port.Name, slot});
        }
    }
    return mixer;
}

}  // namespace

std::vector<TMixerLayout> Build(const TServerState& state) {
    std::vector<TMixerLayout> mixers;
    for (const TServerCard& card : state.Cards) {
        mixers.push_back(LayoutOf(state, card.Index, card.Description));
    }
    TMixerLayout cardless = LayoutOf(state, std::nullopt, CardlessMixerName());
    // Coming last, this mixer does not shift the cards' numbers whether it exists or not. A card
    // keeps its mixer even with no sources.
    if (!cardless.Sources.empty()) {
        mixers.push_back(std::move(cardless));
    }
    return mixers;
}

int SelectedSource(const TMixerLayout& mixer, const TServerState& state) {
    int first = -1;
    for (int slot = 0; slot < static_cast<int>(mixer.Sources.size()); ++slot) {
        const QString& name = mixer.Sources[static_cast<std::size_t>(slot)];
        // A source gone since the layout was built is passed over but keeps its slot, so the other
        // slots stay valid.
        if (!state.FindSource(name)) {
            continue;
        }
        if (name == state.DefaultSource) {
            return slot;
        }
        if (first < 0) {
            first = slot;
        }
    }
    return first;
}

std::vector<bool> InputStates(const TMixerLayout& mixer, const TServerState& state) {
    std::vector<bool> states(mixer.Inputs.size(), false);
    const int slot = SelectedSource(mixer, state);
    if (slot < 0) {
        return states;
    }
    // Not null: SelectedSource returns only a slot whose source it found in this same state.
    const TServerSource* source = state.FindSource(mixer.Sources[static_cast<std::size_t>(slot)]);
    int chosen = -1;
    for (int i = 0; i < static_cast<int>(mixer.Inputs.size()); ++i) {
        const TMixerInput& input = mixer.Inputs[static_cast<std::size_t>(i)];
        if (input.SourceSlot != slot) {
            continue;
        }
        if (chosen < 0) {
            chosen = i;  // the source's first input, unless one of its ports is the active one
        }
        // For a source with ports at inputs 2, 3 and 4, the port of 3 being active, chosen becomes
        // 2, then 3, and the loop ends.
        if (!input.PortName.isEmpty() && input.PortName == source->ActivePort) {
            chosen = i;
            break;
        }
    }
    if (chosen >= 0) {
        states[static_cast<std::size_t>(chosen)] = true;
    }
    return states;
}

int MixerOfSource(const std::vector<TMixerLayout>& mixers, const QString& source) {
    for (std::size_t i = 0; i < mixers.size(); ++i) {
        const std::vector<QString>& sources = mixers[i].Sources;
        if (std::find(sources.begin(), sources.end(), source) != sources.end()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

QString CaptureSource(const TServerState& state, int deviceId) {
    const std::vector<TMixerLayout> mixers = Build(state);
    if (deviceId < 0 || deviceId >= static_cast<int>(mixers.size())) {
        return QString();
    }
    const TMixerLayout& mixer = mixers[static_cast<std::size_t>(deviceId)];
    const int slot = SelectedSource(mixer, state);
    return slot < 0 ? QString() : mixer.Sources[static_cast<std::size_t>(slot)];
}

}  // namespace mixerlayout
