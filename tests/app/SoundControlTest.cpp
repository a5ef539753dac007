// The main window's recording and playback on the test sound server: phonograms and their
// markers from the sine source, the rollover, a recording that stops and starts again, one that
// loses its server, and the playback of a session's phonograms with the journal following it.
#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QThread>
#include <QTimeEdit>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

#include "../audio/capture/ChosenInput.h"
#include "../audio/capture/SoundMeasure.h"
#include "../audio/playback/TestWav.h"
#include "AppFixture.h"
#include "SoundSession.h"
#include "app/GeneralError.h"
#include "app/TrackPlayback.h"
#include "audio/capture/CaptureAssembler.h"
#include "audio/capture/Recorder.h"
#include "audio/codecs/Codecs.h"
#include "audio/indicator/Indicator.h"
#include "audio/playback/SimplePlayer.h"
#include "audio/playback/WavePlayer.h"
#include "audio/wave/WaveReader.h"
#include "session/Util.h"
#include "support/FileSizeLimit.h"
#include "support/MessageBoxAnswer.h"
#include "support/PrivatePulseServer.h"

namespace {

// A tone whose pitch changes every `stepMs`, between a low and a high one, its phase running on
// across each change.
constexpr double LowHz = 300, HighHz = 700;
std::function<double(double)> ChangingTone(int stepMs) {
    const double step = stepMs / 1000.0;
    return [step](double t) {
        const int k = static_cast<int>(t / step);
        const double before = ((k + 1) / 2 * LowHz + k / 2 * HighHz) * step;
        const double frequency = k % 2 == 0 ? LowHz : HighHz;
        return 0.5 * std::sin(2 * M_PI * (before + frequency * (t - k * step)));
    };
}

// The sample at which the recorded tone changes pitch within [from, to), or -1: the zero
// crossing from which on the half periods are of the other pitch, with a few of each pitch on
// either side.
qsizetype PitchChange(std::span<const qint16> samples, qsizetype from, qsizetype to, int rate) {
    from = std::max<qsizetype>(from, 0);
    to = std::min<qsizetype>(to, static_cast<qsizetype>(samples.size()));
    std::vector<qsizetype> crossings;
    int side = 0;
    for (qsizetype i = from; i < to; ++i) {
        const int now = samples[i] > 2000 ? 1 : samples[i] < -2000 ? -1 : 0;
        if (now != 0 && now != side) {
            if (side != 0) {
                crossings.push_back(i);
            }
            side = now;
        }
    }
    // Half periods longer than this are the low pitch's.
    const double border = rate / (LowHz + HighHz);
    const auto low = [&](std::size_t i) { return crossings[i + 1] - crossings[i] > border; };
    constexpr std::size_t run = 4;
    for (std::size_t i = run; i + run < crossings.size(); ++i) {
        bool change = true;
        for (std::size_t j = 1; j <= run && change; ++j) {
            change = low(i - j) == low(i - 1) && low(i + j - 1) != low(i - 1);
        }
        if (change) {
            return crossings[i];
        }
    }
    return -1;
}

class SoundControl : public apptest::AppTest {
protected:
    // A session of today in the archive, made current and shown, the phonograms rolling over
    // after `maxMinutes` minutes of `minuteMs` milliseconds.
    void LoadToday(int maxMinutes = 15, int minuteMs = 60'000, const QString& formatIndex = {}) {
        QStringList recorder{
            QStringLiteral("\"udMaxDuration\"=dword:%1").arg(maxMinutes, 8, 16, QChar(u'0'))};
        if (!formatIndex.isEmpty()) {
            recorder << QStringLiteral("\"cbFormat\"=dword:%1").arg(formatIndex);
        }
        WriteMachineHive({}, recorder);
        MakeWindows();
        Main().SetRolloverMinute(minuteMs);
        const QString path = WriteSession(QStringLiteral("12"), datetime::Now());
        Main().LoadMeeting(TUtil::LoadSession(path));
        Main().show();
        Settle();
    }

    // A session of two recorded phonograms (SoundSession.h), made current and shown;
    // `alterFolder` may change its session folder's files before it is opened.
    void LoadTwoRecordings(const std::function<void(const QString&)>& alterFolder = {}) {
        MakeWindows();
        TMeeting meeting;
        meeting.CaseNumber = QStringLiteral("7");
        meeting.HearingDate = apptest::Day(2005, 2, 1);
        meeting.FileName = Docs + QStringLiteral("/two.tvr");
        apptest::WriteTwoRecordings(meeting);
        if (alterFolder) {
            alterFolder(meeting.FolderPath());
        }
        Main().LoadMeeting(TUtil::LoadSession(meeting.FileName));
        Main().show();
        Settle();
    }

    TMeeting& Session() { return *Main().Meeting(); }

    bool EndsWithEndMarker() {
        const int n = Session().LabelCount();
        return n > 0 && Session().Labels(n - 1).IsEndLabel();
    }

