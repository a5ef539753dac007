// The recovery of a recording cut off by a crash, from the segments in the session folder.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "audio/wave/WaveFile.h"
#include "core/DateTime.h"
#include "session/Meeting.h"
#include "session/RecordingRecovery.h"
#include "session/model/SessionFixture.h"

namespace {

using fixture::At;
using fixture::Note;

QString Segment(const char* time) {
    return QStringLiteral("channel 01 2005_03_14 %1.wav").arg(QLatin1String(time));
}

// How much of a segment's header the crash left written.
enum class THeader { Rewritten, Stale, NeverWritten };

// A segment of `ms` milliseconds of 8 kHz 16-bit mono PCM (16 bytes a millisecond).
void WriteSegment(const QString& path, int ms, THeader header = THeader::Rewritten) {
    TWaveFile file(path, TWaveFormat::Pcm(8000, 1, 16));
    const QByteArray sound(ms * 16, '\x10');
    file.Append(sound.constData(), sound.size());
    if (header == THeader::Rewritten) {
        file.UpdateSizes(sound.size());
    } else if (header == THeader::Stale) {
        file.UpdateSizes(sound.size() / 2);  // the last blocks came after the last size update
    }
}

class RecordingRecovery : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        FMeeting.FileName = FDir.filePath(QStringLiteral("S.tvr"));
        ASSERT_TRUE(QDir().mkpath(FMeeting.FolderPath()));
    }
    void Add(TTimeLabel label) { FMeeting.AddLabel(std::make_unique<TTimeLabel>(label)); }
    QString InFolder(const QString& name) const { return FMeeting.FolderPath() + name; }

    // Where entry i plays: the phonogram and offset of its track position.
    TMeeting::PhonogramOffset PlaceOf(int i) const {
        return FMeeting.PositionToPhonogram(FMeeting.LabelPosition(i))
            .value_or(TMeeting::PhonogramOffset{QStringLiteral("nowhere"), -1});
    }

    QTemporaryDir FDir;
    TMeeting FMeeting;
};

TEST_F(RecordingRecovery, ACrashInTheFirstSegmentGivesItsRecordAndTheEndMarker) {
    const QString a = Segment("10-00-00");
    const struct {
        const char* Name;
        THeader Header;
    } cases[] = {
        {"header sizes rewritten", THeader::Rewritten},
        {"header sizes behind the data", THeader::Stale},
        {"header sizes never written", THeader::NeverWritten},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TMeeting fresh;
        fresh.FileName = FMeeting.FileName;
        fresh.AddLabel(
            std::make_unique<TTimeLabel>(TTimeLabel::CreateStartLabel(a, 0, At(10, 0, 0))));
        fresh.AddLabel(std::make_unique<TTimeLabel>(Note(At(10, 0, 1, 500), a, 1500)));
        WriteSegment(InFolder(a), 3000, c.Header);

        ASSERT_TRUE(recordingrecovery::IsInterrupted(fresh));
        ASSERT_TRUE(recordingrecovery::Recover(fresh, fresh.FolderPath()));
        ASSERT_EQ(fresh.PhonogramCount(), 1);
        EXPECT_EQ(fresh.Phonograms(0).FileName, a);
        EXPECT_EQ(fresh.Phonograms(0).Duration, 3000);
        EXPECT_EQ(datetime::ToMs(fresh.Phonograms(0).EndTime), datetime::ToMs(At(10, 0, 3)));
        ASSERT_EQ(fresh.LabelCount(), 3);
        const TTimeLabel& end = fresh.Labels(2);
        EXPECT_TRUE(end.IsEndLabel());
        EXPECT_EQ(end.PhonogramFile, a);
        EXPECT_EQ(end.Offset, 3000);
        EXPECT_EQ(datetime::ToMs(end.Time()), datetime::ToMs(At(10, 0, 3)));
        EXPECT_FALSE(recordingrecovery::IsInterrupted(fresh));
        // The note plays at its place, and its time finds it on the track.
        EXPECT_EQ(fresh.LabelPosition(1), 1500);
        EXPECT_EQ(fresh.PositionToPhonogram(1500)->FileName, a);
        EXPECT_EQ(fresh.PositionToPhonogram(1500)->Offset, 1500);
        EXPECT_EQ(fresh.TimeToPosition(At(10, 0, 1, 500)), 1500);
    }
}

