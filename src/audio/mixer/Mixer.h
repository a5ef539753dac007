#pragma once

#include <QMetaObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "audio/mixer/MixerDevice.h"
#include "audio/mixer/MixerLines.h"

// The kinds FindDestination looks up.
namespace destinationkind {
inline constexpr int Speakers = 0;
inline constexpr int WaveIn = 1;
}  // namespace destinationkind

// One mixer: a sound card of the server (or the sources of no card), with its recording
// destination and the change notices of its controls. The notices come on the user-interface
// thread, from the server's subscription; a change made through the mixer itself is noticed too.
class TMixer {
public:
    // sender, the mixer handle, the identifier of the control that changed
    using TControlChange =
        std::function<void(TMixer& sender, TMixerHandle mixer, std::uint32_t controlId)>;

    TMixer(TMixerServer& server, TMixerLayout layout, int deviceIndex);
    virtual ~TMixer();
    TMixer(const TMixer&) = delete;
    TMixer& operator=(const TMixer&) = delete;

    int DeviceIndex() const { return FDeviceIndex; }
    TMixerHandle Handle() const { return &FDevice; }
    const QString& Name() const { return FDevice.Layout().Name; }

    // The recording destination is the only destination, and a mixer without inputs has none.
    int Destinations() const { return FDevice.Layout().Inputs.empty() ? 0 : 1; }
    // A destination line, made on first request; the mixer error 11 out of range.
    TGroup& Destination(int index);
    // The destination of the kind (destinationkind), or none. The speakers are not one of the
    // recording mixer's lines here: the lookup finds none.
    TGroup* FindDestination(int kind);

    TControlChange OnControlChange;

protected:
    // Raises OnControlChange.
    virtual void ControlChange(TMixerHandle mixer, std::uint32_t controlId);

private:
    void ServerChanged();

    int FDeviceIndex;
    TMixerDevice FDevice;
    std::unique_ptr<TGroup> FWaveIn;
    TMixerDevice::TControlState FLastSeen;
    QMetaObject::Connection FConnection;
};