    // Presses record, lets it record for `ms`, and releases it; returns once the recording is
    // closed. The level the indicator showed meanwhile goes to `peak`.
    void Record(int ms, double* peak = nullptr) {
        const int before = Session().LabelCount();
        Main().UpdateActions();
        ASSERT_TRUE(Main().acRecord->isEnabled());
        Main().acRecord->trigger();
        ASSERT_TRUE(Main().acRecord->isChecked());
        QTRY_VERIFY_WITH_TIMEOUT(Session().LabelCount() == before + 1, 5000);
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            QTest::qWait(50);
            if (peak) {
                *peak = std::max(*peak, Main().FIndicator->Percent());
            }
        }
        Main().acRecord->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(EndsWithEndMarker(), 5000);
        EXPECT_FALSE(Main().acRecord->isChecked());
    }

    // The rows the journal selects from the action on, each once in order, until it has
    // selected `lastRow` (or 20 s have passed).
    std::vector<int> RowsSelectedAfter(QAction& action, int lastRow) {
        std::vector<int> rows;
        const QMetaObject::Connection spy = QObject::connect(
            Main().lvLog, &QTableWidget::currentCellChanged, Main().lvLog, [&rows](int row) {
                if (rows.empty() || rows.back() != row) {
                    rows.push_back(row);
                }
            });
        // An error would show a box; it is answered and makes the test fail.
        testsupport::TMessageBoxAnswer error(QMessageBox::Ok, 20'000);
        action.trigger();
        const bool reached = QTest::qWaitFor(
            [&rows, lastRow] { return !rows.empty() && rows.back() == lastRow; }, 20'000);
        QObject::disconnect(spy);
        EXPECT_FALSE(error.Shown().Shown) << error.Shown().Text.toStdString();
        EXPECT_TRUE(reached) << "row " << lastRow << " was never selected";
        return rows;
    }
};

TEST_F(SoundControl, ARecordingGivesItsMarkersSegmentAndPhonogramRecord) {
    LoadToday();
    double peak = 0;
    Record(2500, &peak);
    ASSERT_EQ(Session().LabelCount(), 2);
    ASSERT_EQ(Session().PhonogramCount(), 1);
    const TTimeLabel& start = Session().Labels(0);
    const TTimeLabel& end = Session().Labels(1);
    const TPhonogram phonogram = Session().Phonograms(0);
    EXPECT_TRUE(start.IsStartLabel());
    EXPECT_TRUE(end.IsEndLabel());
    EXPECT_TRUE(phonogram.FileName.startsWith(QStringLiteral("channel 01 ")));
    EXPECT_EQ(start.PhonogramFile, phonogram.FileName);
    EXPECT_EQ(end.PhonogramFile, phonogram.FileName);
    EXPECT_EQ(start.Offset, 0);
    EXPECT_EQ(end.Offset, phonogram.Duration);
    EXPECT_GT(peak, 0.05);  // the sine source is heard
    EXPECT_EQ(Main().FIndicator->Percent(), 0.0);

    // The phonogram lasts the sound of its segment, ending where it began plus that, and the
    // end marker lies there. The segment holds the whole time the button was down and the half
    // second kept at the stop (the test server's sine source hands its sound over up to two
    // seconds ahead of the clock, so it may hold more).
    TWaveReader segment(Session().FolderPath() + phonogram.FileName);
    EXPECT_TRUE(segment.Info().SizesAgree);
    EXPECT_EQ(phonogram.Duration, segment.Info().DurationMs);
    EXPECT_GE(phonogram.Duration, 2500 + 500 - 300);
    EXPECT_LE(phonogram.Duration, 2500 + 500 + 2500);
    EXPECT_EQ(datetime::ToMs(phonogram.EndTime - start.Time()), phonogram.Duration);
    EXPECT_EQ(end.Time(), phonogram.EndTime);

    // The first row is selected and the track bar covers the recording.
    EXPECT_EQ(Main().SelectedRow(), 0);
    EXPECT_EQ(Main().tbPlay->maximum(), phonogram.Duration);
    EXPECT_TRUE(Main().tbPlay->isEnabled());
    EXPECT_FALSE(Main().lblLength->text().isEmpty());
    EXPECT_TRUE(Session().Modified());
    // The picker shows the first entry's time, and playback may start from it.
    Main().UpdateActions();
    EXPECT_TRUE(Main().acGo->isEnabled());
}

TEST_F(SoundControl, APhonogramRollsOverWithoutNewMarkers) {
    LoadToday(1, 1500);  // a new phonogram every 1.5 s
    Record(4000);
    ASSERT_GE(Session().PhonogramCount(), 3);
    ASSERT_EQ(Session().LabelCount(), 2);
    // Each phonogram lasts the sound of its segment and begins where the one before it ended,
    // the first at the start marker and the last ending at the end marker.
    qint64 total = 0;
    QSet<QString> names;
    TDateTime begins = Session().Labels(0).Time();
    for (int i = 0; i < Session().PhonogramCount(); ++i) {
        SCOPED_TRACE(i);
        const TPhonogram phonogram = Session().Phonograms(i);
        names.insert(phonogram.FileName);
        total += phonogram.Duration;
        TWaveReader segment(Session().FolderPath() + phonogram.FileName);
        EXPECT_GT(segment.Info().DataSize, 0);
        EXPECT_EQ(phonogram.Duration, segment.Info().DurationMs);
        EXPECT_EQ(datetime::ToMs(phonogram.EndTime - begins), phonogram.Duration);
        begins = phonogram.EndTime;
    }
    EXPECT_EQ(Session().Labels(1).Time(), begins);
    EXPECT_EQ(names.size(), Session().PhonogramCount());
    EXPECT_GE(total, 4000 + 500 - 300);  // the sine source may hand over more (above)
    EXPECT_EQ(Session().Labels(0).PhonogramFile, Session().Phonograms(0).FileName);
    EXPECT_EQ(Session().Labels(1).PhonogramFile,
              Session().Phonograms(Session().PhonogramCount() - 1).FileName);
}

TEST_F(SoundControl, StoppingAndStartingAgainGivesAnEndAndALaterStartMarker) {
    LoadToday();
    Record(1200);
    Record(1200);
    ASSERT_EQ(Session().LabelCount(), 4);
    ASSERT_EQ(Session().PhonogramCount(), 2);
    EXPECT_TRUE(Session().Labels(1).IsEndLabel());
    EXPECT_TRUE(Session().Labels(2).IsStartLabel());
    EXPECT_GE(Session().Labels(2).Time(), Session().Labels(1).Time());
    EXPECT_NE(Session().Phonograms(0).FileName, Session().Phonograms(1).FileName);
    EXPECT_EQ(Session().Labels(2).PhonogramFile, Session().Phonograms(1).FileName);
    // The pause between them has no sound.
    const TDateTime inPause = (Session().Labels(1).Time() + Session().Labels(2).Time()) / 2;
    if (Session().Labels(2).Time() - Session().Labels(1).Time() > datetime::FromMs(2)) {
        EXPECT_EQ(Session().TimeToPosition(inPause), -1);
    }
}

TEST_F(SoundControl, ARecordingNeverReplacesTheFileOfAPhonogramStartedInTheSameSecond) {
    LoadToday();
    // Files named for the coming seconds, as a recording stopped and started again within its
    // second would find them.
    TWaveFile::CreateSegmentFolder(Session().FolderPath());
    QStringList taken;
    for (int second = 0; second < 5; ++second) {
        taken << TWaveFile::SegmentFileName(1, datetime::Now() + datetime::FromMs(second * 1000));
        QFile file(Session().FolderPath() + taken.back());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("earlier phonogram");
    }
    Record(500);
    ASSERT_EQ(Session().PhonogramCount(), 1);
    EXPECT_FALSE(taken.contains(Session().Phonograms(0).FileName));
    for (const QString& name : taken) {
        QFile file(Session().FolderPath() + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("earlier phonogram")) << name.toStdString();
    }
}

TEST_F(SoundControl, ACaptureThatCannotStartLeavesTheButtonUp) {
    LoadToday();
    const QByteArray server = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/tavrin-no-server");
    testsupport::TMessageBoxAnswer answer(QMessageBox::Ok);
    Main().UpdateActions();
    Main().acRecord->trigger();
    qputenv("PULSE_SERVER", server);
    EXPECT_TRUE(answer.Shown().Shown);
    EXPECT_FALSE(answer.Shown().Text.isEmpty());
    EXPECT_FALSE(Main().acRecord->isChecked());
    EXPECT_EQ(Session().LabelCount(), 0);
}

TEST_F(SoundControl, AServerLostInTheMiddleKeepsWhatWasRecorded) {
    LoadToday();
    testsupport::TPrivatePulseServer server(QStringLiteral(TAVRIN_PULSE_SCRIPT));
    const QByteArray shared = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", server.Address().toUtf8());
    Main().UpdateActions();
    Main().acRecord->trigger();
    qputenv("PULSE_SERVER", shared);
    QTRY_VERIFY_WITH_TIMEOUT(Session().LabelCount() == 1, 5000);
    // Over a second of sound on disk before the server goes.
    const QString written = Session().FolderPath() + Session().Labels(0).PhonogramFile;
    QTRY_VERIFY_WITH_TIMEOUT(TWaveReader(written).Info().DurationMs > 1000, 15'000);

    testsupport::TMessageBoxAnswer answer(QMessageBox::Ok, 15'000);
    server.Stop();
    QTRY_VERIFY_WITH_TIMEOUT(answer.Shown().Shown, 15'000);
    ASSERT_TRUE(EndsWithEndMarker());
    EXPECT_FALSE(Main().acRecord->isChecked());
    ASSERT_EQ(Session().PhonogramCount(), 1);
    const TPhonogram phonogram = Session().Phonograms(0);
    TWaveReader segment(Session().FolderPath() + phonogram.FileName);
    EXPECT_TRUE(segment.Info().SizesAgree);
    EXPECT_GT(segment.Info().DurationMs, 1000);

    // The session can be saved with its phonogram, and recording may start again.
    Main().SaveMeeting();
    const std::unique_ptr<TMeeting> saved = TUtil::LoadSession(Session().FileName);
    EXPECT_EQ(saved->PhonogramCount(), 1);
    EXPECT_EQ(saved->LabelCount(), 2);
    Main().UpdateActions();
    EXPECT_TRUE(Main().acRecord->isEnabled());
}

// A rollover whose next phonogram cannot be made ends the recording in the phonogram it had:
// the session keeps a record and markers only of files that exist. The segment folder is moved
// away and a plain file put in its place, so that no folder can be made there; the phonogram
// being written goes on in the moved folder.
TEST_F(SoundControl, ARolloverThatCannotMakeItsPhonogramEndsTheRecordingInTheOneBefore) {
    LoadToday(1, 1500);
    Main().UpdateActions();
    Main().acRecord->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(Session().PhonogramCount() == 1, 10'000);
    const QString folder = QDir::cleanPath(Session().FolderPath());
    const QString moved = folder + QStringLiteral(" moved");
    ASSERT_TRUE(QDir().rename(folder, moved));
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    testsupport::TMessageBoxAnswer answer(QMessageBox::Ok, 15'000);
    QTRY_VERIFY_WITH_TIMEOUT(answer.Shown().Shown, 15'000);
    QTRY_VERIFY_WITH_TIMEOUT(!Main().acRecord->isChecked(), 5000);
    QTest::qWait(500);  // the capture's last buffers and its close

    ASSERT_EQ(Session().PhonogramCount(), 2);
    ASSERT_EQ(Session().LabelCount(), 2);
    EXPECT_TRUE(Session().Labels(1).IsEndLabel());
    EXPECT_EQ(Session().Labels(1).PhonogramFile, Session().Phonograms(1).FileName);
    EXPECT_EQ(Session().Labels(1).Offset, Session().Phonograms(1).Duration);
    for (int i = 0; i < Session().PhonogramCount(); ++i) {
        const TPhonogram phonogram = Session().Phonograms(i);
        TWaveReader segment(moved + QDir::separator() + phonogram.FileName);
        EXPECT_TRUE(segment.Info().SizesAgree) << i;
        EXPECT_GT(segment.Info().DataSize, 0) << i;
    }
    EXPECT_EQ(QDir(moved).entryList({QStringLiteral("*.wav")}, QDir::Files).size(), 2);
    Main().UpdateActions();
    EXPECT_TRUE(Main().acRecord->isEnabled());
}

// A disk that fills while recording (a file size limit, as root has one too): the recording
// stops with its markers, the message says why and where the sound up to then is, and the
// phonogram ends with its last whole block, its header stating exactly that.
TEST_F(SoundControl, ADiskThatFillsStopsTheRecordingAndSaysWhereTheSoundIs) {
    // No rollover by time; the first format: 8.000 kHz, 4 Bit, Mono, whose buffers hold 15
    // ADPCM blocks of 256 bytes.
    LoadToday(0, 60'000, QStringLiteral("00000000"));
    const TWaveFormat format = imaadpcm::Format(8000, 1);
    const int block = TCaptureAssembler(format, TRecorder::BufferSizeFor(format)).Capacity();
    const qint64 header = 48;
    testsupport::TMessageBoxAnswer answer(QMessageBox::Ok, 20'000);
    {
        // Room for two blocks and half of the third.
        const testsupport::FileSizeLimit limit(header + block * 5 / 2);
        Main().UpdateActions();
        Main().acRecord->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(answer.Shown().Shown, 20'000);
        QTRY_VERIFY_WITH_TIMEOUT(EndsWithEndMarker(), 5000);
    }
    EXPECT_FALSE(Main().acRecord->isChecked());
    ASSERT_EQ(Session().PhonogramCount(), 1);
    const QString name = Session().Phonograms(0).FileName;
    EXPECT_EQ(answer.Shown().Text,
              QStringLiteral("Запис зупинено: диск заповнений. Звук до цієї миті збережено в теці "
                             "«%1», останню фонограму — у файлі «%2».")
                  .arg(QDir::cleanPath(Session().FolderPath()), name));
    EXPECT_EQ(answer.Shown().Caption, generalerror::ApplicationTitle());

    const QString path = Session().FolderPath() + name;
    EXPECT_EQ(QFileInfo(path).size(), header + 2 * block);
    TWaveReader segment(path);
    ASSERT_EQ(segment.Info().Format.ToBytes(), format.ToBytes());
    EXPECT_EQ(segment.Info().DataOffset, header);
    EXPECT_EQ(segment.Info().DataSize, 2 * block);
    EXPECT_TRUE(segment.Info().SizesAgree);
    Main().UpdateActions();
    EXPECT_TRUE(Main().acRecord->isEnabled());
}

TEST_F(SoundControl, RecordingNeedsASessionOfTodayInTheArchiveAndUnlocked) {
    MakeWindows();
    struct Case {
        const char* Name;
        TDateTime Date;
        bool OtherFolder, Locked, Enabled;
    };
    const Case cases[] = {
        {"today", datetime::Now(), false, false, true},
        {"yesterday", datetime::Now() - 1, false, false, false},
        {"another folder", datetime::Now(), true, false, false},
        {"locked", datetime::Now(), false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString other = FRoot.filePath(QStringLiteral("other"));
        QDir().mkpath(other);
        auto meeting = TUtil::LoadSession(
            WriteSession(QStringLiteral("3"), c.Date, 0, c.OtherFolder ? other : QString()));
        meeting->Locked = c.Locked;
        Main().LoadMeeting(std::move(meeting));
        Main().UpdateActions();
        EXPECT_EQ(Main().acRecord->isEnabled(), c.Enabled);
    }
}

TEST_F(SoundControl, PlaybackSelectsTheEntriesAsTheSoundPassesThemAcrossThePause) {
    LoadTwoRecordings();
    Main().UpdateActions();
    ASSERT_TRUE(Main().acGo->isEnabled());  // the picker shows the first entry's time
    const std::vector<int> rows = RowsSelectedAfter(*Main().acGo, 5);
    // The end marker of A gives way to the start of B; every other entry comes in order.
    EXPECT_EQ(rows, (std::vector<int>{0, 1, 3, 4, 5})) << ::testing::PrintToString(rows);
    EXPECT_GT(Main().tbPlay->value(), 5000);  // B followed A
}

// Playback asked for in the last second of the track, where nothing is left to hear, starts from
// the last journal entry before that second, or from the start of the track.
TEST(TrackPlayback, PlayingFromTheEndStartsFromTheLastEntryBeforeIt) {
    TMeeting two;  // rows at 0, 1500, 3000, 3000, 4000, 6000 (SoundSession.h)
    two.FileName = QStringLiteral("/nowhere/two.tvr");
    apptest::AddTwoRecordings(two);
    TMeeting one;
    one.AddPhonogram({QStringLiteral("A.wav"), 3000, apptest::ClockTime(10, 0, 3)});
    one.AddLabel(std::make_unique<TTimeLabel>(
        TTimeLabel::CreateStartLabel(QStringLiteral("A.wav"), 0, apptest::ClockTime(10, 0, 0))));
    one.AddLabel(std::make_unique<TTimeLabel>(
        TTimeLabel::CreateEndLabel(QStringLiteral("A.wav"), 3000, apptest::ClockTime(10, 0, 3))));
    struct Case {
        const TMeeting* Session;
        qint32 Asked, Start;
    };
    const Case cases[] = {
        {&two, 0, 0},       {&two, 3000, 3000}, {&two, 4999, 4999},
        {&two, 5000, 4000}, {&two, 6000, 4000}, {&two, 6400, 4000},
        {&one, 1999, 1999}, {&one, 2000, 0},    {&one, 3000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Asked);
        EXPECT_EQ(trackplayback::StartPosition(*c.Session, c.Asked), c.Start);
    }
}

// A phonogram file a little longer than its recorded duration: the track does not run past its
// end, the picker shows the end's time, and Play then starts again from the last entry.
TEST_F(SoundControl, PlayAtTheEndOfTheTrackStaysEnabledAndPlaysFromTheLastEntry) {
    LoadTwoRecordings(
        [](const QString& folder) { apptest::WriteTone(folder + QStringLiteral("B.wav"), 3600); });

    // Played from B's note to the end of the sound.
    Main().SelectJournalItem(4, false);
    emit Main().lvLog->cellDoubleClicked(4, 0);
    ASSERT_TRUE(Main().tPlay.isActive());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Main().Playing(); }, 20'000));
    // The follow-up's ticks after the end.
    const int ticks = 2;
    int seen = 0;
    const QMetaObject::Connection spy =
        QObject::connect(&Main().tPlay, &QTimer::timeout, [&seen] { ++seen; });
    EXPECT_TRUE(QTest::qWaitFor([&seen] { return seen >= ticks; }, 10'000));
    QObject::disconnect(spy);
    EXPECT_LE(Main().tbPlay->value(), 6000);
    EXPECT_GE(Main().tbPlay->value(), 5000);
    EXPECT_GE(Main().dtpTime->time(), QTime(10, 5, 2));
    EXPECT_LE(Main().dtpTime->time(), QTime(10, 5, 3));
    Main().UpdateActions();
    ASSERT_TRUE(Main().acGo->isEnabled());

    // Play from the end's time starts at the note again.
    Main().dtpTime->setTime(QTime(10, 5, 3));
    Main().SelectJournalItem(0, false);
    const std::vector<int> rows = RowsSelectedAfter(*Main().acGo, 5);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), 4) << ::testing::PrintToString(rows);
}

TEST_F(SoundControl, StepBackStartsTheIntervalBeforeTheTrackBarAndNotBeforeTheStart) {
    LoadTwoRecordings();
    struct Case {
        int Interval, From, Start;
    };
    for (const Case c : {Case{10, 4000, 0}, Case{1, 4000, 3000}}) {
        SCOPED_TRACE(c.Interval);
        Main().acStop->trigger();
        Main().tbPlay->setValue(c.From);
        Main().udStepRewind->setValue(c.Interval);
        // The follow-up timer's first tick moves the track bar to where the sound is: not
        // before the start, and no further on than the time played since (and the start's
        // scaling by 1.0073).
        int moved = -1;
        qint64 after = -1;
        QElapsedTimer clock;
        const QMetaObject::Connection spy =
            QObject::connect(Main().tbPlay, &QSlider::valueChanged, [&](int value) {
                if (moved < 0) {
                    moved = value;
                    after = clock.elapsed();
                }
            });
        clock.start();
        Main().acBack->trigger();
        const bool ticked = QTest::qWaitFor([&] { return moved >= 0; }, 10'000);
        QObject::disconnect(spy);
        ASSERT_TRUE(ticked);
        EXPECT_GE(moved, c.Start);
        EXPECT_LE(moved, c.Start + after + 50);
    }
}

TEST_F(SoundControl, AMissingPhonogramIsReportedAndNothingPlays) {
    LoadTwoRecordings();
    ASSERT_TRUE(QFile::remove(Session().FolderPath() + QStringLiteral("B.wav")));
    Main().SelectJournalItem(4, false);
    testsupport::TMessageBoxAnswer answer(QMessageBox::Ok);
    emit Main().lvLog->cellDoubleClicked(4, 0);
    EXPECT_TRUE(answer.Shown().Shown);
    EXPECT_EQ(answer.Shown().Text, QStringLiteral("Фонограма відсутня"));
    EXPECT_FALSE(Main().tPlay.isActive());
    // The sound of A still plays.
    Main().SelectJournalItem(1, false);
    emit Main().lvLog->cellDoubleClicked(1, 0);
    EXPECT_TRUE(Main().tPlay.isActive());
    QTRY_VERIFY_WITH_TIMEOUT(Main().tbPlay->value() > 1500, 10'000);
}

// Names read from the session file are played only as plain names of files in the session
// folder, when playback starts and when one phonogram follows another: a name that leads out
// of the folder is no phonogram of the session, even where a file of that name exists.
TEST_F(SoundControl, OnlyFilesOfTheSessionFolderArePlayed) {
    MakeWindows();
    TMeeting meeting;
    meeting.FileName = Docs + QStringLiteral("/names.tvr");
    const QString folder = meeting.FolderPath();
    TWaveFile::CreateSegmentFolder(folder + QStringLiteral("sub"));
    for (const QString& path :
         {folder + QStringLiteral("A.wav"), folder + QStringLiteral("B.wav"),
          folder + QStringLiteral("sub/B.wav"), Docs + QStringLiteral("/outside.wav")}) {
        apptest::WriteTone(path, 1000);
    }
    struct Case {
        const char* Name;
        bool Played;
    };
    const Case cases[] = {
        {"B.wav", true},      {"../outside.wav", false},
        {"sub/B.wav", false}, {"sub\\B.wav", false},
        {"..", false},        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString name = QString::fromLatin1(c.Name);
        TMeeting session;
        session.FileName = meeting.FileName;
        session.AddPhonogram({QStringLiteral("A.wav"), 1000, apptest::ClockTime(10, 0, 1)});
        session.AddPhonogram({name, 1000, apptest::ClockTime(10, 0, 3)});

        // The follow-up of a player stopped at the end of A.
        TSimplePlayer player;
        player.SetFileName(folder + QStringLiteral("A.wav"));
        ASSERT_EQ(player.Open(), 0) << player.LastErrorText().toStdString();
        trackplayback::FollowSegments(player, session);
        EXPECT_EQ(player.Playing(), c.Played);
        EXPECT_EQ(player.FileName(), c.Played ? folder + name : folder + QStringLiteral("A.wav"));
        player.Stop();

        // Playback started within the second phonogram.
        testsupport::TMessageBoxAnswer answer(QMessageBox::Ok);
        EXPECT_EQ(trackplayback::PlayAt(player, session, 1500), c.Played ? 0 : -1);
        EXPECT_EQ(answer.Shown().Shown, !c.Played);
        EXPECT_EQ(player.Playing(), c.Played);
        player.Stop();
    }
}

// A phonogram never grows past what its header can state: the block that would pass the limit
// begins the next phonogram, as a rollover does, with no new markers. The limit is lowered here
// so that the rollover comes within seconds instead of after 4 GiB.
TEST_F(SoundControl, APhonogramRollsOverBeforeItPassesTheSizeItsHeaderStates) {
    // No rollover by time; the first format: 8.000 kHz, 4 Bit, Mono (4000-byte blocks).
    LoadToday(0, 60'000, QStringLiteral("00000000"));
    const qint64 limit = 10'000;
    Main().SetSegmentLimit(limit);
    Record(3000);
    ASSERT_GE(Session().PhonogramCount(), 2);
    ASSERT_EQ(Session().LabelCount(), 2);
    QSet<QString> names;
    for (int i = 0; i < Session().PhonogramCount(); ++i) {
        SCOPED_TRACE(i);
        const TPhonogram phonogram = Session().Phonograms(i);
        names.insert(phonogram.FileName);
        TWaveReader segment(Session().FolderPath() + phonogram.FileName);
        const int block = TRecorder::BufferSizeFor(segment.Info().Format);
        ASSERT_LT(block, limit);
        EXPECT_TRUE(segment.Info().SizesAgree);
        EXPECT_LE(segment.Info().DataSize, limit);
        if (i + 1 < Session().PhonogramCount()) {
            EXPECT_GT(segment.Info().DataSize, limit - block);  // full up to the next block
        }
    }
    EXPECT_EQ(names.size(), Session().PhonogramCount());
    EXPECT_EQ(Session().Labels(1).PhonogramFile,
              Session().Phonograms(Session().PhonogramCount() - 1).FileName);
}

// An entry made while recording lies where the sound was at that moment, also phonograms
// later: a tone played into the null sink changes pitch every 1.3 s, the recording hears the
// sink's monitor (in real time) in 8 kHz IMA ADPCM phonograms of about 1.5 s, and a click on an
// action at each change makes an entry. Decoded at each entry's phonogram and offset, the
// phonograms change pitch there, within 50 ms. The player's position read around each click
// tells how late the click came after the change; the entry is expected that much later.
TEST_F(SoundControl, EntriesMadeAtPitchChangesLieAtThemInEveryPhonogram) {
    LoadToday(1, 1500, QStringLiteral("00000000"));
    const choseninput::TChosenInput monitor(choseninput::Monitor);
    constexpr int stepMs = 1300;
    const TWaveFormat toneFormat = TWaveFormat::Pcm(44100, 1, 16);
    const QString tone = FRoot.filePath(QStringLiteral("tone.wav"));
    testwav::Write(
        tone, toneFormat,
        testwav::Encode(toneFormat, testwav::Samples(44100, 13.5, ChangingTone(stepMs))));
    const auto waitClosely = [](const auto& done, int timeoutMs) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < timeoutMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            QThread::usleep(500);
        }
        return done();
    };

    // The tone plays first, so that the sink renders in real time when the recording begins.
    TWavePlayer player;
    player.Open(tone);
    player.PlayFrom(0);
    ASSERT_TRUE(waitClosely([&] { return player.PositionMs() >= 300; }, 10'000));
    Main().UpdateActions();
    ASSERT_TRUE(Main().acRecord->isEnabled());
    Main().acRecord->trigger();
    ASSERT_TRUE(waitClosely([&] { return Session().LabelCount() == 1; }, 10'000));
    // The server's monitor hands over its first sound up to a second or so after it connects
    // (with the sound since the tone began): until then nothing tells where the sound is.
    const auto soundWritten = [&] {
        const QDir folder(Session().FolderPath());
        for (const QString& name : folder.entryList({QStringLiteral("*.wav")}, QDir::Files)) {
            if (TWaveReader(folder.filePath(name)).Info().DataSize > 0) {
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(waitClosely(soundWritten, 10'000));
    const qint64 recordedFrom = player.PositionMs();

    struct TClick {
        int Row;
        qint64 LateMs;    // after the change, by the player's position
        qint64 SpreadMs;  // how far apart the positions around the click were
    };
    std::vector<TClick> clicks;
    for (int k = 1; k * stepMs < 12'500; ++k) {
        const qint64 change = qint64{k} * stepMs;
        if (change < recordedFrom + 200) {
            continue;
        }
        ASSERT_TRUE(waitClosely([&] { return player.PositionMs() >= change; }, 10'000));
        const int rows = Session().LabelCount();
        const qint64 before = player.PositionMs();
        ClickLine(*Main().lbAction, 0);
        const qint64 after = player.PositionMs();
        ASSERT_EQ(Session().LabelCount(), rows + 1);
        clicks.push_back({rows, (before + after) / 2 - change, after - before});
    }
    Main().acRecord->trigger();
    ASSERT_TRUE(waitClosely([&] { return EndsWithEndMarker(); }, 10'000));
    player.Stop();

    // The phonograms' sound, one after the other, with where each begins in it.
    const int rate = 8000;
    std::vector<qint16> track;
    std::map<QString, qsizetype> begins;
    for (int i = 0; i < Session().PhonogramCount(); ++i) {
        const TPhonogram phonogram = Session().Phonograms(i);
        TWaveReader segment(Session().FolderPath() + phonogram.FileName);
        ASSERT_EQ(segment.Info().Format.nSamplesPerSec, quint32{rate});
        EXPECT_EQ(phonogram.Duration, segment.Info().DurationMs) << i;
        std::printf("phonogram %d: %d ms, its file %lld ms\n", i, phonogram.Duration,
                    static_cast<long long>(segment.Info().DurationMs));
        begins[phonogram.FileName] = static_cast<qsizetype>(track.size());
        const std::vector<qint16> sound = soundmeasure::Decode(
            segment.Info().Format, segment.ReadData(0, segment.Info().DataSize));
        track.insert(track.end(), sound.begin(), sound.end());
    }
    ASSERT_GE(Session().PhonogramCount(), 5);

    int inFifthOrLater = 0;
    for (const TClick& click : clicks) {
        const TTimeLabel& entry = Session().Labels(click.Row);
        SCOPED_TRACE(entry.PhonogramFile.toStdString() + " at " + std::to_string(entry.Offset));
        ASSERT_TRUE(begins.contains(entry.PhonogramFile));
        for (int i = 4; i < Session().PhonogramCount(); ++i) {
            inFifthOrLater += entry.PhonogramFile == Session().Phonograms(i).FileName ? 1 : 0;
        }
        // The time of day of the entry finds its place again.
        EXPECT_NEAR(Session().TimeToPosition(entry.Time()), Session().LabelPosition(click.Row), 1);
        const qsizetype at = begins[entry.PhonogramFile] + qsizetype{entry.Offset} * rate / 1000;
        const qsizetype expected = at - click.LateMs * rate / 1000;
        const qsizetype found =
            PitchChange(track, expected - rate * 2 / 5, expected + rate * 2 / 5, rate);
        ASSERT_GE(found, 0) << "no change of pitch near the entry";
        const double missMs = (expected - found) * 1000.0 / rate;
        std::printf(
            "entry in %s at %d ms (%lld ms after the change, within %lld ms): "
            "%.1f ms from the change\n",
            qPrintable(entry.PhonogramFile), entry.Offset, static_cast<long long>(click.LateMs),
            static_cast<long long>(click.SpreadMs), missMs);
        EXPECT_LE(std::abs(missMs), 50 + click.SpreadMs / 2.0);
    }
    EXPECT_GE(inFifthOrLater, 1);
}

// Run by hand (--gtest_also_run_disabled_tests): twenty minutes at 8 kHz IMA ADPCM with a new
// phonogram every five minutes give four phonograms whose durations add up to the recording's
// length, and the playback goes from each one into the next. It prints what it measured.
TEST_F(SoundControl, DISABLED_TwentyMinutesInFourPhonograms) {
    LoadToday(5, 60'000, QStringLiteral("00000000"));  // the first format: 8.000 kHz, 4 Bit, Mono
    QElapsedTimer wall;
    wall.start();
    // Released two seconds before the fourth rollover would come (the stop keeps half a second).
    Record(20 * 60'000 - 2000);
    const qint64 recorded = wall.elapsed();
    qint64 total = 0;
    for (int i = 0; i < Session().PhonogramCount(); ++i) {
        const TPhonogram phonogram = Session().Phonograms(i);
        TWaveReader segment(Session().FolderPath() + phonogram.FileName);
        std::fprintf(stderr, "%s: %d ms recorded, %lld ms of sound, format tag %#x\n",
                     qPrintable(phonogram.FileName), phonogram.Duration,
                     static_cast<long long>(segment.Info().DurationMs),
                     segment.Info().Format.wFormatTag);
        total += phonogram.Duration;
    }
    std::fprintf(stderr, "sum %lld ms, from record to closed %lld ms\n",
                 static_cast<long long>(total), static_cast<long long>(recorded));
    EXPECT_NEAR(total, recorded, 1000);
    ASSERT_EQ(Session().PhonogramCount(), 4);

    // Each boundary: played from 2 s before it, the track goes on into the next phonogram.
    qint64 boundary = 0;
    for (int i = 0; i + 1 < Session().PhonogramCount(); ++i) {
        boundary += Session().Phonograms(i).Duration;
        Main().acStop->trigger();
        Main().tbPlay->setValue(static_cast<int>(boundary) - 2000 + 10'000);
        Main().udStepRewind->setValue(10);
        Main().acBack->trigger();
        const bool across =
            QTest::qWaitFor([&] { return Main().tbPlay->value() > boundary + 1000; }, 10'000);
        std::fprintf(stderr, "boundary %d at %lld ms: track at %d after it\n", i + 1,
                     static_cast<long long>(boundary), Main().tbPlay->value());
        EXPECT_TRUE(across);
    }
}

}  // namespace