TEST_F(RecordingRecovery, SegmentsAfterTheLastRecordAreAddedInOrderAndOlderFilesStayOut) {
    // An earlier recording, complete; a file a replaced session of the same name left behind.
    const QString earlier = Segment("09-00-00"), leftOver = Segment("08-00-00");
    FMeeting.AddPhonogram({earlier, 2000, At(9, 0, 2)});
    Add(TTimeLabel::CreateStartLabel(earlier, 0, At(9, 0, 0)));
    Add(TTimeLabel::CreateEndLabel(earlier, 2000, At(9, 0, 2)));
    // The interrupted recording: B rolled over and has its record; C has no entry; D has a
    // note and began a little after C's end by the clock; E is damaged.
    const QString b = Segment("10-00-00"), c = Segment("10-00-02"), d = Segment("10-00-04"),
                  e = Segment("10-00-06");
    Add(TTimeLabel::CreateStartLabel(b, 0, At(10, 0, 0)));
    FMeeting.AddPhonogram({b, 2000, At(10, 0, 2)});
    Add(Note(At(10, 0, 4, 600), d, 500));
    for (const auto& [name, ms] :
         {std::pair{earlier, 2000}, {leftOver, 2000}, {b, 2000}, {c, 2000}, {d, 1000}}) {
        WriteSegment(InFolder(name), ms);
    }
    QFile damaged(InFolder(e));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a sound file");
    damaged.close();
    FMeeting.SaveTemp();  // the temporary copy lies in the folder too

    ASSERT_TRUE(recordingrecovery::Recover(FMeeting, FMeeting.FolderPath()));
    ASSERT_EQ(FMeeting.PhonogramCount(), 4);
    EXPECT_EQ(FMeeting.Phonograms(2).FileName, c);
    EXPECT_EQ(FMeeting.Phonograms(2).Duration, 2000);
    EXPECT_EQ(datetime::ToMs(FMeeting.Phonograms(2).EndTime), datetime::ToMs(At(10, 0, 4)));
    EXPECT_EQ(FMeeting.Phonograms(3).FileName, d);
    EXPECT_EQ(datetime::ToMs(FMeeting.Phonograms(3).EndTime), datetime::ToMs(At(10, 0, 5, 100)));
    const TTimeLabel& end = FMeeting.Labels(FMeeting.LabelCount() - 1);
    EXPECT_TRUE(end.IsEndLabel());
    EXPECT_EQ(end.PhonogramFile, d);
    EXPECT_EQ(end.Offset, 1000);
    // The note lies after three phonograms of 2 s.
    EXPECT_EQ(FMeeting.LabelPosition(3), 6500);
    EXPECT_EQ(PlaceOf(3).FileName, d);
    EXPECT_EQ(PlaceOf(3).Offset, 500);
    EXPECT_EQ(FMeeting.TimeToPosition(At(10, 0, 4, 600)), 6500);
}

TEST_F(RecordingRecovery, AnEntryAfterTheSoundsEndKeepsTheJournalOrdered) {
    const QString a = Segment("10-00-00");
    Add(TTimeLabel::CreateStartLabel(a, 0, At(10, 0, 0)));
    Add(Note(At(10, 0, 2, 900), a, 2900));  // the sound lagged behind the clock
    WriteSegment(InFolder(a), 2500);
    ASSERT_TRUE(recordingrecovery::Recover(FMeeting, FMeeting.FolderPath()));
    const TTimeLabel& end = FMeeting.Labels(2);
    EXPECT_TRUE(end.IsEndLabel());
    EXPECT_GE(end.Time(), FMeeting.Labels(1).Time());
}

TEST_F(RecordingRecovery, ASessionWithoutAnInterruptedRecordingOrItsSoundStaysAsItIs) {
    const QString a = Segment("10-00-00");
    WriteSegment(InFolder(a), 1000);
    // An empty journal, a journal without markers, and a recording that was stopped.
    EXPECT_FALSE(recordingrecovery::Recover(FMeeting, FMeeting.FolderPath()));
    Add(Note(At(9, 0, 0), QString(), 0));
    EXPECT_FALSE(recordingrecovery::Recover(FMeeting, FMeeting.FolderPath()));
    Add(TTimeLabel::CreateStartLabel(a, 0, At(10, 0, 0)));
    Add(TTimeLabel::CreateEndLabel(a, 1000, At(10, 0, 1)));
    FMeeting.AddPhonogram({a, 1000, At(10, 0, 1)});
    EXPECT_FALSE(recordingrecovery::Recover(FMeeting, FMeeting.FolderPath()));
    EXPECT_EQ(FMeeting.PhonogramCount(), 1);
    EXPECT_EQ(FMeeting.LabelCount(), 3);

    // An interrupted recording whose segment is gone has nothing to recover.
    const QString gone = Segment("11-00-00");
    Add(TTimeLabel::CreateStartLabel(gone, 0, At(11, 0, 0)));
    EXPECT_FALSE(recordingrecovery::Recover(FMeeting, FMeeting.FolderPath()));
    EXPECT_EQ(FMeeting.PhonogramCount(), 1);
    EXPECT_EQ(FMeeting.LabelCount(), 4);
    EXPECT_TRUE(recordingrecovery::IsInterrupted(FMeeting));
}

TEST(RecordingRecoveryFolder, ATemporaryCopyFindsTheSegmentsBesideIt) {
    TMeeting session;
    session.FileName = QStringLiteral("/srv/a/S.tvr");
    EXPECT_EQ(recordingrecovery::SegmentFolderOf(session), QStringLiteral("/srv/a/S.dir/"));
    TMeeting copy;
    copy.FileName = QStringLiteral("/srv/a/S.dir/S.tvr");
    EXPECT_EQ(recordingrecovery::SegmentFolderOf(copy), QStringLiteral("/srv/a/S.dir/"));
}

}  // namespace
