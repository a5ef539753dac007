/*
 * Checks how TMeeting joins separate recordings into one track measured in milliseconds, and how
 * its journal of labels keeps its order. The TimeModel tests share two recordings, A.wav from
 * 10:00:00 to 10:01:00 and B.wav from 10:05:00 to 10:05:30, so the track runs from 0 to 90'000 and
 * the pause between them takes no room in it. Clock times are turned into positions and back, and
 * labels are moved with SetLabelTime, which also finds their new phonogram and offset. Further
 * tests build their own meetings for midnight, clock rounding, rollover and the texts drawn from
 * the journal and the list of actors.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "SessionFixture.h"
#include "core/SystemFormats.h"
#include "session/Meeting.h"

using fixture::At;

namespace {

// SetUp runs before each test, so a test may add phonograms or move labels without touching
// another's data. Tests rely on the journal's indexes: 0 and 1 are the start and end markers of A,
// 2 and 3 those of B.
class TimeModel : public ::testing::Test {
protected:
    void SetUp() override { fixture::TwoRecordings(meeting); }
    TMeeting meeting;
};

// A time inside a recording gives the durations of the recordings before it plus the distance from
// its own start: 10:05:10 is 60'000 + 10'000 = 70'000. Both ends of a recording belong to it, so
// 10:01:00 and 10:05:00 share position 60'000. A time outside the recordings gives -1, since 0 is
// a real position.
TEST_F(TimeModel, TimeToPosition) {
    struct Case {
        TDateTime time;
        qint32 position;
    } cases[] = {
        {At(10, 0, 30), 30'000}, {At(10, 3, 0), -1},      // in the pause
        {At(10, 5, 10), 70'000}, {At(9, 59, 59), -1},     // before the journal
        {At(10, 5, 31), -1},     {At(10, 0, 0), 0},       // after it; the first start
        {At(10, 1, 0), 60'000},  {At(10, 5, 0), 60'000},  // both ends of the pause
        {At(10, 5, 30), 90'000}, {At(10, 0, 0, 1), 1},
    };
    for (const Case& c : cases) {
        // The cases have no number, and a TDateTime is a fraction of a day, so the message names
        // the failing one as a readable time.
        EXPECT_EQ(meeting.TimeToPosition(c.time), c.position)
            << datetime::FormatTimeMs(c.time).toStdString();
    }
}

// Position 60'000 is the end of A and also the start of B; the later one wins, at offset 0. At
// 90'000 no later segment follows, so the answer stays in B at its full length, 30'000.
TEST_F(TimeModel, PositionToPhonogramGoesToTheLaterSegmentOnABoundary) {
    struct Case {
        qint32 position;
        const char* file;
        qint32 offset;
    } cases[] = {
        {0, "A.wav", 0},
        {59'999, "A.wav", 59'999},
        {60'000, "B.wav", 0},
        {90'000, "B.wav", 30'000},
    };
    for (const Case& c : cases) {
        const auto found = meeting.PositionToPhonogram(c.position);
        // An ASSERT, because the lines below dereference the optional.
        ASSERT_TRUE(found.has_value()) << c.position;
        EXPECT_EQ(found->FileName, QString::fromLatin1(c.file)) << c.position;
        EXPECT_EQ(found->Offset, c.offset) << c.position;
    }
    // One millisecond past the track there is nothing to find. In an empty meeting even position 0
    // has no phonogram, although it equals the total duration there.
    EXPECT_FALSE(meeting.PositionToPhonogram(90'001).has_value());
    EXPECT_FALSE(TMeeting().PositionToPhonogram(0).has_value());
}

TEST_F(TimeModel, PositionToTimeAndLabelPositionAndTotals) {
    // Times are doubles, so they are compared as whole milliseconds. 70'000 lies 10'000 past the
    // end of A, which is ten seconds into B.
    EXPECT_EQ(datetime::ToMs(meeting.PositionToTime(70'000)), datetime::ToMs(At(10, 5, 10)));
    EXPECT_EQ(datetime::ToMs(meeting.PositionToTime(0)), datetime::ToMs(At(10, 0, 0)));
    // A position outside the track gives 0.0. As a time of day that is also midnight, so the value
    // alone does not tell a caller which of the two it got.
    EXPECT_EQ(meeting.PositionToTime(90'001), 0.0);
    // A label's position is the length of the phonograms before its own plus its offset: 60'000 +
    // 30'000 for the end of B, and 60'000 + 0 for its start.
    EXPECT_EQ(meeting.LabelPosition(3), 90'000);
    EXPECT_EQ(meeting.LabelPosition(2), 60'000);
    EXPECT_EQ(meeting.TotalDuration(), 90'000);
    EXPECT_EQ(datetime::FormatTimeMs(meeting.TotalDurationTime()), QStringLiteral("00:01:30.000"));
}

// The third recording brings the total to 60'000 + 30'000 + 999. Rounding to the nearest second
// would show 00:01:31, so the expected 00:01:30 proves that the rest is cut off.
TEST_F(TimeModel, TotalDurationTimeDropsTheMilliseconds) {
    meeting.AddPhonogram({QStringLiteral("C.wav"), 999, At(10, 6, 0)});
    EXPECT_EQ(meeting.TotalDuration(), 90'999);
    EXPECT_EQ(datetime::FormatTimeMs(meeting.TotalDurationTime()), QStringLiteral("00:01:30.000"));
}

// No phonogram is called gone.wav, so the lengths of both recordings are added before the offset:
// 90'000 + 5. The result lies beyond the last position of the track.
TEST_F(TimeModel, LabelWithUnknownPhonogramLiesAtTheTrackEnd) {
    fixture::Add(meeting, fixture::Note(At(10, 5, 30), QStringLiteral("gone.wav"), 5));
    EXPECT_EQ(meeting.LabelPosition(4), 90'005);
}

TEST_F(TimeModel, SetLabelTimeMovesTheEntryIntoPlace) {
    // Index 3 puts the note between the start and end markers of B. The meeting takes ownership of
    // the label through the unique_ptr.
    const auto addNote = [](TMeeting& m) {
        m.InsertLabel(3, std::make_unique<TTimeLabel>(
                             fixture::Note(At(10, 5, 20), QStringLiteral("B.wav"), 20'000)));
    };
    addNote(meeting);
    // The result is the note's new index, and a caller must go on with that one: after this move
    // index 3 holds the start marker of B. Phonogram and offset follow from the new time, 40
    // seconds into A.
    EXPECT_EQ(meeting.SetLabelTime(3, At(10, 0, 40)), 1);
    const TTimeLabel& moved = meeting.Labels(1);
    EXPECT_EQ(moved.PhonogramFile, QStringLiteral("A.wav"));
    EXPECT_EQ(moved.Offset, 40'000);
    EXPECT_TRUE(meeting.Labels(2).IsEndLabel());
    for (int i = 1; i < meeting.LabelCount(); ++i) {
        EXPECT_LE(meeting.Labels(i - 1).Time(), meeting.Labels(i).Time()) << i;
    }

    // A time equal to the one the note already has leaves its index, phonogram and offset as they
    // were.
    TMeeting unchanged;
    fixture::TwoRecordings(unchanged);
    addNote(unchanged);
    EXPECT_EQ(unchanged.SetLabelTime(3, At(10, 5, 20)), 3);
    EXPECT_EQ(unchanged.Labels(3).PhonogramFile, QStringLiteral("B.wav"));
    EXPECT_EQ(unchanged.Labels(3).Offset, 20'000);
}

TEST_F(TimeModel, SetLabelTimeTies) {
    // Notes at 10:00:10, :15, :20, :20 inside A: start 0, notes 1..4, end 5, start 6, end 7.
    for (const int second : {10, 15, 20, 20}) {
        // Counting three back from the end lands just before the end marker of A, whatever the
        // length: index 1 in a journal of four, then 2, 3 and 4. The notes therefore stay in the
        // order of insertion.
        meeting.InsertLabel(meeting.LabelCount() - 3,
                            std::make_unique<TTimeLabel>(
                                fixture::Note(At(10, 0, second), QStringLiteral("A.wav"), 0)));
    }
    // Two notes have the same time, so the comment is what identifies the moved one. Its offset
    // was given as 0, so the 20'000 found later must come from the new time.
    meeting.Labels(1).Comment = QStringLiteral("moved");
    // Moved later it goes after the entries with an equal time.
    EXPECT_EQ(meeting.SetLabelTime(1, At(10, 0, 20)), 4);
    EXPECT_EQ(meeting.Labels(4).Comment, QStringLiteral("moved"));
    EXPECT_EQ(meeting.Labels(4).Offset, 20'000);
    // Moved earlier it goes before them.
    EXPECT_EQ(meeting.SetLabelTime(4, At(10, 0, 15)), 1);
    // The journal now has two notes of 10:00:15 at 1 and 2, the moved one first, followed by the
    // two of 10:00:20. Setting either of the first two to 10:00:15 again must not swap them.
    EXPECT_EQ(meeting.Labels(1).Comment, QStringLiteral("moved"));
    // With a neighbour of the same time it stays.
    EXPECT_EQ(meeting.SetLabelTime(1, At(10, 0, 15)), 1);
    EXPECT_EQ(meeting.SetLabelTime(2, At(10, 0, 15)), 2);
}

// The rule for ties alone would put the first case at index 0, before the start marker, and the
// second at 4, after the end marker. The expected 1 and 3 keep the note between the markers.
TEST_F(TimeModel, SetLabelTimeToARecordingsFirstOrLastTimeKeepsTheOrder) {
    // Journal: start 10:00:00, end 10:01:00, start 10:05:00, note, end 10:05:30. Nothing lies
    // before the first entry's time or after the last one's, so the note goes beside the marker
    // of that time, inside the recording.
    struct Case {
        int noteAt;
        TDateTime noteTime;
        TDateTime newTime;
        int expected;
    } cases[] = {
        {3, At(10, 5, 20), At(10, 0, 0), 1},   // earlier, to the first entry's time
        {1, At(10, 0, 30), At(10, 5, 30), 3},  // later, to the last entry's time
    };
    for (const Case& c : cases) {
        TMeeting m;
        fixture::TwoRecordings(m);
        m.InsertLabel(c.noteAt, std::make_unique<TTimeLabel>(
                                    fixture::Note(c.noteTime, QStringLiteral("B.wav"), 0)));
        m.Labels(c.noteAt).Comment = QStringLiteral("note");
        EXPECT_EQ(m.SetLabelTime(c.noteAt, c.newTime), c.expected);
        EXPECT_EQ(m.Labels(c.expected).Comment, QStringLiteral("note"));
        for (int i = 1; i < m.LabelCount(); ++i) {
            EXPECT_LE(m.Labels(i - 1).Time(), m.Labels(i).Time()) << i;
        }
        // The loop above accepts equal times in either order, so it would not notice a note
        // outside the markers. These two checks do.
        EXPECT_TRUE(m.Labels(0).IsStartLabel());
        EXPECT_TRUE(m.Labels(m.LabelCount() - 1).IsEndLabel());
    }
}

// A hearing recorded across midnight: A from 23:59:00 to 00:01:00 (120 s) with two notes, a
// pause, then B from 00:05:00 to 00:06:00 (60 s).
class TimeModelPastMidnight : public ::testing::Test {
protected:
    // A phonogram carries its length and its end time, so the start of A is 00:01:00 less 120
    // seconds, which goes back over midnight. Labels are added in the order of the hearing: the
    // time of day drops between index 1 and index 2, yet index 2 is the later entry.
    void SetUp() override {
        meeting.AddPhonogram({QStringLiteral("A.wav"), 120'000, At(0, 1, 0)});
        meeting.AddPhonogram({QStringLiteral("B.wav"), 60'000, At(0, 6, 0)});
        fixture::Add(meeting,
                     TTimeLabel::CreateStartLabel(QStringLiteral("A.wav"), 0, At(23, 59, 0)));
        fixture::Add(meeting, fixture::Note(At(23, 59, 40), QStringLiteral("A.wav"), 40'000));
        fixture::Add(meeting, fixture::Note(At(0, 0, 30), QStringLiteral("A.wav"), 90'000));
        fixture::Add(meeting,
                     TTimeLabel::CreateEndLabel(QStringLiteral("A.wav"), 120'000, At(0, 1, 0)));
        fixture::Add(meeting,
                     TTimeLabel::CreateStartLabel(QStringLiteral("B.wav"), 0, At(0, 5, 0)));
        fixture::Add(meeting,
                     TTimeLabel::CreateEndLabel(QStringLiteral("B.wav"), 60'000, At(0, 6, 0)));
    }
    TMeeting meeting;
};

// Midnight is 60 seconds after the start of A and gives 60'000, though as a time of day it is
// smaller than 23:59:00. 00:05:30 gives 120'000 + 30'000. Noon must give -1: passing over midnight
// must not make the rest of the day part of the hearing.
TEST_F(TimeModelPastMidnight, TimesOnBothSidesOfMidnightHaveTheirPositions) {
    struct Case {
        TDateTime time;
        qint32 position;
    } cases[] = {
        {At(23, 59, 0), 0},      {At(23, 59, 30), 30'000}, {At(0, 0, 0), 60'000},
        {At(0, 0, 30), 90'000},  {At(0, 1, 0), 120'000},   {At(0, 3, 0), -1},  // the pause
        {At(0, 5, 30), 150'000}, {At(0, 6, 0), 180'000},   {At(23, 58, 59), -1},
        {At(0, 6, 1), -1},       {At(12, 0, 0), -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(meeting.TimeToPosition(c.time), c.position)
            << datetime::FormatTimeMs(c.time).toStdString();
    }
    // Going to a time and back must return the same position, before midnight, exactly on it at
    // 60'000, and in B beyond the pause.
    for (const qint32 position : {0, 30'000, 60'000, 90'000, 150'000}) {
        EXPECT_EQ(meeting.TimeToPosition(meeting.PositionToTime(position)), position) << position;
    }
}

// Order here means order within the hearing, not by the size of the time value: 00:00:50 is the
// smaller number but belongs after 23:59:40. Offsets count from 23:59:00, so 23:59:20 is 20'000
// and 00:00:50 is 110'000.
TEST_F(TimeModelPastMidnight, ATimeCorrectionKeepsTheJournalInOrderAcrossMidnight) {
    // The note of 00:00:30 goes back before midnight, before the note of 23:59:40.
    EXPECT_EQ(meeting.SetLabelTime(2, At(23, 59, 20)), 1);
    EXPECT_EQ(meeting.Labels(1).Offset, 20'000);
    // And forward again past midnight, past that note but before the end marker.
    EXPECT_EQ(meeting.SetLabelTime(1, At(0, 0, 50)), 2);
    EXPECT_EQ(meeting.Labels(2).PhonogramFile, QStringLiteral("A.wav"));
    EXPECT_EQ(meeting.Labels(2).Offset, 110'000);
    EXPECT_EQ(datetime::FormatTimeMs(meeting.Labels(2).Time()), QStringLiteral("00:00:50.000"));
}

TEST(TimeModelClock, ARecordingsOwnTimesFromTheClockHaveTheirPositions) {
    // A recording stamps its markers with the clock's date and time; a time picker gives back
    // the same time of day as whole milliseconds. Each must find the recording's start and end.
    for (int ms = 0; ms < 1000; ms += 7) {
        // A double cannot hold most milliseconds of a day exactly, and a full date leaves fewer
        // bits for the fraction. The same moment with and without its date may thus differ by a
        // tiny amount, and an exact comparison would put a boundary just outside the recording.
        // Steps of 7 ms try many such fractions.
        const QDateTime start(QDate(2026, 12, 21), QTime(11, 49, 55, ms));
        const TDateTime began = datetime::FromQDateTime(start);
        const TDateTime ended = datetime::FromQDateTime(start.addMSecs(3000));
        TMeeting meeting;
        meeting.AddPhonogram({QStringLiteral("A.wav"), 3000, datetime::TimeOf(ended)});
        fixture::Add(meeting, TTimeLabel::CreateStartLabel(QStringLiteral("A.wav"), 0, began));
        fixture::Add(meeting, TTimeLabel::CreateEndLabel(QStringLiteral("A.wav"), 3000, ended));
        // Builds the time from the milliseconds since midnight alone, with no date in it.
        const auto picker = [](const QDateTime& t) {
            return datetime::FromMs(t.time().msecsSinceStartOfDay());
        };
        EXPECT_EQ(meeting.TimeToPosition(picker(start)), 0) << ms;
        EXPECT_EQ(meeting.TimeToPosition(picker(start.addMSecs(3000))), 3000) << ms;
    }
}

// An entry made just before a rollover is placed past the sound its phonogram ends with: it
// moves into the next phonogram at the same moment, and the others stay.
TEST(TimeModelRollover, EntriesPastAPhonogramsEndMoveIntoTheNext) {
    TMeeting meeting;
    // The entries get a phonogram and an offset but no time, so these two are what the expected
    // moves are worked out from.
    const auto entry = [&](const char* file, qint32 offset) {
        auto label = std::make_unique<TTimeLabel>();
        label->PhonogramFile = QString::fromLatin1(file);
        label->Offset = offset;
        meeting.AddLabel(std::move(label));
    };
    entry("A.wav", 0);
    entry("A.wav", 1'500);  // at the end: stays
    entry("A.wav", 1'900);  // past it: moves 400 ms into B
    entry("Z.wav", 1'900);  // another phonogram's: stays
    // The meeting has no phonograms of its own here; the length to compare with, 1'500, comes in
    // the argument. 1'900 - 1'500 leaves the 400 expected in B.
    meeting.CarryEntriesOver({QStringLiteral("A.wav"), 1'500, 0.0}, QStringLiteral("B.wav"));
    const std::pair<const char*, qint32> expected[] = {
        {"A.wav", 0}, {"A.wav", 1'500}, {"B.wav", 400}, {"Z.wav", 1'900}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(meeting.Labels(i).PhonogramFile, QString::fromLatin1(expected[i].first)) << i;
        EXPECT_EQ(meeting.Labels(i).Offset, expected[i].second) << i;
    }
}

// With no recordings even 0.0, the smallest time of day, must not be taken for the start of the
// track.
TEST(TimeModelEmpty, EveryTimeHasNoPosition) {
    TMeeting meeting;
    for (const TDateTime t : {0.0, At(10, 0, 0), At(23, 59, 59, 999)}) {
        EXPECT_EQ(meeting.TimeToPosition(t), -1);
    }
    EXPECT_EQ(meeting.TotalDuration(), 0);
}

// The whole days are removed by rounding down, not by dropping the sign: -0.25 lies 0.75 above -1,
// so it becomes 0.75 and not 0.25. The start marker's time goes the same way, from 1.5 to 0.5.
TEST(TimeLabel, TimeKeepsOnlyTheTimeOfDay) {
    TTimeLabel label;
    label.SetTime(38'425.75);
    EXPECT_DOUBLE_EQ(label.Time(), 0.75);
    label.SetTime(-0.25);  // a quarter day before the epoch is 18:00
    EXPECT_DOUBLE_EQ(label.Time(), 0.75);
    const TTimeLabel start = TTimeLabel::CreateStartLabel(QStringLiteral("A.wav"), 7, 1.5);
    EXPECT_TRUE(start.IsStartLabel() && start.IsRecordingLabel() && !start.IsEndLabel());
    EXPECT_EQ(start.Action, QStringLiteral("<<<початок звукозапису>>>"));
    EXPECT_DOUBLE_EQ(start.Time(), 0.5);
    EXPECT_EQ(start.Offset, 7);
    EXPECT_TRUE(TTimeLabel::CreateEndLabel({}, 0, 0).IsEndLabel());
}

// Setting the flag to the value it has raises nothing; a change in either direction does, so three
// calls give two notifications.
TEST(Meeting, SetModifiedRaisesOnChangeOnlyOnAChange) {
    TMeeting meeting;
    int changes = 0;
    meeting.OnChange = [&](TMeeting&) { ++changes; };
    meeting.SetModified(true);
    meeting.SetModified(true);
    EXPECT_EQ(changes, 1);
    meeting.SetModified(false);
    EXPECT_EQ(changes, 2);
}

TEST(Meeting, ProtocolDataQueries) {
    // The formats come from the environment here, so that the expected dates and times do not
    // depend on the regional settings of the machine.
    qputenv("TAVRIN_SHORT_DATE_FORMAT", "dd.MM.yyyy");
    qputenv("TAVRIN_LONG_TIME_FORMAT", "H:mm:ss");
    TMeeting meeting;
    meeting.CaseNumber = QStringLiteral("2-115/2005");
    meeting.HearingDate = 38'425.6;  // 14 March 2005
    meeting.ArchiveSerial = QStringLiteral("CD-7");
    meeting.RoomNumber = QStringLiteral("12");
    meeting.CaseDescription = QStringLiteral("Петренка\r\nдо Іваненка");
    const struct {
        const char* name;
        const QString& role;
    } actors[] = {{"Коваль", roles::PresidingJudge}, {"Мельник", roles::PresidingJudge},
                  {"Бойко", roles::Secretary},       {"Шевчук", roles::Judge},
                  {"Ткаченко", roles::Judge},        {"Кравець", roles::Assessor}};
    // Two presiding judges are added to show that the first is the one returned. The second
    // appears in neither the judges' list nor the list of other actors.
    for (const auto& a : actors) {
        meeting.AddActor(std::make_unique<TActor>(QString::fromUtf8(a.name), a.role));
    }
    meeting.AddActor(std::make_unique<TActor>(QStringLiteral("Олійник"), QStringLiteral("Свідок")));
    meeting.AddActor(std::make_unique<TActor>(QStringLiteral("Лисенко"), QStringLiteral("суддя")));
    fixture::TwoRecordings(meeting);

    // The break inside the description is kept, so this field takes two lines of the header, and
    // it stands last. The .6 in the hearing date is a time of day and does not appear.
    EXPECT_EQ(meeting.HeaderText(false),
              QStringLiteral("number=2-115/2005\r\ndate=14.03.2005\r\nvolume=CD-7\r\nnumroom=12\r\n"
                             "zapozovom=Петренка\r\nдо Іваненка\r\n"));
    EXPECT_FALSE(meeting.HeaderText(true).contains(QStringLiteral("number=")));
    EXPECT_EQ(meeting.PresidingJudge(), QStringLiteral("Коваль"));
    EXPECT_EQ(meeting.Secretary(), QStringLiteral("Бойко"));
    EXPECT_EQ(meeting.Judges(), QStringLiteral("Шевчук\r\nТкаченко\r\n"));
    EXPECT_EQ(meeting.Assessors(), QStringLiteral("Кравець\r\n"));
    const auto others = meeting.OtherActors();  // roles compare case-sensitively
    EXPECT_EQ(others.Roles, QStringLiteral("Свідок\r\nсуддя\r\n"));
    EXPECT_EQ(others.Names, QStringLiteral("Олійник\r\nЛисенко\r\n"));
    // The journal's texts are parallel lists: line n of each belongs to label n. The four markers
    // have no actor and still give four empty lines, without which the lists would shift against
    // each other.
    const auto journal = meeting.JournalTexts();
    EXPECT_EQ(journal.Times, QStringLiteral("10:00:00\r\n10:01:00\r\n10:05:00\r\n10:05:30\r\n"));
    EXPECT_TRUE(journal.Actions.startsWith(TTimeLabel::StartMarkerText + QStringLiteral("\r\n")));
    EXPECT_EQ(journal.Actors, QStringLiteral("\r\n\r\n\r\n\r\n"));
    EXPECT_EQ(TMeeting().PresidingJudge(), QString());
}

// A break inside an item becomes \v, so that the line count still equals the number of items. A
// \r\n pair counts as one break, a lone \n or \r as one each, and an empty comment still gets its
// line.
TEST(Meeting, ProtocolDataQueriesKeepOneLinePerItem) {
    TMeeting meeting;
    for (const char* comment : {"перший рядок\r\nдругий рядок", "a\nb\rc", ""}) {
        auto label = std::make_unique<TTimeLabel>();
        label->Comment = QString::fromUtf8(comment);
        label->Actor = QStringLiteral("Свідок\r\nКоваль");
        meeting.AddLabel(std::move(label));
    }
    meeting.AddActor(std::make_unique<TActor>(QStringLiteral("Шевчук\nО.О."), roles::Judge));
    meeting.AddActor(
        std::make_unique<TActor>(QStringLiteral("Ткач\r\nЛ."), QStringLiteral("Експерт")));
    const auto journal = meeting.JournalTexts();
    EXPECT_EQ(journal.Comments, QStringLiteral("перший рядок\vдругий рядок\r\na\vb\vc\r\n\r\n"));
    EXPECT_EQ(journal.Actors, QStringLiteral("Свідок\vКоваль\r\n").repeated(3));
    EXPECT_EQ(meeting.Judges(), QStringLiteral("Шевчук\vО.О.\r\n"));
    EXPECT_EQ(meeting.OtherActors().Names, QStringLiteral("Ткач\vЛ.\r\n"));
}

}  // namespace
