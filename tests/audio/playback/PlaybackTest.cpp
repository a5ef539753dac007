#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>

#include "../capture/ChosenInput.h"
#include "../capture/FormatsForTests.h"
#include "../capture/RecorderEvents.h"
#include "../capture/SoundMeasure.h"
#include "TestWav.h"
#include "audio/capture/Recorder.h"
#include "audio/playback/SimplePlayer.h"

namespace {

void WaitWhilePlaying(TSimplePlayer& player, int timeoutMs = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (player.Playing() && timer.elapsed() < timeoutMs) {
        QThread::msleep(10);
    }
}

// Records the null sink's monitor while `play` runs.
std::vector<qint16> HearWhile(const std::function<void()>& play) {
    const choseninput::TChosenInput monitor(choseninput::Monitor);
    const TWaveFormat format = TWaveFormat::Pcm(44100, 1, 16);
    TRecorder recorder;
    recorder.SetFormat(&format);
    recorder.SetDeviceId(0);
    recorderevents::TRecording recording;
    recording.Watch(recorder);
    recorder.Start();
    play();
    recorder.Stop();
    recorderevents::RunUntil([&] { return recording.Closed; });
    QObject::disconnect(&recorder, nullptr, nullptr, nullptr);
    return soundmeasure::Decode(format, recording.Bytes());
}

class PlayerOnServer : public testing::Test {
protected:
    void SetUp() override {
        recorderevents::App();
        ASSERT_TRUE(FDir.isValid());
    }
    QString Path(const QString& name) const { return FDir.filePath(name); }

