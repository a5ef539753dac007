#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "WaveTestFiles.h"
#include "audio/codecs/Codecs.h"
#include "audio/wave/WaveFile.h"
#include "core/Error.h"

namespace {

using wavetest::DwordAt;
using wavetest::ReadAll;

class WaveFileTest : public ::testing::Test {
protected:
    QString Path(const QString& name = QStringLiteral("segment.wav")) const {
        return FDir.filePath(name);
    }
    QTemporaryDir FDir;
};

struct THeaderCase {
    const char* name;
    TWaveFormat format;
    quint32 formatLength;
    int headerLength;
    int bufferSize;  // the capture buffer of the format: half a second, at least 4000 bytes
};

const THeaderCase HeaderCases[] = {
    {"pcm 22050 16 bit", TWaveFormat::Pcm(22050, 1, 16), 16, 44, 22050},
    {"ima 8000", imaadpcm::Format(8000, 1), 20, 48, 4000},
};

TEST_F(WaveFileTest, NewSegmentHasFourSpacesForBothSizes) {
    for (const THeaderCase& c : HeaderCases) {
        SCOPED_TRACE(c.name);
        {
            TWaveFile file(Path(), c.format);
            EXPECT_EQ(file.HeaderLength(), c.headerLength);
        }
        const QByteArray bytes = ReadAll(Path());
        ASSERT_EQ(bytes.size(), c.headerLength);
        EXPECT_EQ(bytes.left(16), QByteArray("RIFF    WAVEfmt "));
        EXPECT_EQ(DwordAt(bytes, 16), c.formatLength);
        EXPECT_EQ(bytes.mid(20, int(c.formatLength)), c.format.ToBytes());
        EXPECT_EQ(bytes.mid(20 + int(c.formatLength)), QByteArray("data    "));
    }
}

// After every block the file is whole: its length is 28 + F + D, the RIFF size 20 + F + D and
// the data size D.
TEST_F(WaveFileTest, SizesFollowEveryBlock) {
    for (const THeaderCase& c : HeaderCases) {
        SCOPED_TRACE(c.name);
        TWaveFile file(Path(), c.format);
        QByteArray sound;
        for (int block = 1; block <= 3; ++block) {
            const QByteArray buffer(c.bufferSize, static_cast<char>('a' + block));
            file.Append(buffer.constData(), buffer.size());
            sound += buffer;
            file.UpdateSizes(sound.size());
            const QByteArray bytes = ReadAll(Path());
            const quint32 d = static_cast<quint32>(sound.size());
            ASSERT_EQ(bytes.size(), 28 + c.formatLength + d);
            EXPECT_EQ(DwordAt(bytes, 4), 20 + c.formatLength + d);
            EXPECT_EQ(DwordAt(bytes, 24 + c.formatLength), d);
            EXPECT_EQ(bytes.mid(c.headerLength), sound);
        }
    }
}

TEST_F(WaveFileTest, EmptyAppendChangesNothing) {
    TWaveFile file(Path(), HeaderCases[0].format);
    file.Append(nullptr, 0);
    EXPECT_EQ(ReadAll(Path()).size(), 44);
}

TEST_F(WaveFileTest, ReplacesAnExistingFile) {
    wavetest::WriteAll(Path(), QByteArray(1000, 'x'));
    TWaveFile file(Path(), HeaderCases[0].format);
    EXPECT_EQ(ReadAll(Path()).size(), 44);
}

// Two segments started in the same second share a name: the second replaces the first once the
// first is closed, but never while it is still being written.
TEST_F(WaveFileTest, SegmentBeingWrittenIsNotReplaced) {
    auto first = std::make_unique<TWaveFile>(Path(), HeaderCases[0].format);
    const QByteArray block(100, 'a');
    first->Append(block.constData(), block.size());
    first->UpdateSizes(block.size());
    EXPECT_THROW(TWaveFile(Path(), HeaderCases[1].format), EError);
    EXPECT_EQ(ReadAll(Path()).size(), 144) << "the first writer's file is intact";
    first.reset();
    TWaveFile second(Path(), HeaderCases[1].format);
    EXPECT_EQ(ReadAll(Path()).size(), 48);
}

// Past 4 GiB the sizes stay at the largest a RIFF file can state instead of wrapping.
TEST_F(WaveFileTest, SizesBeyondFourGigabytesStayAtTheLargest) {
    TWaveFile file(Path(), HeaderCases[0].format);
    file.UpdateSizes(5'000'000'000LL);
    const QByteArray bytes = ReadAll(Path());
    EXPECT_EQ(DwordAt(bytes, 4), 0xFFFFFFFFu);
    EXPECT_EQ(DwordAt(bytes, 40), 0xFFFFFFFFu - 36);
}

TEST_F(WaveFileTest, FailuresCarryTheSystemMessage) {
    const auto message = [](const QString& path) {
        try {
            TWaveFile file(path, HeaderCases[0].format);
        } catch (const EError& e) {
            return e.Message();
        }
        return QString();
    };
    EXPECT_EQ(message(Path("missing/segment.wav")), QString::fromLocal8Bit(std::strerror(ENOENT)));
    // Every write is checked: the header's first write already fails on a full device.
    if (QFile::exists("/dev/full")) {
        EXPECT_EQ(message("/dev/full"), QString::fromLocal8Bit(std::strerror(ENOSPC)));
    }
}

TEST_F(WaveFileTest, SegmentFolderIsCreatedWithItsParents) {
    const QString folder = Path("archive/S.dir");
    TWaveFile::CreateSegmentFolder(folder);
    EXPECT_TRUE(QDir(folder).exists());
    TWaveFile::CreateSegmentFolder(folder);  // already there: no error
    wavetest::WriteAll(Path("plain"), "x");
    try {
        TWaveFile::CreateSegmentFolder(Path("plain/S.dir"));
        ADD_FAILURE() << "a folder under a file was created";
    } catch (const EError& e) {
        EXPECT_EQ(e.Message(), "Не удалось создать каталог");
    }
}

TEST(WaveFileName, FromChannelAndStartTime) {
    struct TCase {
        int channel;
        QDateTime start;
        const char* name;
    };
    const TCase cases[] = {
        {1, QDateTime({2005, 3, 14}, {9, 5, 7}), "channel 01 2005_03_14 09-05-07.wav"},
        {1, QDateTime({2026, 12, 31}, {23, 59, 59, 999}), "channel 01 2026_12_31 23-59-59.wav"},
        {12, QDateTime({987, 1, 2}, {0, 0, 0}), "channel 12 0987_01_02 00-00-00.wav"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(TWaveFile::SegmentFileName(c.channel, datetime::FromQDateTime(c.start)),
                  QString::fromLatin1(c.name));
    }
}

}  // namespace
