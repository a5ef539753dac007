// The recorder on the null sink's monitor, hearing what another program plays into the sink.

#include <gtest/gtest.h>

#include <QProcess>
#include <cstdio>

#include "ChosenInput.h"
#include "FormatsForTests.h"
#include "RecorderEvents.h"
#include "SoundMeasure.h"
#include "audio/capture/Recorder.h"

namespace {

// paplay returns once the sound is played; the recorder, stopped at once, still keeps the half
// second that follows and hands on every byte before it closes: the whole tone is recorded.
// On a busy machine paplay may fall behind, and the server then plays silence into the sink
// until it catches up: such gaps are left out of the measurement (and reported), the sound
// around them must be all there.
TEST(RecorderMonitor, RecordsAllThatIsPlayedUpToTheStop) {
    recorderevents::App();
    const choseninput::TChosenInput monitor(choseninput::Monitor);
    for (const TWaveFormat& format :
         {TWaveFormat::Pcm(44100, 1, 16), testformats::ImaAdpcm(22050)}) {
        SCOPED_TRACE(format.wFormatTag);
        TRecorder recorder;
        recorder.SetFormat(&format);
        recorder.SetDeviceId(0);
        recorderevents::TRecording recording;
        recording.Watch(recorder);
        recorder.Start();
        QProcess paplay;
        paplay.start(QStringLiteral("paplay"),
                     {QStringLiteral("--latency-msec=250"),
                      QStringLiteral(TAVRIN_TEST_DATA "/audio_device/tone-660hz-1500ms.wav")});
        ASSERT_TRUE(paplay.waitForFinished(10000));
        ASSERT_EQ(paplay.exitCode(), 0) << paplay.readAllStandardError().toStdString();
        recorder.Stop();
        recorderevents::RunUntil([&] { return recording.Closed; });
        QObject::disconnect(&recorder, nullptr, nullptr, nullptr);
        ASSERT_TRUE(recording.Closed);
        EXPECT_EQ(recording.Events.back(), "close");

        const int rate = static_cast<int>(format.nSamplesPerSec);
        const std::vector<qint16> heard = soundmeasure::Decode(format, recording.Bytes());
        const qsizetype first = soundmeasure::FirstLoud(heard);
        const qsizetype last = soundmeasure::LastLoud(heard);
        ASSERT_GE(first, 0);
        const std::span<const qint16> tone(heard.data() + first,
                                           static_cast<std::size_t>(last - first + 1));
        const soundmeasure::TPieces sound = soundmeasure::WithoutGaps(tone, rate / 1000);
        std::printf("tone heard in %zu pieces, %.1f ms of gaps\n", sound.Sound.size(),
                    sound.GapSamples * 1000.0 / rate);
        EXPECT_NEAR(sound.SoundSamples * 1000.0 / rate, 1500, 40);
        EXPECT_NEAR(sound.Frequency(rate), 660, 660 * 0.02);
        EXPECT_NEAR(sound.PeakBesideGaps(rate / 1000), 0.5, 0.06);
        // After the tone, the recording goes on for the rest of the half second.
        EXPECT_GE(heard.size() - static_cast<std::size_t>(last),
                  static_cast<std::size_t>(rate / 4));
    }
}

}  // namespace
