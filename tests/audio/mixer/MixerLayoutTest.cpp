// How the server's cards and sources form the mixers and which input each records from, on
// snapshots made here: the test server has no cards and no ports.

#include <gtest/gtest.h>

#include "audio/mixer/MixerLayout.h"

namespace {

// The defaults make a plain source: no ports, no active port and not a monitor.
TServerSource Source(std::uint32_t index, const char* name, std::optional<std::uint32_t> card,
                     std::vector<TServerPort> ports = {}, const char* activePort = "",
                     bool monitor = false) {
    TServerSource source;
    source.Index = index;
    source.Name = QString::fromUtf8(name);
    // The description is derived from the name, so an expected input name such as "sine.a
    // description" tells which source it came from. An input made from a port shows the port's
    // text instead.
    source.Description = source.Name + QStringLiteral(" description");
    source.Card = card;
    source.Monitor = monitor;
    source.Ports = std::move(ports);
    source.ActivePort = QString::fromUtf8(activePort);
    source.Volume = {65536, 65536};
    return source;
}

// Two cards: card 7 with one source of two ports and its sink's monitor, card 3 with a USB
// microphone; and two sources of no card.
TServerState TwoCards() {
    TServerState state;
    // The expected mixers follow this order, so the USB card is mixer 0 although its source comes
    // after those of card 7 below.
    state.Cards = {{3, QStringLiteral("usb"), QStringLiteral("USB Mic")},
                   {7, QStringLiteral("pci"), QStringLiteral("Built-in Audio")}};
    // The monitor stands before the real input of its card, so a layout that merely kept this
    // order would fail. Tests also address these entries by position: 1 is pci.input, 2 is
    // usb.input, and the first three have a card.
    state.Sources = {
        Source(1, "pci.monitor", 7, {}, "", true),
        Source(2, "pci.input", 7,
               {{QStringLiteral("analog-input-mic"), QStringLiteral("Microphone")},
                {QStringLiteral("analog-input-linein"), QStringLiteral("Line In")}},
               "analog-input-linein"),
        Source(4, "usb.input", 3),
        Source(5, "sine.a", std::nullopt),
        Source(6, "sine.b", std::nullopt),
    };
    state.DefaultSource = QStringLiteral("usb.input");
    return state;
}

QStringList InputNames(const TMixerLayout& mixer) {
    QStringList names;
    for (const TMixerInput& input : mixer.Inputs) {
        names << input.Name;
    }
    return names;
}

TEST(MixerLayout, OneMixerPerCardThenOneForTheSourcesOfNoCard) {
    const std::vector<TMixerLayout> mixers = mixerlayout::Build(TwoCards());
    // A fatal check, because the lines below index three mixers.
    ASSERT_EQ(mixers.size(), 3u);
    EXPECT_EQ(mixers[0].Name, QStringLiteral("USB Mic"));
    EXPECT_EQ(mixers[1].Name, QStringLiteral("Built-in Audio"));
    EXPECT_EQ(mixers[2].Name, mixerlayout::CardlessMixerName());
    EXPECT_FALSE(mixers[2].Card.has_value());
}

TEST(MixerLayout, InputsArePortsOrSourcesWithTheMonitorsLast) {
    const std::vector<TMixerLayout> mixers = mixerlayout::Build(TwoCards());
    EXPECT_EQ(InputNames(mixers[1]),
              (QStringList{"Microphone", "Line In", "pci.monitor description"}));
    EXPECT_EQ(mixers[1].Inputs[1].SourceName, QStringLiteral("pci.input"));
    EXPECT_EQ(mixers[1].Inputs[1].PortName, QStringLiteral("analog-input-linein"));
    // The monitor is the third input but has slot 1, because the two inputs before it are ports of
    // one source.
    EXPECT_EQ(mixers[1].Inputs[2].SourceSlot, 1);
    EXPECT_EQ(InputNames(mixers[0]), (QStringList{"usb.input description"}));
    EXPECT_EQ(InputNames(mixers[2]), (QStringList{"sine.a description", "sine.b description"}));
}

TEST(MixerLayout, NoCardlessMixerWhenEverySourceHasACard) {
    TServerState state = TwoCards();
    // Keeps the three sources that have a card and drops sine.a and sine.b, so the third mixer has
    // nothing to hold.
    state.Sources.resize(3);
    EXPECT_EQ(mixerlayout::Build(state).size(), 2u);
}

TEST(MixerLayout, TheSelectedInputIsTheDefaultSourceOrTheFirstWithItsActivePort) {
    struct Case {
        const char* DefaultSource;
        int Mixer;
        std::vector<bool> States;
        const char* CaptureSource;
    };
    // Mixer counts in the order of Build: 0 is the USB card, 1 the built-in one, 2 the sources of
    // no card. In the last row the default pci.input is not in mixer 2, so that mixer falls back
    // to its first source, sine.a.
    const Case cases[] = {
        // The default source of another mixer: the first source, with its active port.
        {"usb.input", 1, {false, true, false}, "pci.input"},
        {"pci.monitor", 1, {false, false, true}, "pci.monitor"},
        {"usb.input", 0, {true}, "usb.input"},
        {"sine.b", 2, {false, true}, "sine.b"},
        {"pci.input", 2, {true, false}, "sine.a"},
    };
    for (const Case& c : cases) {
        TServerState state = TwoCards();
        state.DefaultSource = QString::fromUtf8(c.DefaultSource);
        const std::vector<TMixerLayout> mixers = mixerlayout::Build(state);
        EXPECT_EQ(mixerlayout::InputStates(mixers[static_cast<std::size_t>(c.Mixer)], state),
                  c.States)
            << c.DefaultSource << " in mixer " << c.Mixer;
        // CaptureSource gets the server's state and a number, not the layout, so this also checks
        // that a capture device number means the mixer at the same position.
        EXPECT_EQ(mixerlayout::CaptureSource(state, c.Mixer), QString::fromUtf8(c.CaptureSource));
    }
}

TEST(MixerLayout, ASourceWithoutAnActivePortSelectsItsFirstInput) {
    TServerState state = TwoCards();
    // The source is still the default one, but nothing tells which of its two ports is in use. The
    // first, the microphone, is then selected, where the untouched state would select Line In.
    state.Sources[1].ActivePort.clear();
    state.DefaultSource = QStringLiteral("pci.input");
    const std::vector<TMixerLayout> mixers = mixerlayout::Build(state);
    EXPECT_EQ(mixerlayout::InputStates(mixers[1], state), (std::vector<bool>{true, false, false}));
}

TEST(MixerLayout, ASourceGoneFromTheServerIsNotSelected) {
    const TServerState before = TwoCards();
    const std::vector<TMixerLayout> mixers = mixerlayout::Build(before);
    // The layout stays the one built before the removal and is asked with the later state. The
    // default source still names usb.input there, so the name alone must not be enough to select
    // it.
    TServerState after = before;
    after.Sources.erase(after.Sources.begin() + 2);  // the USB microphone was unplugged
    EXPECT_EQ(mixerlayout::InputStates(mixers[0], after), (std::vector<bool>{false}));
    EXPECT_EQ(mixerlayout::SelectedSource(mixers[0], after), -1);
}

TEST(MixerLayout, CaptureDevicesOutOfRangeHaveNoSource) {
    const TServerState state = TwoCards();
    EXPECT_EQ(mixerlayout::CaptureSource(state, -1), QString());
    // Three mixers make 0 to 2 valid, so 3 is the first number past the end. With an empty state
    // even 0 is out of range.
    EXPECT_EQ(mixerlayout::CaptureSource(state, 3), QString());
    EXPECT_EQ(mixerlayout::CaptureSource(TServerState{}, 0), QString());
}

TEST(MixerLayout, TheDesktopsInputIsFoundInTheMixerThatHoldsIt) {
    const std::vector<TMixerLayout> mixers = mixerlayout::Build(TwoCards());
    const struct {
        const char* Source;
        int Mixer;
    } cases[] = {{"usb.input", 0}, {"pci.input", 1}, {"pci.monitor", 1},
                 {"sine.b", 2},    {"gone", -1},     {"", -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(mixerlayout::MixerOfSource(mixers, QString::fromUtf8(c.Source)), c.Mixer)
            << c.Source;
    }
}

}  // namespace
