/*
 * Gives mixer controls their behaviour by passing each read or write on to the mixer device, along
 * with the kind and source slot from the control's description. No values are kept here, so the
 * device behind the handle must outlive the controls.
 */
#include "audio/mixer/LineControl.h"

TLineControl::TLineControl(TMixerHandle mixer, TControlInfo info, int channels)
    : FMixer(mixer), FInfo(info), FChannels(channels) {}

std::vector<TControlItem> TLineControl::ItemNames() const {
    std::vector<TControlItem> items;
    if (FInfo.Kind != TControlKind::Mux) {
        return items;
    }
    const std::vector<TMixerInput>& inputs = FMixer->Layout().Inputs;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        // Items follow the order of the layout's inputs, which is also how SetValues reads its
        // states: item 0 has the parameter 0x10000, item 1 has 0x20000.
        items.push_back({inputs[i].Name, TMixerDevice::SourceLineId(static_cast<int>(i))});
    }
    return items;
}

std::vector<bool> TLineControl::ItemStates() const {
    if (FInfo.Kind != TControlKind::Mux) {
        return {};
    }
    return FMixer->InputStates();
}

void TMultiControl::SetValues(const std::vector<std::uint32_t>& values) {
    Mixer()->SetValues(Info().Kind, Info().SourceSlot, values);
}

std::vector<std::uint32_t> TSingleControl::Values() const {
    return Mixer()->Values(Info().Kind, Info().SourceSlot);
}

void TSingleControl::SetValues(const std::vector<std::uint32_t>& values) {
    Mixer()->SetValues(Info().Kind, Info().SourceSlot, values);
}
