// tavrin-tool record on the test server: segments, rollover, the phonogram list, and segments
// that stay whole when the recording process is killed at any moment.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <random>

#include "audio/capture/Recorder.h"
#include "audio/codecs/AudioCodec.h"
#include "audio/codecs/WaveFormat.h"
#include "support/ToolRunner.h"

namespace {

// What a segment's header states, read straight from its bytes.
struct TSegmentHeader {
    TWaveFormat Format;
    qint64 HeaderLength = 0;  // 28 + F
    qint64 FileLength = 0;
    bool SizesWritten = false;  // false while both size fields are four spaces
    qint64 RiffSize = 0;
    qint64 DataSize = 0;
};

TSegmentHeader ReadHeader(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray bytes = file.readAll();
    TSegmentHeader header;
    header.FileLength = bytes.size();
    EXPECT_GE(bytes.size(), 44) << path.toStdString();
    if (bytes.size() < 44) {
        return header;
    }
    EXPECT_EQ(bytes.left(4), "RIFF");
    EXPECT_EQ(bytes.mid(8, 8), "WAVEfmt ");
    const quint32 f = qFromLittleEndian<quint32>(bytes.constData() + 16);
    header.Format = TWaveFormat::FromBytes(QByteArrayView(bytes).sliced(20, f));
    header.HeaderLength = 28 + f;
    EXPECT_EQ(bytes.mid(20 + f, 4), "data");
    const QByteArray riff = bytes.mid(4, 4);
    const QByteArray data = bytes.mid(24 + f, 4);
    header.SizesWritten = riff != "    ";
    EXPECT_EQ(data == "    ", !header.SizesWritten) << "both sizes are written, or neither";
    if (header.SizesWritten) {
        header.RiffSize = qFromLittleEndian<quint32>(riff.constData());
        header.DataSize = qFromLittleEndian<quint32>(data.constData());
    }
    return header;
}

// The samples sox reads from a file, or -1 when it cannot read it.
qint64 SoxSamples(const QString& path) {
    QProcess sox;
    sox.start(QStringLiteral("sox"), {path, QStringLiteral("-n"), QStringLiteral("stat")});
    sox.waitForFinished(30000);
    if (sox.exitStatus() != QProcess::NormalExit || sox.exitCode() != 0) {
        return -1;
    }
    const QString out = QString::fromUtf8(sox.readAllStandardError());
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("Samples read:\\s+(\\d+)")).match(out);
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

QStringList Segments(const QString& folder) {
    QStringList paths;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.wav")}, QDir::Files)) {
        paths << QDir(folder).filePath(name);
    }
    return paths;
}

// The test server's sine sources send their sound in bursts of two seconds: segments of three
// seconds each get at least one.
const QString SegmentMinutes = QStringLiteral("0.05");

class RecordTool : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
    QString Out() const { return FDir.filePath(QStringLiteral("S.dir")); }

    QTemporaryDir FDir;
};

