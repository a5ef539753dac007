// The mixer over the test sound server (scripts/pulse-test-server.sh): no cards, the sine
// sources "Microphone", "Line In", "CD Audio" (mono) and the null sink's monitor (stereo).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>

#include "PulseTestServer.h"
#include "audio/mixer/MixerError.h"
#include "audio/mixer/Mixers.h"
#include "core/Error.h"
#include "platform/pulse/PulseContext.h"

namespace {

// The notices come through the event loop of the test's thread.
class CoreApplication : public ::testing::Environment {
public:
    void SetUp() override {
        // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so
        // these are static and not locals of SetUp.
        static int argc = 1;
        static char name[] = "mixer-test";
        static char* argv[] = {name, nullptr};
        FApplication = std::make_unique<QCoreApplication>(argc, argv);
    }
    void TearDown() override { FApplication.reset(); }

private:
    std::unique_ptr<QCoreApplication> FApplication;
};
// Registered during static initialization, before the tests run. GoogleTest owns the environment
// and deletes it; the variable exists only to make the call.
[[maybe_unused]] ::testing::Environment* const kApplication =
    ::testing::AddGlobalTestEnvironment(new CoreApplication);

struct TNotice {
    TMixerHandle Mixer;
    std::uint32_t ControlId;
};

// Each test gets a fresh connection to a server in a known state, with the single mixer, its
// recording destination and the selector looked up beforehand. Changes reported by the mixer
// gather in FNotices.
class MixerOnServer : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before the mixers are made, so that they start with the microphone selected and
        // full volumes.
        pulsetest::Reset();
        FMixers = std::make_unique<TMixers>();
        // A failed ASSERT here skips the test body, but TearDown still runs. It therefore only
        // resets pointers, which is also fine when they are null.
        ASSERT_TRUE(FMixers->ConnectError().isEmpty()) << FMixers->ConnectError().toStdString();
        ASSERT_EQ(FMixers->Count(), 1);
        FMixer = &FMixers->Mixers(0);
        FWaveIn = FMixer->FindDestination(destinationkind::WaveIn);
        ASSERT_NE(FWaveIn, nullptr);
        FMux = FWaveIn->FindControl(controlkind::Mux);
        ASSERT_NE(FMux, nullptr);
        // The handler holds this fixture's address, so the mixers must be gone before the fixture
        // is. TearDown sees to that.
        FMixer->OnControlChange = [this](TMixer&, TMixerHandle mixer, std::uint32_t id) {
            FNotices.push_back({mixer, id});
        };
    }
    void TearDown() override {
        // The control goes before the mixers it was obtained from. The server is put back last,
        // when no handler is left to receive the changes this causes.
        FMux.reset();
        FMixers.reset();
        pulsetest::Reset();
    }

    // The input of the selector with that name.
    int InputNamed(const QString& name) const {
        // The position found serves both as the item's number in the selector and as the number of
        // the source line, which hold the same order. The first item of that name wins.
        const std::vector<TControlItem> items = FMux->ItemNames();
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].Name == name) {
                return static_cast<int>(i);
            }
        }
        ADD_FAILURE() << "no input " << name.toStdString();
        return -1;
    }
    std::unique_ptr<TSingleControl> VolumeOf(const QString& input) {
        TSource& line = FWaveIn->Source(InputNamed(input));
        std::unique_ptr<TLineControl> control = line.FindControl(controlkind::Volume);
        // A volume has no flags, unlike the selector, whose flags are checked to be non-zero.
        EXPECT_EQ(control->Flags(), 0u);
        // Ownership moves from the base pointer to the derived one through release(), so the
        // control is deleted once.
        return std::unique_ptr<TSingleControl>(static_cast<TSingleControl*>(control.release()));
    }
    bool Noticed(std::uint32_t controlId) const {
        for (const TNotice& notice : FNotices) {
            // The mixer's handle must match as well as the identifier. Notices are not cleared
            // during a test, so true means that the change was reported at some time since SetUp.
            if (notice.Mixer == FMixer->Handle() && notice.ControlId == controlId) {
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<TMixers> FMixers;
    // FMixer and FWaveIn are not owned here; they are reached through FMixers and are of use only
    // while it lives.
    TMixer* FMixer = nullptr;
    TGroup* FWaveIn = nullptr;
    std::unique_ptr<TLineControl> FMux;
    std::vector<TNotice> FNotices;
};

TEST_F(MixerOnServer, TheSourcesOfNoCardFormOneMixerWithARecordingSelector) {
    EXPECT_EQ(FMixer->Name(), mixerlayout::CardlessMixerName());
    EXPECT_EQ(FMixer->Destinations(), 1);
    EXPECT_EQ(FMixer->FindDestination(destinationkind::Speakers), nullptr);
    EXPECT_EQ(FWaveIn->ComponentType(), componenttype::DstWaveIn);
    EXPECT_EQ(FMux->Type(), controltype::Mux);
    EXPECT_NE(FMux->Flags(), 0u);
    const std::vector<TControlItem> items = FMux->ItemNames();
    // A fatal check, because the lines below index four items.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].Name, QStringLiteral("Microphone"));
    EXPECT_EQ(items[1].Name, QStringLiteral("Line In"));
    EXPECT_EQ(items[2].Name, QStringLiteral("CD Audio"));
    EXPECT_EQ(items[3].Name, QStringLiteral("Monitor of Output"));
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Each item's parameter is the line identifier of the source line it selects.
        TSource* line = FWaveIn->FindSource(items[i].Param);
        ASSERT_NE(line, nullptr) << i;
        // Compares addresses: the line found by the item's parameter must be the very object at
        // the same position. InputNamed relies on this order.
        EXPECT_EQ(line, &FWaveIn->Source(static_cast<int>(i)));
    }
    EXPECT_EQ(FWaveIn->Source(0).ComponentType(), componenttype::SrcMicrophone);
    // The null sink's monitor comes last and is told from a microphone by its component type.
    EXPECT_EQ(FWaveIn->Source(3).ComponentType(), componenttype::SrcWaveOut);
    EXPECT_EQ(FMux->ItemStates(), (std::vector<bool>{true, false, false, false}));
}

TEST_F(MixerOnServer, ChoosingAnInputSwitchesRecordingOnTheServer) {
    // The selector takes one value for each input, 1 for the chosen one and 0 for the others. CD
    // Audio gives {0, 0, 1, 0}.
    std::vector<std::uint32_t> states(4, 0);
    states[static_cast<std::size_t>(InputNamed(QStringLiteral("CD Audio")))] = 1;
    FMux->SetValues(states);
    // Asked without waiting, so the switch must have reached the server when SetValues returns.
    // The notice comes later through the event loop and is waited for.
    EXPECT_EQ(pulsetest::DefaultSource(), QStringLiteral("tavrin_cd"));
    EXPECT_EQ(FMux->ItemStates(), (std::vector<bool>{false, false, true, false}));
    EXPECT_TRUE(pulsetest::WaitUntil([&] { return Noticed(TMixerDevice::MuxControlId); }));
}

TEST_F(MixerOnServer, ASwitchFromOutsideIsNoticedAsAChangeOfTheSelector) {
    pulsetest::Pactl({QStringLiteral("set-default-source"), QStringLiteral("tavrin_line")});
    // pactl is another process, so the mixer learns of the switch only from the server's notice.
    // The states are read after it has arrived.
    EXPECT_TRUE(pulsetest::WaitUntil([&] { return Noticed(TMixerDevice::MuxControlId); }));
    EXPECT_EQ(FMux->ItemStates(), (std::vector<bool>{false, true, false, false}));
    // Asks the server anew over the mixer's own connection, so the answer does not rest on what
    // the selector remembers.
    EXPECT_EQ(mixerlayout::CaptureSource(FMixers->Mixers(0).Handle()->Server().Query(), 0),
              QStringLiteral("tavrin_line"));
}

TEST_F(MixerOnServer, AMonoInputHasOneVolumeChannel) {
    TSource& line = FWaveIn->Source(InputNamed(QStringLiteral("Line In")));
    EXPECT_EQ(line.Channels(), 1);
    const std::unique_ptr<TSingleControl> volume = VolumeOf(QStringLiteral("Line In"));
    EXPECT_EQ(volume->Minimum(), 0u);
    // 65536 is PulseAudio's full volume. Values pass unscaled in both directions: 30000 set here
    // is 30000 in pactl.
    EXPECT_EQ(volume->Maximum(), 65536u);
    EXPECT_EQ(volume->Values(), (std::vector<std::uint32_t>{65536}));
    volume->SetValues({30000});
    EXPECT_EQ(pulsetest::SourceVolume(QStringLiteral("tavrin_line")), QStringLiteral("30000"));
    EXPECT_EQ(volume->Values(), (std::vector<std::uint32_t>{30000}));
}

TEST_F(MixerOnServer, AStereoInputHasTwoVolumeChannels) {
    const std::unique_ptr<TSingleControl> volume = VolumeOf(QStringLiteral("Monitor of Output"));
    EXPECT_EQ(volume->Channels(), 2);
    // Two different values show that the channels are neither swapped nor averaged.
    volume->SetValues({20000, 50000});
    EXPECT_EQ(pulsetest::SourceVolume(QStringLiteral("tavrin_out.monitor")),
              QStringLiteral("20000 50000"));
}

TEST_F(MixerOnServer, AVolumeOfTheWrongChannelCountIsAnInvalidParameter) {
    const std::unique_ptr<TSingleControl> volume = VolumeOf(QStringLiteral("Microphone"));
    try {
        // The microphone is mono, so two values do not fit its one channel. The text expected
        // below is that of result 11.
        volume->SetValues({1, 2});
        FAIL() << "no error raised";
    } catch (const EError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Системной функции передан неверный параметр."));
    }
}

TEST_F(MixerOnServer, AVolumeChangedFromOutsideIsNoticedAsAChangeOfThatControl) {
    const std::unique_ptr<TSingleControl> volume = VolumeOf(QStringLiteral("CD Audio"));
    pulsetest::Pactl({QStringLiteral("set-source-volume"), QStringLiteral("tavrin_cd"),
                      QStringLiteral("12345")});
    EXPECT_TRUE(pulsetest::WaitUntil([&] { return Noticed(volume->Id()); }));
    // Read after the notice, so the control must give the new volume and not the 65536 set by
    // Reset.
    EXPECT_EQ(volume->Values(), (std::vector<std::uint32_t>{12345}));
    // A volume and the selector of one mixer report under different identifiers, so a listener can
    // tell which of them to read again.
    EXPECT_FALSE(Noticed(TMixerDevice::MuxControlId)) << "the selection did not change";
}

TEST_F(MixerOnServer, MuteIsASingleControlOfTheSource) {
    TSource& line = FWaveIn->Source(InputNamed(QStringLiteral("Microphone")));
    std::unique_ptr<TLineControl> control = line.FindControl(controlkind::Mute);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->Type(), controltype::Mute);
    // A reference is enough for the cast; the control stays owned by the pointer above, which must
    // outlive it.
    auto& mute = static_cast<TSingleControl&>(*control);
    mute.SetValues({1});
    EXPECT_EQ(pulsetest::Pactl({QStringLiteral("get-source-mute"), QStringLiteral("tavrin_mic")})
                  .trimmed(),
              QStringLiteral("Mute: yes"));
    // The mute state is a number here: 1 is muted and 0 is not.
    EXPECT_EQ(mute.Values(), (std::vector<std::uint32_t>{1}));
}

