// The main window's recording and playback on the test sound server: phonograms and their
// markers from the sine source, the rollover, a recording that stops and starts again, one that
// loses its server, and the playback of a session's phonograms with the journal following it.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>
#include <vector>

#include "AppFixture.h"
#include "SoundSession.h"
#include "app/TrackPlayback.h"
#include "audio/capture/Recorder.h"
#include "audio/indicator/Indicator.h"
#include "audio/playback/SimplePlayer.h"
#include "audio/wave/WaveReader.h"
#include "session/Util.h"
#include "support/MessageBoxAnswer.h"
#include "support/PrivatePulseServer.h"

namespace {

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

    // A session of two recorded phonograms (SoundSession.h), made current and shown.
    void LoadTwoRecordings() {
        MakeWindows();
        TMeeting meeting;
        meeting.CaseNumber = QStringLiteral("7");
        meeting.HearingDate = apptest::Day(2005, 2, 1);
        meeting.FileName = Docs + QStringLiteral("/two.tvr");
        apptest::WriteTwoRecordings(meeting);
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
    EXPECT_NEAR(phonogram.Duration, 2500 + 500, 600);  // and the half second kept at the stop
    EXPECT_GT(peak, 0.05);                             // the sine source is heard
    EXPECT_EQ(Main().FIndicator->Percent(), 0.0);

    // The segment holds the sound of the whole phonogram (the test server's sine source hands
    // over up to a second ahead when a recording connects, so it may hold more).
    TWaveReader segment(Session().FolderPath() + phonogram.FileName);
    EXPECT_TRUE(segment.Info().SizesAgree);
    EXPECT_GE(segment.Info().DurationMs, phonogram.Duration - 300);
    EXPECT_LE(segment.Info().DurationMs, phonogram.Duration + 1500);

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
    qint64 total = 0;
    QSet<QString> names;
    for (int i = 0; i < Session().PhonogramCount(); ++i) {
        const TPhonogram phonogram = Session().Phonograms(i);
        names.insert(phonogram.FileName);
        total += phonogram.Duration;
        if (i + 1 < Session().PhonogramCount()) {
            EXPECT_NEAR(phonogram.Duration, 1500, 300) << i;
        }
        TWaveReader segment(Session().FolderPath() + phonogram.FileName);
        EXPECT_GT(segment.Info().DataSize, 0) << i;
    }
    EXPECT_EQ(names.size(), Session().PhonogramCount());
    EXPECT_NEAR(total, 4000 + 500, 600);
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
    EXPECT_EQ(QDir(moved).entryList(QDir::Files).size(), 2);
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
    MakeWindows();
    TMeeting meeting;
    meeting.CaseNumber = QStringLiteral("7");
    meeting.HearingDate = apptest::Day(2005, 2, 1);
    meeting.FileName = Docs + QStringLiteral("/two.tvr");
    apptest::WriteTwoRecordings(meeting);
    apptest::WriteTone(meeting.FolderPath() + QStringLiteral("B.wav"), 3600);
    Main().LoadMeeting(TUtil::LoadSession(meeting.FileName));
    Main().show();
    Settle();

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
