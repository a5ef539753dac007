#include "audio/capture/Recorder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <span>

#include "ChosenInput.h"
#include "FormatsForTests.h"
#include "RecorderEvents.h"
#include "SoundMeasure.h"
#include "audio/codecs/AudioCodec.h"
#include "core/Error.h"
#include "platform/pulse/PulseContext.h"
#include "support/PrivatePulseServer.h"

namespace {

// The sine sources of the test server, by their input on mixer 0's recording selector.
struct TSine {
    QString Input;
    double Frequency;
};
// The 2 % tolerance can tell these sources apart: 250 ± 5, 440 ± 8.8 and 1000 ± 20 Hz do not
// overlap.
const TSine Microphone{choseninput::Microphone, 440};
const TSine LineIn{choseninput::LineIn, 1000};
const TSine CdAudio{choseninput::CdAudio, 250};

class RecorderOnServer : public testing::Test {
protected:
    void SetUp() override { recorderevents::App(); }
};

// Each format records another of the sources, chosen on mixer 0's recording selector as the
// options dialog chooses it: capture device 0 records the chosen one, not the server's first.
class RecorderFormats : public testing::TestWithParam<std::size_t> {
protected:
    void SetUp() override { recorderevents::App(); }
};

TEST_P(RecorderFormats, DeviceZeroRecordsTheChosenInputsFrequencyAndLevel) {
    const testformats::TNamedFormat named = testformats::RecordingFormats()[GetParam()];
    const TWaveFormat& format = named.Format;
    // Formats take the sources in turn: index 3, ImaAdpcm_8000, gets 3 % 3 = 0, the microphone,
    // and index 5, ALaw_8000, gets the CD input. Reordering the format list changes these pairs.
    const TSine sine = std::vector<TSine>{Microphone, LineIn, CdAudio}[GetParam() % 3];
    SCOPED_TRACE(QStringLiteral("%1 from %2").arg(named.Name, sine.Input).toStdString());
    const choseninput::TChosenInput chosen(sine.Input);
    TRecorder recorder;
    recorder.SetFormat(&format);
    recorder.SetDeviceId(0);
    const recorderevents::TRecording recording = recorderevents::Record(recorder, 300);
    ASSERT_TRUE(recording.Closed);
    const std::vector<qint16> samples = soundmeasure::Decode(format, recording.Bytes());
    // Half a second of sound must come, 4000 samples at 8000 Hz, although the helper is asked for
    // only 300 ms. This also keeps the subspan below within the samples.
    ASSERT_GE(samples.size(), format.nSamplesPerSec / 2);
    EXPECT_NEAR(soundmeasure::Frequency(samples, static_cast<int>(format.nSamplesPerSec)),
                sine.Frequency, sine.Frequency * 0.02);
    // The sine sources play at half of full scale. The first 10 ms are left out: there an
    // adaptive coder (IMA ADPCM) still grows its step from the first sample to the sine's and
    // overshoots on the way.
    const std::span<const qint16> settled = std::span(samples).subspan(format.nSamplesPerSec / 100);
    EXPECT_NEAR(soundmeasure::Peak(settled), 0.5, 0.05);
}

INSTANTIATE_TEST_SUITE_P(EveryCodec, RecorderFormats,
                         testing::Range<std::size_t>(0, testformats::RecordingFormats().size()),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // needs unique names, so the format list must keep to that.
                             return testformats::RecordingFormats()[info.param].Name.toStdString();
                         });

TEST_F(RecorderOnServer, EventsComeOpenDataCloseWithFullBuffersOfWholeBlocks) {
    for (const TWaveFormat& format :
         {TWaveFormat::Pcm(22050, 1, 16), testformats::ImaAdpcm(8000)}) {
        TRecorder recorder;
        recorder.SetFormat(&format);
        EXPECT_FALSE(recorder.Recording());
        // Waiting for two buffers puts at least one before the last, so that its full size can be
        // checked, and makes four events with open and close.
        const recorderevents::TRecording recording = recorderevents::Record(recorder, 1200, 2);
        EXPECT_FALSE(recorder.Recording());
        // The size is rounded down to a multiple of nBlockAlign: 22050 bytes of 16-bit mono stay
        // 22050, as a block is 2 bytes.
        const int capacity = recorder.BufferSize() - recorder.BufferSize() % format.nBlockAlign;
        ASSERT_GE(recording.Events.size(), 4u);
        EXPECT_EQ(recording.Events.front(), "open");
        EXPECT_EQ(recording.Events.back(), "close");
        for (std::size_t i = 1; i + 1 < recording.Events.size(); ++i) {
            ASSERT_EQ(recording.Events[i], "data");
        }
        ASSERT_EQ(recording.Buffers.size(), recording.Events.size() - 2);
        // The last buffer is left out, since the stop may cut it short; it only has to be
        // non-empty and within the capacity.
        for (std::size_t i = 0; i + 1 < recording.Buffers.size(); ++i) {
            EXPECT_EQ(recording.Buffers[i].size(), capacity) << "buffer " << i;
        }
        EXPECT_GT(recording.Buffers.back().size(), 0);
        EXPECT_LE(recording.Buffers.back().size(), capacity);
    }
}