    QTemporaryDir FDir;
};

TEST_F(PlayerOnServer, PlaysEveryFormatIntoTheSinkAsItsMonitorHears) {
    for (const auto& [name, format] : testformats::RecordingFormats()) {
        SCOPED_TRACE(name.toStdString());
        const int rate = static_cast<int>(format.nSamplesPerSec);
        const std::vector<qint16> tone = testwav::Samples(rate, 1.0, testwav::Sine(660));
        const QString file = Path(name + ".wav");
        testwav::Write(file, format, testwav::Encode(format, tone));
        TSimplePlayer player;
        player.SetFileName(file);
        ASSERT_EQ(player.Open(), 0) << player.LastErrorText().toStdString();
        EXPECT_EQ(player.DurationInMS(), 1000);
        const std::vector<qint16> heard = HearWhile([&] {
            ASSERT_EQ(player.PlayFrom(0), 0);
            WaitWhilePlaying(player);
        });
        const qsizetype first = soundmeasure::FirstLoud(heard);
        const qsizetype last = soundmeasure::LastLoud(heard);
        ASSERT_GE(first, 0);
        const std::span<const qint16> sound(heard.data() + first,
                                            static_cast<std::size_t>(last - first + 1));
        EXPECT_NEAR(sound.size() * 1000.0 / 44100, 1000, 30);
        EXPECT_NEAR(soundmeasure::Frequency(sound, 44100), 660, 660 * 0.02);
        EXPECT_NEAR(soundmeasure::Peak(sound), 0.5, 0.06);
        EXPECT_EQ(player.Status(), "stopped");
        EXPECT_EQ(player.PositionInMS(), 1000);
    }
}

TEST_F(PlayerOnServer, ModesAndPositions) {
    const TWaveFormat format = TWaveFormat::Pcm(22050, 1, 16);
    const QString file = Path("three-seconds.wav");
    testwav::Write(file, format,
                   testwav::Encode(format, testwav::Samples(22050, 3.0, testwav::Sine(440))));
    TSimplePlayer player;
    player.SetFileName(file);
    ASSERT_EQ(player.Open(), 0) << player.LastErrorText().toStdString();
    EXPECT_EQ(player.Status(), "stopped");
    EXPECT_EQ(player.DurationInMS(), 3000);
    EXPECT_EQ(player.PositionInMS(), 0);
    EXPECT_EQ(player.DeviceName(), "waveaudio");

    // The position moves on from where playback began, never ahead of the time since (and the
    // start's scaling by 1.0073): a busy machine may only hold it back.
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(player.PlayFrom(1000), 0);
    EXPECT_TRUE(player.Playing());
    int playing = -1;
    while (player.Playing() && clock.elapsed() < 10'000) {
        playing = player.PositionInMS();
        const qint64 elapsed = clock.elapsed();
        EXPECT_GE(playing, 1000);
        EXPECT_LE(playing, 1007 + elapsed + 50) << elapsed << " ms after the start";
        if (playing > 1300) {
            break;
        }
        QThread::msleep(10);
    }
    EXPECT_GT(playing, 1300);

    ASSERT_EQ(player.Pause(), 0);
    EXPECT_EQ(player.Status(), "paused");
    const int paused = player.PositionInMS();
    QThread::msleep(300);
    EXPECT_EQ(player.PositionInMS(), paused);

    ASSERT_EQ(player.Stop(), 0);
    EXPECT_EQ(player.Status(), "stopped");
    EXPECT_EQ(player.PositionInMS(), paused);

    // Played to the end, the player stops by itself at the end.
    ASSERT_EQ(player.PlayFrom(2700), 0);
    WaitWhilePlaying(player, 3000);
    EXPECT_EQ(player.Status(), "stopped");
    EXPECT_EQ(player.PositionInMS(), 3000);

    // Past the end there is nothing to play.
    ASSERT_EQ(player.PlayFrom(5000), 0);
    WaitWhilePlaying(player, 1000);
    EXPECT_EQ(player.Status(), "stopped");
    EXPECT_EQ(player.PositionInMS(), 3000);

    // Open closes the file played before.
    ASSERT_EQ(player.Open(), 0);
    EXPECT_EQ(player.PositionInMS(), 0);
    ASSERT_EQ(player.CloseAll(), 0);
    EXPECT_EQ(player.PositionInMS(), -1);
}

TEST_F(PlayerOnServer, VolumeScalesWhatIsHeard) {
    const TWaveFormat format = TWaveFormat::Pcm(22050, 1, 16);
    const QString file = Path("tone.wav");
    testwav::Write(file, format,
                   testwav::Encode(format, testwav::Samples(22050, 0.6, testwav::Sine(500))));
    TSimplePlayer player;
    player.SetFileName(file);
    ASSERT_EQ(player.Open(), 0) << player.LastErrorText().toStdString();
    EXPECT_EQ(player.Volume(), 1000);
    EXPECT_EQ(player.Speed(), 1000);
    player.SetVolume(500);
    player.SetRightVolume(300);
    EXPECT_EQ(player.LeftVolume(), 500);
    EXPECT_EQ(player.RightVolume(), 300);
    EXPECT_EQ(player.Volume(), 400);
    // A mono file plays at the mean of both: 0.4 of the recorded level.
    const std::vector<qint16> heard = HearWhile([&] {
        ASSERT_EQ(player.PlayFrom(0), 0);
        WaitWhilePlaying(player);
    });
    const qsizetype first = soundmeasure::FirstLoud(heard, 1000);
    ASSERT_GE(first, 0);
    EXPECT_NEAR(
        soundmeasure::Peak(std::span<const qint16>(heard).subspan(static_cast<std::size_t>(first))),
        0.5 * 0.4, 0.03);
}

// From a base position on (an hour into a segment), the sound steps in frequency every second,
// from 300 Hz at 3 s before the base by 100 Hz per second, so that what is heard tells where
// playback began.
constexpr qint64 HourMs = 3'600'000;
constexpr int StepsBefore = 3;
constexpr int Steps = 34;

double StepSignal(double secondsFromHour) {
    const double step = std::floor(secondsFromHour) + StepsBefore;
    if (step < 0 || step >= Steps) {
        return 0;
    }
    return 0.5 * std::sin(2 * M_PI * (300 + 100 * step) * secondsFromHour);
}

void WriteStepSegment(const QString& path, const TWaveFormat& format, qint64 baseMs) {
    const int rate = static_cast<int>(format.nSamplesPerSec);
    auto encoder = CreateEncoder(format);
    QByteArray data;
    const qint64 total = (baseMs / 1000 + Steps) * rate;
    for (qint64 at = 0; at < total; at += 10 * rate) {
        const qint64 count = std::min<qint64>(10 * rate, total - at);
        std::vector<qint16> samples(static_cast<std::size_t>(count));
        for (qint64 i = 0; i < count; ++i) {
            const double fromHour = static_cast<double>(at + i - baseMs / 1000 * rate) / rate;
            samples[static_cast<std::size_t>(i)] =
                static_cast<qint16>(std::lround(32767 * StepSignal(fromHour)));
        }
        data += encoder->Encode(samples);
    }
    data += encoder->Flush();
    testwav::Write(path, format, data);
}

// Where, in ms from the base, the heard sound began: the frequency just after the onset names
// the second, the time to the next step gives the place within it. NaN when the sound heard up
// to the step has a gap (the server fell behind on a busy machine), which would falsify it.
// A run of a millisecond of near silence: the sine steps never have one, a gap in the sound has.
bool HasGap(const std::vector<qint16>& heard, qsizetype from, qsizetype to) {
    int quiet = 0;
    for (qsizetype i = from; i < to && i < static_cast<qsizetype>(heard.size()); ++i) {
        quiet = std::abs(heard[static_cast<std::size_t>(i)]) < 1500 ? quiet + 1 : 0;
        if (quiet >= 44) {
            return true;
        }
    }
    return false;
}

double LandingFromBase(const std::vector<qint16>& heard) {
    const int rate = 44100;
    const qsizetype onset = soundmeasure::FirstLoud(heard);
    if (onset < 0) {
        return NAN;
    }
    const std::size_t window = rate / 20;  // 50 ms
    auto frequencyAt = [&](qsizetype start) {
        return soundmeasure::Frequency(std::span<const qint16>(heard.data() + start, window), rate);
    };
    const double first = frequencyAt(onset + rate / 200);
    const int step = static_cast<int>(std::lround((first - 300) / 100));
    for (qsizetype at = onset;
         at + static_cast<qsizetype>(window) < static_cast<qsizetype>(heard.size());
         at += rate / 200) {
        if (frequencyAt(at) > first + 50) {
            if (HasGap(heard, onset, at + static_cast<qsizetype>(window))) {
                return NAN;
            }
            const double switchMs = (at + window / 2.0 - onset) * 1000.0 / rate;
            return (step - StepsBefore + 1) * 1000.0 - switchMs;
        }
    }
    return NAN;
}

// Also near the start of a segment, to tell an error that grows with the position from one of
// the way the sound is heard.
TEST_F(PlayerOnServer, PlaybackFromAnHourInLandsWhereAsked) {
    for (const TWaveFormat& format : {TWaveFormat::Pcm(8000, 1, 8), testformats::ImaAdpcm(8000)}) {
        for (const qint64 base : {qint64{5000}, HourMs}) {
            SCOPED_TRACE(QStringLiteral("format %1 from %2 ms")
                             .arg(format.wFormatTag)
                             .arg(base)
                             .toStdString());
            const QString file = Path("steps.wav");
            WriteStepSegment(file, format, base);
            TSimplePlayer player;
            player.SetFileName(file);
            ASSERT_EQ(player.Open(), 0) << player.LastErrorText().toStdString();
            const int asked = static_cast<int>(base) + 400;
            double landing = NAN;
            // A few tries: on a busy machine the server may fall behind during one.
            for (int attempt = 0; attempt < 4 && std::isnan(landing); ++attempt) {
                const std::vector<qint16> heard = HearWhile([&] {
                    ASSERT_EQ(player.PlayFrom(asked), 0);
                    QThread::msleep(1200);
                    player.Stop();
                    const int stopped = player.PositionInMS();
                    EXPECT_GT(stopped, asked);
                    EXPECT_LE(stopped, asked + 1300);
                    QThread::msleep(100);
                    EXPECT_EQ(player.PositionInMS(), stopped);
                });
                landing = LandingFromBase(heard);
            }
            ASSERT_FALSE(std::isnan(landing)) << "no undisturbed playback heard";
            std::printf("asked for %d ms; playback began at %.0f ms\n", asked, base + landing);
            EXPECT_NEAR(base + landing, asked, 40);
        }
    }
}

}  // namespace