TEST_F(MixerOnServer, AMixerIndexOutOfRangeIsABadDeviceIdentifier) {
    try {
        // There is one mixer, so 1 is the first index past the end. The message is that of result
        // 2.
        FMixers->Mixers(1);
        FAIL() << "no error raised";
    } catch (const EError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Неверный идентификатор устройства."));
    }
}

TEST_F(MixerOnServer, ANewSourceIsAnInputOfTheNextMixers) {
    // Adds a stereo source fed from the mono line input. Its device.description becomes the name
    // of the input.
    const QString module = pulsetest::LoadModule(
        {QStringLiteral("module-remap-source"), QStringLiteral("source_name=tavrin_stereo"),
         QStringLiteral("master=tavrin_line"), QStringLiteral("channels=2"),
         QStringLiteral("channel_map=front-left,front-right"),
         QStringLiteral("master_channel_map=mono,mono"), QStringLiteral("remix=no"),
         QStringLiteral("source_properties=device.description=Stereo")});
    {
        // The fixture's mixers were built before the module was loaded, so a new set is made. The
        // block ends its life before the module is unloaded.
        TMixers mixers;
        TGroup* waveIn = mixers.Mixers(0).FindDestination(destinationkind::WaveIn);
        ASSERT_NE(waveIn, nullptr);
        // Four inputs and the new one. It stands at position 3 because the monitor stays last and
        // moves to 4.
        EXPECT_EQ(waveIn->Connections(), 5);
        EXPECT_EQ(waveIn->FindControl(controlkind::Mux)->ItemNames()[3].Name,
                  QStringLiteral("Stereo"));
        EXPECT_EQ(waveIn->Source(3).Channels(), 2);
    }
    // Reset restores volumes, mutes and the default source but unloads no modules. A module left
    // behind would give later tests a fifth input.
    pulsetest::Unload(module);
}

