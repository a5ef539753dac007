#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "audio/mixer/LineControl.h"

// The component types of the lines, as the system's mixer numbers them.
namespace componenttype {
inline constexpr std::uint32_t DstSpeakers = 4;
inline constexpr std::uint32_t DstWaveIn = 7;
inline constexpr std::uint32_t SrcUndefined = 0x1000;
inline constexpr std::uint32_t SrcLine = 0x1002;
inline constexpr std::uint32_t SrcMicrophone = 0x1003;
inline constexpr std::uint32_t SrcCompactDisc = 0x1005;
inline constexpr std::uint32_t SrcWaveOut = 0x1008;  // what the card plays: a sink's monitor
}  // namespace componenttype

// The kinds FindControl looks up.
namespace controlkind {
inline constexpr int Mux = 0;
inline constexpr int Volume = 1;
inline constexpr int Mute = 2;
}  // namespace controlkind

// A line's description as the mixer reads it.
struct TLineData {
    std::uint32_t LineId = 0;
    std::uint32_t ComponentType = 0;
    int Channels = 0;
    int Connections = 0;
    std::vector<TControlInfo> Controls;
};

// A line of a mixer: its description and its controls' descriptions, read at creation.
class TLine {
public:
    virtual ~TLine() = default;
    TLine(const TLine&) = delete;
    TLine& operator=(const TLine&) = delete;

    TMixerHandle Mixer() const { return FMixer; }
    std::uint32_t LineId() const { return FData.LineId; }
    std::uint32_t ComponentType() const { return FData.ComponentType; }
    int Channels() const { return FData.Channels; }
    int Connections() const { return FData.Connections; }
    int Controls() const { return static_cast<int>(FData.Controls.size()); }

    // A new control object for the line's first control of the kind (controlkind), or none:
    // a TMultiControl for a multiple-item control, otherwise a TSingleControl.
    std::unique_ptr<TLineControl> FindControl(int kind) const;

protected:
    TLine(TMixerHandle mixer, TLineData data);

private:
    TMixerHandle FMixer;
    TLineData FData;
};

// A source line of the recording destination: one input of the selector, with its source's
// volume and mute.
class TSource : public TLine {
public:
    TSource(TMixerHandle mixer, int destination, int source);
};

// A destination line: the recording destination, whose connections are the selector's inputs.
class TGroup : public TLine {
public:
    TGroup(TMixerHandle mixer, int destination);

    // The source line of a connection, made on first request; the mixer error 11 out of range.
    TSource& Source(int index);
    // The source line whose line identifier is lineId, or none.
    TSource* FindSource(std::uint32_t lineId);

private:
    std::vector<std::unique_ptr<TSource>> FSources;
};
