#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "audio/mixer/Mixer.h"
#include "audio/mixer/MixerLayout.h"

class TMixerServer;

// The mixers of the sound server: one per sound card, and one more for the sources of no card
// (MixerLayout.h), counted when made. Mixer N is also capture device N: capture records from
// mixer N's selected input (mixerlayout::CaptureSource).
class TMixers {
public:
    // Connects to the sound server. Without a server there are no mixers (ConnectError tells
    // why), as a computer without a sound card has none.
    TMixers();
    ~TMixers();
    TMixers(const TMixers&) = delete;
    TMixers& operator=(const TMixers&) = delete;

    int Count() const { return static_cast<int>(FLayouts.size()); }
    // Mixer `index`, made on first request; the mixer error 2 out of range.
    TMixer& Mixers(int index);

    // The mixer that holds the server's default source now, the input the desktop records from;
    // -1 when none does or there is no server.
    int DesktopMixer() const;

    // The server's message when there is no server; empty otherwise.
    const QString& ConnectError() const { return FConnectError; }

    // True while the server these mixers were made from answers. Once it is lost the mixers stay
    // as they were and change no more; a new TMixers connects again.
    bool Connected() const;
    // Raised on the user-interface thread when the connection to the server is lost.
    std::function<void()> OnServerLost;

private:
    std::unique_ptr<TMixerServer> FServer;
    std::vector<TMixerLayout> FLayouts;
    std::vector<std::unique_ptr<TMixer>> FMixers;
    QString FConnectError;
};
