/*
 * Checks the binary session file of a TMeeting: its exact layout, what survives saving and
 * loading, and what happens when either fails. Serialize gives the bytes and Parse fills a meeting
 * from them, while Save, WriteTo and Load work with a path. The failure tests expect an EError, a
 * meeting left without the contents of a refused file, and an earlier file still readable after a
 * failed write. Several of them damage serialized bytes by offset, so they depend on the layout
 * spelled out in the first test.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

#include "SessionFixture.h"
#include "core/Error.h"
#include "session/Meeting.h"
#include "session/SessionFile.h"
#include "support/FileSizeLimit.h"

using fixture::At;

namespace {

// Returns void because ASSERT_TRUE needs that. A failed open ends this helper but not the calling
// test. The bytes are flushed when the QFile closes at the end of the scope.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Load takes no path and reads from FileName, so that is set first. Errors pass through to the
// test.
std::unique_ptr<TMeeting> LoadFrom(const QString& path) {
    auto meeting = std::make_unique<TMeeting>();
    meeting->FileName = path;
    meeting->Load();
    return meeting;
}

// Each test gets its own folder, which QTemporaryDir deletes with its contents afterwards.
class SessionFile : public ::testing::Test {
protected:
    QString PathOf(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

// The sizes add up to 5 + 256 + 8 + 768 + 10 + 6 = 1053. The trial type id starts at 5 + 256 + 8 +
// 768 = 1037 with its length byte, followed by nine bytes for the text; the first count is at
// 1047. Tests below use these offsets.
TEST_F(SessionFile, EmptySessionIsTheMinimalFile) {
    TMeeting meeting;
    meeting.CourtTrialTypeId = QStringLiteral("3");
    const QByteArray bytes = sessionfile::Serialize(meeting);
    ASSERT_EQ(bytes.size(), 1053);
    QByteArray expected("TVR10");
    expected += QByteArray(256, '\0');                     // case number
    expected += QByteArray(8, '\0');                       // hearing date 0.0
    expected += QByteArray(3 * 256, '\0');                 // description, serial, room
    expected += QByteArray("\x01\x33", 2) + QByteArray(8, '\0');  // trial type id "3"
    expected += QByteArray(6, '\0');                       // three empty counts
    EXPECT_EQ(bytes, expected);
}

// Doubles are compared exactly, so times must be stored unrounded. The last check compares the
// serialized bytes of both meetings, which also covers stored fields that have no check of their
// own.
TEST_F(SessionFile, RoundTripKeepsEveryStoredField) {
    TMeeting meeting;
    meeting.CaseNumber = QStringLiteral("2-115/2005");
    meeting.HearingDate = 38'425.123456789;
    meeting.CaseDescription = QStringLiteral("Петренка І.І.\r\nдо ТОВ «Ґрунт»");
    meeting.ArchiveSerial = QStringLiteral("№ 0042");
    meeting.RoomNumber = QStringLiteral("3а");
    meeting.CourtTrialTypeId = QStringLiteral("12");
    meeting.AddActor(std::make_unique<TActor>(QStringLiteral("Коваль О.П."), roles::PresidingJudge));
    meeting.AddActor(std::make_unique<TActor>(QStringLiteral("Бойко Є."), roles::Secretary));
    fixture::TwoRecordings(meeting);
    meeting.Labels(1).Actor = QStringLiteral("Свідок: Олійник");
    meeting.Labels(1).Comment = QStringLiteral("Примітка");
    // 1e-12 of a day is about 86 nanoseconds, which would be lost if the time were stored in
    // milliseconds.
    meeting.Labels(2).SetTime(At(10, 5, 0) + 1e-12);  // a time that is not a whole millisecond
    // Set so that the false found after loading shows that the lock is not part of the file.
    meeting.Locked = true;
    meeting.SetModified(true);
    meeting.FileName = PathOf(QStringLiteral("Справа №1 вiд 01-02-2005.tvr"));
    meeting.Save();
    EXPECT_FALSE(meeting.Modified());

    const auto loaded = LoadFrom(meeting.FileName);
    EXPECT_EQ(loaded->CaseNumber, meeting.CaseNumber);
    EXPECT_EQ(loaded->HearingDate, meeting.HearingDate);
    EXPECT_EQ(loaded->CaseDescription, meeting.CaseDescription);
    EXPECT_EQ(loaded->ArchiveSerial, meeting.ArchiveSerial);
    EXPECT_EQ(loaded->RoomNumber, meeting.RoomNumber);
    EXPECT_EQ(loaded->CourtTrialTypeId, meeting.CourtTrialTypeId);
    EXPECT_FALSE(loaded->Locked);
    EXPECT_FALSE(loaded->Modified());
    // ASSERT for the counts, because the lines after them index into the lists.
    ASSERT_EQ(loaded->ActorCount(), 2);
    EXPECT_EQ(loaded->Actors(1).Name, QStringLiteral("Бойко Є."));
    EXPECT_EQ(loaded->Actors(1).Role, roles::Secretary);
    ASSERT_EQ(loaded->PhonogramCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(loaded->Phonograms(i).FileName, meeting.Phonograms(i).FileName);
        EXPECT_EQ(loaded->Phonograms(i).Duration, meeting.Phonograms(i).Duration);
        EXPECT_EQ(loaded->Phonograms(i).EndTime, meeting.Phonograms(i).EndTime);
    }
    ASSERT_EQ(loaded->LabelCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const TTimeLabel& a = meeting.Labels(i);
        const TTimeLabel& b = loaded->Labels(i);
        EXPECT_EQ(b.Time(), a.Time()) << i;
        EXPECT_EQ(b.Action, a.Action) << i;
        EXPECT_EQ(b.Actor, a.Actor) << i;
        EXPECT_EQ(b.Comment, a.Comment) << i;
        EXPECT_EQ(b.PhonogramFile, a.PhonogramFile) << i;
        EXPECT_EQ(b.Offset, a.Offset) << i;
    }
    EXPECT_EQ(sessionfile::Serialize(*loaded), sessionfile::Serialize(meeting));
}

// The id keeps 9 of its 12 characters and the comment 255 of its 300. 255 is the most a length
// byte can count, and that many letters fit only because each takes a single byte in the file.
TEST_F(SessionFile, LongTextsAreCutToTheirFields) {
    TMeeting meeting;
    meeting.CourtTrialTypeId = QStringLiteral("123456789ABC");
    auto label = std::make_unique<TTimeLabel>();
    label->Comment = QString(300, QChar(u'ж'));
    meeting.AddLabel(std::move(label));
    meeting.FileName = PathOf(QStringLiteral("long.tvr"));
    meeting.Save();
    const auto loaded = LoadFrom(meeting.FileName);
    EXPECT_EQ(loaded->CourtTrialTypeId, QStringLiteral("123456789"));
    EXPECT_EQ(loaded->Labels(0).Comment, QString(255, QChar(u'ж')));
}

// The signature is judged before the meeting is filled, so a refused file leaves the case number
// as it was.
TEST_F(SessionFile, RefusesAForeignSignatureAndChangesNothing) {
    const QString path = PathOf(QStringLiteral("other.tvr"));
    QByteArray bytes = sessionfile::Serialize(TMeeting());
    bytes[4] = '1';  // "TVR11"
    WriteAll(path, bytes);
    TMeeting meeting;
    meeting.FileName = path;
    meeting.CaseNumber = QStringLiteral("kept");
    try {
        meeting.Load();
        FAIL() << "loaded a TVR11 file";
    } catch (const EError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Невідомий формат файла протоколу «%1»").arg(path));
    }
    EXPECT_EQ(meeting.CaseNumber, QStringLiteral("kept"));
}

// Size 5 is a complete signature and nothing else, and 1040 falls inside the trial type id. 1149
// is past the first count but within the entries it announces. The last size lacks one byte.
TEST_F(SessionFile, RefusesAFileThatEndsBeforeItsCountsAndLoadsNothing) {
    TMeeting full;
    fixture::TwoRecordings(full);
    full.AddActor(std::make_unique<TActor>(QStringLiteral("Коваль"), roles::Judge));
    const QByteArray bytes = sessionfile::Serialize(full);
    // Cut inside the header, inside each list and just before the end.
    for (const qsizetype size : {qsizetype(5), qsizetype(1040), qsizetype(1049 + 100),
                                 qsizetype(1053 + 512 + 272), bytes.size() - 1}) {
        const QString path = PathOf(QStringLiteral("cut%1.tvr").arg(size));
        WriteAll(path, bytes.left(size));
        TMeeting meeting;
        meeting.FileName = path;
        try {
            meeting.Load();
            // Records the failure and goes on, so the remaining sizes are still tried.
            ADD_FAILURE() << "loaded a file cut at " << size;
        } catch (const EError& e) {
            EXPECT_TRUE(e.Message().contains(path)) << e.Message().toStdString();
        }
        // Counts cannot be negative, so a sum of 0 means that no list was partly filled.
        EXPECT_EQ(meeting.ActorCount() + meeting.PhonogramCount() + meeting.LabelCount(), 0);
        EXPECT_TRUE(meeting.CaseNumber.isEmpty());
    }
}

// Taken at its word, a length of 200 would run past the field into the counts that start at 1047.
TEST_F(SessionFile, LengthBytesBeyondTheFieldAreClamped) {
    QByteArray bytes = sessionfile::Serialize(TMeeting());
    bytes[1037] = char(200);  // trial type id claims 200 bytes in a 9-byte field
    TMeeting meeting;
    sessionfile::Parse(bytes, QStringLiteral("x.tvr"), meeting);
    EXPECT_EQ(meeting.CourtTrialTypeId.size(), 9);
}

// The loop runs to MaxListCount inclusive, which makes one entry too many for the two-byte count.
// The list must be refused before the existing file is replaced, so the old case number can still
// be read.
TEST_F(SessionFile, RefusesToWriteAListLongerThanTheFileCanCount) {
    const QString path = PathOf(QStringLiteral("big.tvr"));
    TMeeting small;
    small.CaseNumber = QStringLiteral("old");
    small.WriteTo(path);

    TMeeting meeting;
    for (int i = 0; i <= TMeeting::MaxListCount; ++i) {
        meeting.AddPhonogram({QStringLiteral("p.wav"), 1, 0.5});
    }
    EXPECT_THROW(meeting.WriteTo(path), EError);
    EXPECT_EQ(LoadFrom(path)->CaseNumber, QStringLiteral("old"));
}

TEST_F(SessionFile, FailedWriteKeepsTheOldFileAndReportsTheReason) {
    const QString path = PathOf(QStringLiteral("S.tvr"));
    TMeeting old;
    old.CaseNumber = QStringLiteral("old");
    old.WriteTo(path);

    TMeeting meeting;
    meeting.CaseNumber = QStringLiteral("new");
    fixture::TwoRecordings(meeting);  // about 5 KB
    {
        // The inner block ends the limit before the old file is read again. An empty session of
        // 1053 bytes would fit within 2048; the two recordings make this one too long.
        const testsupport::FileSizeLimit limit(2048);
        try {
            meeting.WriteTo(path);
            ADD_FAILURE() << "a write beyond the size limit reported success";
        } catch (const EError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Не вдалося записати файл «%1»: файл досяг "
                                                  "найбільшого дозволеного розміру")
                                       .arg(path));
        }
    }
    EXPECT_EQ(LoadFrom(path)->CaseNumber, QStringLiteral("old"));
    // The old file must also be the only one left: nothing of the failed attempt may remain beside
    // it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("S.tvr")});
}

// A missing file and a missing parent folder give the same reason, while a folder with a session
// file's name gets its own. The messages are compared whole, path included.
TEST_F(SessionFile, AFileThatCannotBeOpenedIsNamedWithTheReason) {
    const QString folder = PathOf(QStringLiteral("folder.tvr"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct {
        QString path;
        const char* reason;
    } cases[] = {
        {PathOf(QStringLiteral("absent.tvr")), "немає такого файла або теки"},
        {PathOf(QStringLiteral("absent/S.tvr")), "немає такого файла або теки"},
        {folder, "це тека, а не файл"},
    };
    for (const auto& c : cases) {
        TMeeting meeting;
        meeting.FileName = c.path;
        try {
            meeting.Load();
            ADD_FAILURE() << c.reason;
        } catch (const EError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Не вдалося відкрити файл «%1»: %2")
                                       .arg(c.path, QString::fromUtf8(c.reason)));
        }
    }
}

}  // namespace
