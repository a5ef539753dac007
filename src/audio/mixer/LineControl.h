#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "audio/mixer/MixerDevice.h"

// The mixer handle that lines, controls and change notices carry.
using TMixerHandle = const TMixerDevice*;

// The control types of the mixer, as the system's mixer numbers them.
namespace controltype {
inline constexpr std::uint32_t Mux = 0x70010001;
inline constexpr std::uint32_t Volume = 0x50030001;
inline constexpr std::uint32_t Mute = 0x20010002;
}  // namespace controltype

// A control's description, as the line reads it.
struct TControlInfo {
    std::uint32_t Id = 0;
    std::uint32_t Type = 0;
    std::uint32_t Flags = 0;  // nonzero: a multiple-item control
    std::uint32_t Items = 0;
    std::uint32_t Minimum = 0;
    std::uint32_t Maximum = 0;
    std::uint32_t Steps = 0;
    TControlKind Kind = TControlKind::Volume;
    int SourceSlot = -1;  // the source a volume or mute control belongs to
};

// One item of a multiple-item control: its name and its first parameter, for a recording
// selector the line identifier of the source line it selects.
struct TControlItem {
    QString Name;
    std::uint32_t Param = 0;
    bool operator==(const TControlItem&) const = default;
};

// A copy of one control's description with the mixer handle and the channel count of its line.
// Values are read from and written to the server at each call.
class TLineControl {
public:
    TLineControl(TMixerHandle mixer, TControlInfo info, int channels);
    virtual ~TLineControl() = default;
    TLineControl(const TLineControl&) = delete;
    TLineControl& operator=(const TLineControl&) = delete;

    TMixerHandle Mixer() const { return FMixer; }
    std::uint32_t Id() const { return FInfo.Id; }
    std::uint32_t Type() const { return FInfo.Type; }
    std::uint32_t Flags() const { return FInfo.Flags; }
    std::uint32_t ItemCount() const { return FInfo.Items; }
    std::uint32_t Minimum() const { return FInfo.Minimum; }
    std::uint32_t Maximum() const { return FInfo.Maximum; }
    std::uint32_t Steps() const { return FInfo.Steps; }
    int Channels() const { return FChannels; }

    // The items' names and parameters (a multiple-item control; none for another).
    std::vector<TControlItem> ItemNames() const;
    // The on/off state of each item (a multiple-item control; none for another).
    std::vector<bool> ItemStates() const;

    // Writes the control's values as a whole: one state per item, or one value per channel.
    virtual void SetValues(const std::vector<std::uint32_t>& values) = 0;

protected:
    const TControlInfo& Info() const { return FInfo; }

private:
    TMixerHandle FMixer;
    TControlInfo FInfo;
    int FChannels;
};

// A multiple-item control: the recording selector.
class TMultiControl : public TLineControl {
public:
    using TLineControl::TLineControl;
    // One on/off state per item; the first item that is on becomes the recorded input.
    void SetValues(const std::vector<std::uint32_t>& values) override;
};

// A single-value control per channel: volume (0 ... 65536, 100 %) or mute (0 or 1).
class TSingleControl : public TLineControl {
public:
    using TLineControl::TLineControl;
    // One value per channel of the server's source as it is now.
    std::vector<std::uint32_t> Values() const;
    // One value per channel; another count is the mixer error 11.
    void SetValues(const std::vector<std::uint32_t>& values) override;
};
