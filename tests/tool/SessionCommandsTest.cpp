/*
 * Runs the tool's session commands as separate processes and checks their exit codes, their output
 * and the files they leave. ToolSession has the tool write a session from a JSON fixture into a
 * temporary directory before each test. Four tests read that session back through TMeeting, show
 * and locate, and the error test gives the tool bad arguments and files instead. The last test
 * builds an interrupted session itself with TMeeting and TWaveFile, then checks that the tool
 * recovers it in its output and leaves the session file unchanged.
 */
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "audio/wave/WaveFile.h"
#include "core/DateTime.h"
#include "session/Meeting.h"
#include "support/ToolRunner.h"

namespace {

const QString kFixture = QStringLiteral(TAVRIN_TEST_DATA "/session/two-recordings.json");

class ToolSession : public ::testing::Test {
protected:
    void SetUp() override {
        // The name holds spaces, Cyrillic and a № sign, so the commands run on this session also
        // check that such a path survives as an argument.
        session = dir.filePath(QStringLiteral("Справа №2-115_2005 вiд 14-03-2005.tvr"));
        const ToolRun run = RunTool({QStringLiteral("session"), QStringLiteral("write"), kFixture,
                                     session});
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a session
        // that was not written.
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    }
    QJsonObject Locate(const QStringList& how) const {
        const ToolRun run = RunTool(QStringList{QStringLiteral("session"),
                                                QStringLiteral("locate"), session,
                                                QStringLiteral("--json")} +
                                    how);
        // ASSERT_EQ needs a function returning void, so a failure here is recorded and the caller
        // goes on with whatever JSON was printed.
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return run.Json().object();
    }
    // gtest makes a new fixture object for each test, so each has its own directory, removed with
    // its contents when the object is destroyed.
    QTemporaryDir dir;
    QString session;
};

TEST_F(ToolSession, WriteBuildsTheSessionTheJsonDescribes) {
    TMeeting meeting;
    meeting.FileName = session;
    meeting.Load();
    EXPECT_EQ(meeting.CaseDescription, QStringLiteral("Петренка І.І.\r\nдо Іваненка П.П."));
    EXPECT_EQ(meeting.Actors(1).Role, QStringLiteral("Секретар судового засідання"));
    ASSERT_EQ(meeting.LabelCount(), 5);
    EXPECT_EQ(meeting.Labels(3).Comment, QStringLiteral("Показання"));
    // Positions count recorded sound only and skip the pause between recordings: the 60 s of the
    // first plus 20 s into the second, which starts at 10:05:00, give 80,000 ms.
    EXPECT_EQ(meeting.TimeToPosition(meeting.Labels(3).Time()), 80'000);
    // The sum is 7821 bytes, so a record with a changed length fails here even if its fields load
    // correctly.
    EXPECT_EQ(QFile(session).size(), 1053 + 2 * 512 + 2 * 272 + 5 * 1040);
}

TEST_F(ToolSession, ShowJsonWritesBackToTheSameBytes) {
    const ToolRun shown = RunTool({QStringLiteral("session"), QStringLiteral("show"), session,
                                   QStringLiteral("--json")});
    ASSERT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    const QJsonObject json = shown.Json().object();
    EXPECT_EQ(json.value(u"signature").toString(), QStringLiteral("TVR10"));
    const QJsonObject firstTime =
        json.value(u"labels").toArray().at(0).toObject().value(u"time").toObject();
    EXPECT_EQ(firstTime.value(u"text").toString(), QStringLiteral("10:00:00.000"));
    // The value is a fraction of a day: 10 hours of 24 is about 0.4167.
    EXPECT_DOUBLE_EQ(firstTime.value(u"value").toDouble(), 10.0 / 24.0);

    const QString jsonPath = dir.filePath(QStringLiteral("shown.json"));
    QFile out(jsonPath);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(shown.out.toUtf8());
    // Closing flushes the buffered JSON to disk before the next process reads it.
    out.close();
    const QString copy = dir.filePath(QStringLiteral("copy.tvr"));
    ASSERT_EQ(RunTool({QStringLiteral("session"), QStringLiteral("write"), jsonPath, copy}).exitCode,
              0);
    QFile a(session), b(copy);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
}

TEST_F(ToolSession, ShowTextPrintsTheFieldsAsUtf8) {
    const ToolRun shown = RunTool({QStringLiteral("session"), QStringLiteral("show"), session});
    ASSERT_EQ(shown.exitCode, 0);
    EXPECT_TRUE(shown.out.contains(QStringLiteral("case number: 2-115/2005")));
    // The text form prints the line break as the visible characters \r\n, which keeps the
    // description on one line.
    EXPECT_TRUE(shown.out.contains(QStringLiteral("description: Петренка І.І.\\r\\nдо Іваненка")));
    EXPECT_TRUE(shown.out.contains(QStringLiteral("3. 10:05:20.000 (")));
}

TEST_F(ToolSession, LocateGivesTheTimeModelsAnswers) {
    // The fixture has A.wav at 10:00:00 for 60 s and B.wav at 10:05:00 for 30 s, so positions run
    // from 0 to 90,000. Times before, between or after them give -1. Position 60,000 is where they
    // meet: the sound is B's start, but the time is A's end. Position 90,001 is past the end, so
    // it is echoed without a phonogram or time. Entries count from 0.
    struct Case {
        QStringList how;
        int position;
        const char* phonogram;  // nullptr: none
        int offset;
        const char* time;       // nullptr: none
    } cases[] = {
        {{"--time", "10:00:30"}, 30'000, "A.wav", 30'000, "10:00:30.000"},
        {{"--time", "10:03:00"}, -1, nullptr, 0, nullptr},
        {{"--time", "10:05:10"}, 70'000, "B.wav", 10'000, "10:05:10.000"},
        {{"--time", "09:59:59"}, -1, nullptr, 0, nullptr},
        {{"--time", "10:05:31"}, -1, nullptr, 0, nullptr},
        {{"--position", "60000"}, 60'000, "B.wav", 0, "10:01:00.000"},  // the end of A
        {{"--position", "90000"}, 90'000, "B.wav", 30'000, "10:05:30.000"},
        {{"--position", "90001"}, 90'001, nullptr, 0, nullptr},
        {{"--position", "70000"}, 70'000, "B.wav", 10'000, "10:05:10.000"},
        {{"--entry", "4"}, 90'000, "B.wav", 30'000, "10:05:30.000"},
        {{"--entry", "3"}, 80'000, "B.wav", 20'000, "10:05:20.000"},
    };
    for (const Case& c : cases) {
        const QJsonObject r = Locate(c.how);
        const std::string what = c.how.join(u' ').toStdString();
        // toInt() gives 0 for a missing key, so the cases expecting -1 also prove that the key is
        // printed.
        EXPECT_EQ(r.value(u"position").toInt(), c.position) << what;
        if (c.phonogram) {
            EXPECT_EQ(r.value(u"phonogram").toString(), QString::fromLatin1(c.phonogram)) << what;
            EXPECT_EQ(r.value(u"offset").toInt(), c.offset) << what;
        } else {
            EXPECT_FALSE(r.contains(u"phonogram")) << what;
        }
        if (c.time) {
            EXPECT_EQ(r.value(u"time").toObject().value(u"text").toString(),
                      QString::fromLatin1(c.time))
                << what;
        } else {
            EXPECT_FALSE(r.contains(u"time")) << what;
        }
    }
}

TEST_F(ToolSession, ErrorsGoToStandardErrorWithANonZeroExit) {
    // Exit code 2 is for a command line the tool can't accept, 1 for a file it can't read.
    struct Case {
        QStringList args;
        int exitCode;
        const char* message;
    } cases[] = {
        {{"session", "show", "/nonexistent/S.tvr"}, 1, "/nonexistent/S.tvr"},
        {{"session", "locate", "S.tvr"}, 2, "exactly one of"},
        {{"session", "locate", "S.tvr", "--time", "25:00:00"}, 2, "--time takes"},
        {{"session", "nonsense"}, 2, "unknown command"},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
    QFile foreign(dir.filePath(QStringLiteral("foreign.tvr")));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    // Only the fifth character differs from the TVR10 signature, so a check of the first letters
    // alone would not be enough.
    foreign.write("TVR11 and more");
    foreign.close();
    const ToolRun run = RunTool({QStringLiteral("session"), QStringLiteral("show"),
                                 foreign.fileName()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("Невідомий формат файла протоколу")));
}

}  // namespace

namespace {

// A session the program died recording: a start marker and a note in segment A, which is on
// disk, but neither A's record nor an end marker; the same in its temporary copy.
TEST(ToolInterruptedSession, LocateAndShowSeeTheRecoveredRecording) {
    QTemporaryDir dir;
    TMeeting meeting;
    meeting.FileName = dir.filePath(QStringLiteral("S.tvr"));
    const QString a = QStringLiteral("channel 01 2005_03_14 10-00-00.wav");
    // 36,000,000 ms is ten hours, the 10:00:00 in the segment's name. The note below is 1500 ms
    // later, equal to its offset in the segment.
    meeting.AddLabel(std::make_unique<TTimeLabel>(
        TTimeLabel::CreateStartLabel(a, 0, datetime::FromMs(36'000'000))));
    auto note = std::make_unique<TTimeLabel>();
    note->SetTime(datetime::FromMs(36'001'500));
    note->Action = QStringLiteral("Допит свідка");
    note->PhonogramFile = a;
    note->Offset = 1500;
    meeting.AddLabel(std::move(note));
    meeting.WriteTo(meeting.FileName);
    // The folder must exist before the segment file is created in it.
    TWaveFile::CreateSegmentFolder(meeting.FolderPath());
    meeting.SaveTemp();
    {
        TWaveFile segment(meeting.FolderPath() + a, TWaveFormat::Pcm(8000, 1, 16));
        // 8000 samples a second of 2 bytes make 16 bytes a millisecond, so this is 3 s of sound,
        // enough to contain the note at 1500 ms.
        const QByteArray sound(3000 * 16, '\x10');
        segment.Append(sound.constData(), sound.size());
        segment.UpdateSizes(sound.size());
    }
    QFile file(meeting.FileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    // The file is opened again at the end, and open() fails on a QFile that is already open.
    file.close();

    for (const QString& path : {meeting.FileName, meeting.TempFileName()}) {
        SCOPED_TRACE(path.toStdString());
        // Entry 1 is the note, since the start label is entry 0.
        const ToolRun located = RunTool({QStringLiteral("session"), QStringLiteral("locate"), path,
                                         QStringLiteral("--entry"), QStringLiteral("1")});
        ASSERT_EQ(located.exitCode, 0) << located.err.toStdString();
        EXPECT_TRUE(located.out.contains(QStringLiteral("phonogram: %1 @ 1500 ms").arg(a)))
            << located.out.toStdString();
        EXPECT_TRUE(located.out.startsWith(QStringLiteral("recovered: ")));
    }
    const ToolRun shown = RunTool({QStringLiteral("session"), QStringLiteral("show"),
                                   meeting.FileName, QStringLiteral("--json")});
    ASSERT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    const QJsonObject json = shown.Json().object();
    EXPECT_TRUE(json.value(u"recovered").toBool());
    EXPECT_EQ(json.value(u"phonograms").toArray().size(), 1);
    // Two labels were stored, so the third comes from recovery, as does the one phonogram.
    EXPECT_EQ(json.value(u"labels").toArray().size(), 3);
    // Nothing was written.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), stored);
}

}  // namespace