// Where the captured sound is: what OnData delivered and what the server handed over that is
// still on its way (with 8 kHz IMA ADPCM, buffers of about a second). The place never goes back
// and never passes the sound that comes at last.
TEST_F(RecorderOnServer, SoundNotYetDeliveredIsCountedUntilItComes) {
    const TWaveFormat format = testformats::ImaAdpcm(8000);
    TRecorder recorder;
    recorder.SetFormat(&format);
    recorderevents::TRecording recording;
    recording.Watch(recorder);
    EXPECT_EQ(recorder.UndeliveredFrames(), 0);
    recorder.Start();
    qint64 furthest = 0;
    qint64 mostAhead = 0;
    QElapsedTimer clock;
    clock.start();
    recorderevents::RunUntil([&] {
        const qint64 ahead = recorder.UndeliveredFrames();
        const qint64 place = audiocodec::FramesInBytes(format, recording.Bytes().size()) + ahead;
        EXPECT_GE(place, furthest);
        furthest = std::max(furthest, place);
        mostAhead = std::max(mostAhead, ahead);
        return clock.elapsed() > 2500 && recording.Buffers.size() >= 2;
    });
    recorder.Stop();
    recorderevents::RunUntil([&] { return recording.Closed; });
    QObject::disconnect(&recorder, nullptr, nullptr, nullptr);
    EXPECT_EQ(recorder.UndeliveredFrames(), 0);
    EXPECT_GT(mostAhead, 0);
    EXPECT_LE(furthest, audiocodec::FramesInBytes(format, recording.Bytes().size()));
}

TEST_F(RecorderOnServer, StartsAgainAfterAStop) {
    const TWaveFormat first = TWaveFormat::Pcm(8000, 1, 8);
    const TWaveFormat second = TWaveFormat::Pcm(22050, 1, 16);
    TRecorder recorder;
    recorder.SetFormat(&first);
    ASSERT_TRUE(recorderevents::Record(recorder, 100).Closed);
    // Half a second of sound: 8000 bytes per second / 2. The second format gives 22050 * 2 / 2 =
    // 22050, so the size has to follow the format set last.
    EXPECT_EQ(recorder.BufferSize(), 4000);
    recorder.SetFormat(&second);
    const recorderevents::TRecording again = recorderevents::Record(recorder, 100, 2);
    EXPECT_EQ(recorder.BufferSize(), 22050);
    ASSERT_TRUE(again.Closed);
    ASSERT_GE(again.Buffers.size(), 2u);
    EXPECT_EQ(again.Events.front(), "open");
    EXPECT_EQ(again.Buffers.front().size(), 22050);
}

struct TFailedStart {
    QString Name;
    int DeviceId;
    QString Server;   // PULSE_SERVER for the start; empty: the test server
    QString What;     // what failed, as the message opens
    int ServerError;  // the server's error whose text the message carries
};

// GoogleTest finds this by its name and argument types, and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const TFailedStart& c, std::ostream* os) {
    *os << c.Name.toStdString();
}

class RecorderStartFailure : public testing::TestWithParam<TFailedStart> {
protected:
    void SetUp() override { recorderevents::App(); }
};

