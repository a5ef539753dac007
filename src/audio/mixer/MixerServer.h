#pragma once

#include <pulse/pulseaudio.h>

#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class TPulseContext;

// What the mixer needs to know of the sound server, as one snapshot: its cards, its sources with
// their ports, volumes and mute, and the default source.
struct TServerPort {
    QString Name;         // "analog-input-mic"
    QString Description;  // "Microphone"
};

struct TServerSource {
    std::uint32_t Index = 0;
    QString Name;
    QString Description;
    std::optional<std::uint32_t> Card;  // none: a source of no sound card
    bool Monitor = false;               // a sink's monitor
    std::vector<TServerPort> Ports;
    QString ActivePort;                 // empty when the source has no ports
    std::vector<std::uint32_t> Volume;  // one value per channel, 0 ... 65536 (100 %)
    bool Mute = false;
};

struct TServerCard {
    std::uint32_t Index = 0;
    QString Name;
    QString Description;
};

struct TServerState {
    std::vector<TServerCard> Cards;      // in the server's index order
    std::vector<TServerSource> Sources;  // in the server's index order
    QString DefaultSource;

    const TServerSource* FindSource(const QString& name) const;
};

namespace mixerserver {

// The server's state over a connection of the caller's (take no lock to call). Errors raise the
// mixer's error texts. Capture uses it to find the source of its device:
//     mixerlayout::CaptureSource(mixerserver::Query(context), deviceId)
TServerState Query(TPulseContext& context);

}  // namespace mixerserver

// The mixer's connection to the sound server: introspection and control calls that wait for the
// server's answer, and the server's change notices, delivered as Changed() and Lost() on the
// thread that owns this object (the user-interface thread). Errors raise the mixer's error texts
// (MixerError.h).
class TMixerServer : public QObject {
    Q_OBJECT

public:
    // Connects to the server named by the environment (PULSE_SERVER) or the default one. A
    // missing server raises EError with the server's own message.
    explicit TMixerServer(QObject* parent = nullptr);
    ~TMixerServer() override;

    TServerState Query();
    void SetSourceVolume(const QString& source, const std::vector<std::uint32_t>& volume);
    void SetSourceMute(const QString& source, bool mute);
    void SetSourcePort(const QString& source, const QString& port);
    void SetDefaultSource(const QString& source);

    // False once the connection is lost: a connection is not made again, a new object connects.
    bool Connected() const { return !FLost; }

signals:
    // A card, source or the server's defaults changed; several notices in a row come as one.
    void Changed();
    // The connection to the server is lost (the server stopped or crashed); comes once.
    void Lost();

private:
    static void OnSubscription(pa_context* context, pa_subscription_event_type_t type,
                               std::uint32_t index, void* self);
    void Subscribe();
    // On the main loop's thread: records the loss and posts Lost() to the owner's thread.
    void ConnectionLost();
    // Waits for an operation whose success callback records into `success`; raises on failure.
    void AwaitSuccess(pa_operation* operation, const int& success);

    std::unique_ptr<TPulseContext> FContext;
    std::atomic<bool> FChangePosted{false};
    std::atomic<bool> FLost{false};
};