TEST_F(RecordTool, RollsOverIntoNamedSegmentsAndListsThem) {
    const ToolRun run = RunTool({"record", "--seconds", "6.6", "--max-minutes", SegmentMinutes,
                                 "--tag", "PCM", "--format", "0", "--device", "0", "--out", Out()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.out.trimmed().split(u'\n');
    // A new segment every 3 s of a 6.6 s recording (and the half second after the stop).
    ASSERT_EQ(lines.size(), 3) << run.out.toStdString();
    const QRegularExpression line(QStringLiteral(
        "^(channel 01 \\d{4}_\\d\\d_\\d\\d \\d\\d-\\d\\d-\\d\\d\\.wav)  (\\d+) ms  ended "
        "\\d\\d:\\d\\d:\\d\\d\\.\\d{3}$"));
    for (const QString& text : lines) {
        const QRegularExpressionMatch match = line.match(text);
        ASSERT_TRUE(match.hasMatch()) << text.toStdString();
        const QString path = QDir(Out()).filePath(match.captured(1));
        const TSegmentHeader header = ReadHeader(path);
        EXPECT_EQ(header.HeaderLength, 44);
        EXPECT_TRUE(header.SizesWritten);
        EXPECT_EQ(header.RiffSize, header.FileLength - 8);
        EXPECT_EQ(header.DataSize, header.FileLength - 44);
        EXPECT_GT(header.DataSize, 0);
        // The listed duration is the sound sox reads from the segment.
        const qint64 samples = SoxSamples(path);
        EXPECT_GT(samples, 0);
        EXPECT_EQ(match.captured(2).toLongLong(),
                  samples * 1000 / header.Format.nChannels / header.Format.nSamplesPerSec);
    }
    EXPECT_EQ(Segments(Out()).size(), 3);
    // A segment plays back by its name, spaces and all.
    const QString first = Segments(Out()).first();
    const ToolRun play = RunTool({"play", first, "--from", "200", "--seconds", "0.3"});
    EXPECT_EQ(play.exitCode, 0) << play.err.toStdString();
    EXPECT_TRUE(play.out.startsWith(first + ": played from 200 to ")) << play.out.toStdString();
}

// Phonograms that begin within one second never share a file: each takes the next free
// second's name, and every phonogram listed is a file of its own.
TEST_F(RecordTool, PhonogramsStartedWithinOneSecondKeepFilesOfTheirOwn) {
    const ToolRun run =
        RunTool({"record", "--seconds", "2.5", "--max-minutes", "0.004", "--tag", "PCM", "--format",
                 "0", "--device", "0", "--out", Out(), "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonArray list = run.Json().array();
    ASSERT_GE(list.size(), 4) << run.out.toStdString();  // a new one every 240 ms
    QSet<QString> names;
    for (const QJsonValue& phonogram : list) {
        names.insert(phonogram[QStringLiteral("FileName")].toString());
    }
    EXPECT_EQ(names.size(), list.size());
    const QStringList files = Segments(Out());
    EXPECT_EQ(files.size(), list.size());
    for (const QString& path : files) {
        EXPECT_TRUE(names.contains(QFileInfo(path).fileName())) << path.toStdString();
    }
}

// A segment is closed before a buffer would take it past the size it may state, and the buffer
// begins the next one; the limit is lowered here from the header's 4 GiB.
TEST_F(RecordTool, ASegmentEndsBeforeItPassesItsLargestSize) {
    const qint64 limit = 10'000;
    const ToolRun run =
        RunTool({"record", "--seconds", "3", "--max-minutes", "0", "--max-segment-bytes",
                 QString::number(limit), "--tag", "IMA ADPCM", "--format", "0", "--device", "0",
                 "--out", Out(), "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonArray list = run.Json().array();
    ASSERT_GE(list.size(), 2) << run.out.toStdString();
    EXPECT_EQ(Segments(Out()).size(), list.size());
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString name = list[i][QStringLiteral("FileName")].toString();
        SCOPED_TRACE(name.toStdString());
        const TSegmentHeader header = ReadHeader(QDir(Out()).filePath(name));
        const int block = TRecorder::BufferSizeFor(header.Format);
        ASSERT_LT(block, limit);
        EXPECT_EQ(header.DataSize, header.FileLength - header.HeaderLength);
        EXPECT_LE(header.DataSize, limit);
        if (i + 1 < list.size()) {
            EXPECT_GT(header.DataSize, limit - block);
        }
    }
}

TEST_F(RecordTool, RefusesAFormatItDoesNotHave) {
    EXPECT_EQ(
        RunTool({"record", "--seconds", "1", "--tag", "MPEG Layer-3", "--out", Out()}).exitCode, 2);
    EXPECT_EQ(RunTool({"record", "--seconds", "1", "--format", "999", "--out", Out()}).exitCode, 2);
    EXPECT_EQ(RunTool({"record", "--out", Out()}).exitCode, 2);
    EXPECT_EQ(
        RunTool({"record", "--seconds", "1", "--max-segment-bytes", "0", "--out", Out()}).exitCode,
        2);
    EXPECT_FALSE(QDir(Out()).exists());
}

TEST_F(RecordTool, NoSuchDeviceIsAnErrorWithTheServersMessage) {
    const ToolRun run = RunTool({"record", "--seconds", "1", "--device", "42", "--out", Out()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("No such entity")) << run.err.toStdString();
    EXPECT_FALSE(QDir(Out()).exists());
}

// Killed at any moment, a recording leaves segments that sox reads, each with the sizes of its
// data: the sizes are rewritten after every block. Only the last block of the last segment may
// lack its size update, when the kill fell between the two writes.
TEST_F(RecordTool, KilledAtAnyMomentLeavesEverySegmentPlayable) {
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> moment(300, 7000);
    const std::vector<QStringList> formats = {{"--tag", "IMA ADPCM", "--format", "0"},
                                              {"--tag", "PCM", "--format", "1"},
                                              {"--tag", "CCITT A-Law", "--format", "0"}};
    for (const QStringList& format : formats) {
        const int killAfter = moment(random);
        SCOPED_TRACE(QStringLiteral("%1, killed after %2 ms")
                         .arg(format.join(' '))
                         .arg(killAfter)
                         .toStdString());
        const QString out = FDir.filePath(format.join('_').replace(' ', '_'));
        QProcess tool;
        tool.start(QStringLiteral(TAVRIN_TOOL),
                   QStringList{"record", "--seconds", "60", "--max-minutes", SegmentMinutes,
                               "--device", "0", "--out", out} +
                       format);
        ASSERT_TRUE(tool.waitForStarted());
        QThread::msleep(static_cast<unsigned long>(killAfter));
        tool.kill();
        tool.waitForFinished();
        const QStringList segments = Segments(out);
        if (segments.isEmpty()) {
            continue;  // killed before the device opened
        }
        for (qsizetype i = 0; i < segments.size(); ++i) {
            SCOPED_TRACE(segments[i].toStdString());
            const TSegmentHeader header = ReadHeader(segments[i]);
            const qint64 bytes = header.FileLength - header.HeaderLength;
            const bool last = i + 1 == segments.size();
            const int buffer = TRecorder::BufferSizeFor(header.Format);
            qint64 stated = 0;
            if (header.SizesWritten) {
                stated = header.DataSize;
                EXPECT_EQ(header.RiffSize, header.HeaderLength - 8 + stated);
            }
            if (last) {
                EXPECT_TRUE(bytes == stated || (bytes > stated && bytes - stated <= buffer))
                    << bytes << " bytes, " << stated << " stated";
            } else {
                EXPECT_TRUE(header.SizesWritten);
                EXPECT_EQ(bytes, stated);
            }
            EXPECT_EQ(SoxSamples(segments[i]), audiocodec::FramesInBytes(header.Format, stated));
        }
    }
}

}  // namespace
