#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/mixer/Mixers.h"

// The input capture device 0 records from, chosen as the options dialog chooses it: on the
// recording selector of mixer 0, on the test server (no sound card) the mixer of all its sources.
// Choosing an input makes its source the server's default source, which all tests on the server
// share: a test that chooses one, or relies on "Microphone" being the chosen one, holds the ctest
// lock PulseDefaultSource, and chooses "Microphone" again when it ends.
namespace choseninput {

// The test server's inputs, as the selector names them.
inline const QString Microphone = QStringLiteral("Microphone");      // a 440 Hz sine
inline const QString LineIn = QStringLiteral("Line In");             // a 1000 Hz sine
inline const QString CdAudio = QStringLiteral("CD Audio");           // a 250 Hz sine
inline const QString Monitor = QStringLiteral("Monitor of Output");  // the null sink's monitor

// Switches mixer 0's recording selector to the input of that name.
inline void Choose(const QString& input) {
    TMixers mixers;
    ASSERT_TRUE(mixers.ConnectError().isEmpty()) << mixers.ConnectError().toStdString();
    ASSERT_GE(mixers.Count(), 1);
    TGroup* waveIn = mixers.Mixers(0).FindDestination(destinationkind::WaveIn);
    ASSERT_NE(waveIn, nullptr);
    const std::unique_ptr<TLineControl> selector = waveIn->FindControl(controlkind::Mux);
    ASSERT_NE(selector, nullptr);
    const std::vector<TControlItem> items = selector->ItemNames();
    std::vector<std::uint32_t> states(items.size(), 0);
    for (std::size_t i = 0; i < items.size(); ++i) {
        states[i] = items[i].Name == input ? 1 : 0;
    }
    ASSERT_EQ(std::count(states.begin(), states.end(), 1u), 1)
        << "no input " << input.toStdString();
    selector->SetValues(states);
}

// Keeps an input chosen for its lifetime, then chooses the microphone again.
class TChosenInput {
public:
    explicit TChosenInput(const QString& input) { Choose(input); }
    ~TChosenInput() { Choose(Microphone); }
    TChosenInput(const TChosenInput&) = delete;
    TChosenInput& operator=(const TChosenInput&) = delete;
};

}  // namespace choseninput