TEST_F(MixerOnServer, CaptureDeviceZeroRecordsFromMixerZerosSelectedInput) {
    // A connection apart from the fixture's, as a recorder would have, so the answers come from
    // the server itself.
    TPulseContext context(QStringLiteral("capture"));
    EXPECT_EQ(mixerlayout::CaptureSource(mixerserver::Query(context), 0),
              QStringLiteral("tavrin_mic"));
    std::vector<std::uint32_t> states(4, 0);
    states[static_cast<std::size_t>(InputNamed(QStringLiteral("Monitor of Output")))] = 1;
    FMux->SetValues(states);
    EXPECT_EQ(mixerlayout::CaptureSource(mixerserver::Query(context), 0),
              QStringLiteral("tavrin_out.monitor"));
    // Only mixer 0 exists, so capture device 1 has no source.
    EXPECT_EQ(mixerlayout::CaptureSource(mixerserver::Query(context), 1), QString());
}

// A plain TEST without the fixture, because SetUp would demand a working server.
TEST(MixersWithoutServer, ThereAreNoMixersAndTheReasonIsKept) {
    const QByteArray server = qgetenv("PULSE_SERVER");
    // The variable points to a missing socket only while the mixers are constructed and is
    // restored at once, so later tests reach the test server again.
    qputenv("PULSE_SERVER", "unix:/nonexistent/tavrin-no-server");
    TMixers mixers;
    qputenv("PULSE_SERVER", server);
    EXPECT_EQ(mixers.Count(), 0);
    EXPECT_FALSE(mixers.ConnectError().isEmpty());
}

}  // namespace
