/*
 * Connects to the sound server once and makes each mixer object only when it is first asked for.
 * The layouts are taken a single time, in the constructor, so the count and the numbering of the
 * mixers stay fixed for the object's life, while DesktopMixer queries the server afresh at each
 * call.
 */
#include "audio/mixer/Mixers.h"

#include "audio/mixer/MixerError.h"
#include "audio/mixer/MixerServer.h"
#include "core/Error.h"

TMixers::TMixers() {
    try {
        FServer = std::make_unique<TMixerServer>();
        FLayouts = mixerlayout::Build(FServer->Query());
    } catch (const EError& e) {
        FServer.reset();
        FLayouts.clear();
        FConnectError = e.Message();
    }
    // One empty slot per layout, which Mixers() fills on first use; both vectors must keep the
    // same length.
    FMixers.resize(FLayouts.size());
    if (FServer) {
        QObject::connect(FServer.get(), &TMixerServer::Lost, [this] {
            if (OnServerLost) {
                OnServerLost();
            }
        });
    }
}

// The mixers go before the server whose notices they follow.
TMixers::~TMixers() {
    FMixers.clear();
}

TMixer& TMixers::Mixers(int index) {
    if (index < 0 || index >= Count()) {
        mixererror::Raise(mixererror::BadDeviceId);
    }
    std::unique_ptr<TMixer>& mixer = FMixers[static_cast<std::size_t>(index)];
    if (!mixer) {
        mixer =
            std::make_unique<TMixer>(*FServer, FLayouts[static_cast<std::size_t>(index)], index);
    }
    return *mixer;
}

bool TMixers::Connected() const {
    return FServer && FServer->Connected();
}

int TMixers::DesktopMixer() const {
    if (!FServer) {
        return -1;
    }
    try {
        return mixerlayout::MixerOfSource(FLayouts, FServer->Query().DefaultSource);
    } catch (const EError&) {
        return -1;  // the server went away
    }
}