TEST_P(RecorderStartFailure, RaisesTheServersMessageAndNoEvent) {
    const TFailedStart& c = GetParam();
    const QByteArray server = qgetenv("PULSE_SERVER");
    if (!c.Server.isEmpty()) {
        qputenv("PULSE_SERVER", c.Server.toUtf8());
    }
    const TWaveFormat format = TWaveFormat::Pcm(22050, 1, 16);
    TRecorder recorder;
    recorder.SetFormat(&format);
    recorder.SetDeviceId(c.DeviceId);
    recorderevents::TRecording recording;
    recording.Watch(recorder);
    try {
        recorder.Start();
        // ADD_FAILURE records the failure without leaving the test, so PULSE_SERVER is still
        // restored below.
        ADD_FAILURE() << "Start did not fail";
    } catch (const EError& e) {
        EXPECT_EQ(e.Message(), c.What + QStringLiteral(": ") + pulse::ErrorText(c.ServerError))
            << e.Message().toStdString();
    }
    qputenv("PULSE_SERVER", server);
    EXPECT_FALSE(recorder.Recording());
    // Gives queued events a chance to arrive; without it an empty list would prove little.
    QCoreApplication::processEvents();
    EXPECT_TRUE(recording.Events.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecorderStartFailure,
    testing::Values(
        TFailedStart{"NoServer", 0, "unix:/nonexistent/tavrin/native",
                     "Не вдалося з'єднатися зі звуковим сервером", PA_ERR_CONNECTIONREFUSED},
        // The test server has one mixer, though four sources.
        TFailedStart{"BeyondTheMixers", 1, "", "Пристрій запису 1 недоступний", PA_ERR_NOENTITY},
        TFailedStart{"NoSuchDevice", 99, "", "Пристрій запису 99 недоступний", PA_ERR_NOENTITY},
        TFailedStart{"NegativeDevice", -1, "", "Пристрій запису -1 недоступний", PA_ERR_NOENTITY}),
    [](const testing::TestParamInfo<TFailedStart>& info) { return info.param.Name.toStdString(); });

TEST_F(RecorderOnServer, FormatWithoutCodecFailsBeforeConnecting) {
    TWaveFormat unknown;  // a tag no codec has
    unknown.wFormatTag = 0x7A7A;
    unknown.nChannels = 1;
    unknown.nSamplesPerSec = 8000;
    unknown.nAvgBytesPerSec = 1625;
    unknown.nBlockAlign = 65;
    TRecorder recorder;
    recorder.SetFormat(&unknown);
    EXPECT_THROW(recorder.Start(), EError);
    EXPECT_FALSE(recorder.Recording());
}

TEST(RecorderServerLoss, DeliversWhatWasCapturedThenErrorAndClose) {
    recorderevents::App();
    // A server of the test's own, so that it can go away in the middle of a recording.
    testsupport::TPrivatePulseServer server(QStringLiteral(TAVRIN_PULSE_SCRIPT));
    const QByteArray previous = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", server.Address().toUtf8());
    const TWaveFormat format = TWaveFormat::Pcm(22050, 1, 16);
    TRecorder recorder;
    recorder.SetFormat(&format);
    recorderevents::TRecording recording;
    recording.Watch(recorder);
    recorder.Start();
    // Restored before the first assertion, so that a failure below cannot leave later tests
    // pointed at the private server.
    qputenv("PULSE_SERVER", previous);
    // The loss has to come after data was delivered, otherwise the order data, error, close could
    // not be checked.
    recorderevents::RunUntil([&] { return !recording.Buffers.empty(); });
    ASSERT_FALSE(recording.Buffers.empty());
    server.Stop();
    recorderevents::RunUntil([&] { return recording.Closed; });
    ASSERT_TRUE(recording.Closed);
    EXPECT_FALSE(recorder.Recording());
    ASSERT_GE(recording.Events.size(), 4u);
    EXPECT_EQ(recording.Events.front(), "open");
    EXPECT_EQ(recording.Events[recording.Events.size() - 2], "error");
    EXPECT_EQ(recording.Events.back(), "close");
    EXPECT_FALSE(recording.Error.isEmpty());
    // A stop after the loss does nothing more.
    recorder.Stop();
    QCoreApplication::processEvents();
    EXPECT_EQ(recording.Events.back(), "close");
}

}  // namespace

namespace {

TEST(RecorderServerLoss, AServerThatNeverAnswersTimesOut) {
    recorderevents::App();
    // A server of the test's own, so that it can go away in the middle of a recording.
    testsupport::TPrivatePulseServer server(QStringLiteral(TAVRIN_PULSE_SCRIPT));
    // SIGSTOP freezes the server process while its socket stays in place, so nothing refuses the
    // connection and Start has to give up by itself. This comes before PULSE_SERVER is changed, as
    // a failed ASSERT leaves the test at once.
    ASSERT_TRUE(server.Signal("-STOP"));
    const QByteArray previous = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", server.Address().toUtf8());
    const TWaveFormat format = TWaveFormat::Pcm(22050, 1, 16);
    TRecorder recorder;
    recorder.SetFormat(&format);
    QElapsedTimer timer;
    timer.start();
    try {
        recorder.Start();
        ADD_FAILURE() << "Start did not fail";
    } catch (const EError& e) {
        EXPECT_TRUE(e.Message().contains(pulse::ErrorText(PA_ERR_TIMEOUT)))
            << e.Message().toStdString();
    }
    qputenv("PULSE_SERVER", previous);
    // A stopped process does not act on an ordinary termination signal until it is continued, so
    // the server is woken before its object goes out of scope.
    EXPECT_TRUE(server.Signal("-CONT"));
    EXPECT_LT(timer.elapsed(), 15000);
    EXPECT_FALSE(recorder.Recording());
}

}  // namespace
