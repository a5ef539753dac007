#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "WaveTestFiles.h"
#include "audio/codecs/Codecs.h"
#include "audio/wave/WaveFile.h"
#include "core/Error.h"
#include "platform/files/FileError.h"
#include "support/FileSizeLimit.h"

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

// The data size D can reach 4 GiB - 1 less the header's 20 + F, and no further: the block that
// would pass it belongs in the next segment. A lower limit is kept, a higher one is not.
TEST_F(WaveFileTest, ABlockFitsUpToTheLargestSizeTheHeaderStates) {
    const qint64 pcmCeiling = 0xFFFFFFFFLL - 36;
    const qint64 imaCeiling = 0xFFFFFFFFLL - 40;
    struct TCase {
        const char* name;
        TWaveFormat format;
        qint64 limit;
        qint64 ceiling;
    } const cases[] = {
        {"pcm", HeaderCases[0].format, TWaveFile::NoDataLimit, pcmCeiling},
        {"ima", HeaderCases[1].format, TWaveFile::NoDataLimit, imaCeiling},
        {"pcm, lower limit", HeaderCases[0].format, 10'000, 10'000},
        {"pcm, limit above the header's", HeaderCases[0].format, 1LL << 40, pcmCeiling},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TWaveFile file(Path(), c.format, c.limit);
        EXPECT_EQ(file.MaxDataBytes(), c.ceiling);
        EXPECT_TRUE(file.Fits(c.ceiling - 4000, 4000));
        EXPECT_FALSE(file.Fits(c.ceiling - 4000, 4001));
        EXPECT_FALSE(file.Fits(c.ceiling, 1));
        // An empty segment takes any block whole: blocks are never split.
        EXPECT_TRUE(file.Fits(0, c.ceiling + 1));
    }
}

// A sparse file stands for a segment that already holds all but the last few bytes a header
// can state: appended and sized, the last block that fits is stated exactly, and nothing more
// fits.
TEST_F(WaveFileTest, ASegmentFilledToTheCeilingStatesItsSizeExactly) {
    const TWaveFormat format = HeaderCases[0].format;
    TWaveFile file(Path(), format);
    const qint64 block = 4000;
    const qint64 before = file.MaxDataBytes() - block;
    if (!QFile::resize(Path(), file.HeaderLength() + before)) {
        GTEST_SKIP() << "no sparse file of 4 GiB here";
    }
    ASSERT_TRUE(file.Fits(before, block));
    const QByteArray bytes(block, '\x11');
    file.Append(bytes.constData(), bytes.size());
    file.UpdateSizes(before + block);
    EXPECT_EQ(QFileInfo(Path()).size(), 0x100000000LL - 1 + 8);
    QFile read(Path());
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    const QByteArray header = read.read(44);
    EXPECT_EQ(DwordAt(header, 4), 0xFFFFFFFFu);
    EXPECT_EQ(DwordAt(header, 40), 0xFFFFFFFFu - 36);
    EXPECT_FALSE(file.Fits(before + block, 1));
}

TEST_F(WaveFileTest, FailuresNameTheFileAndTheReason) {
    const auto message = [](const QString& path) {
        try {
            TWaveFile file(path, HeaderCases[0].format);
        } catch (const EError& e) {
            return e.Message();
        }
        return QString();
    };
    EXPECT_EQ(message(Path("missing/segment.wav")),
              QStringLiteral("Не вдалося створити файл «%1»: немає такого файла або теки")
                  .arg(Path("missing/segment.wav")));
    // Every write is checked: the header's first write already fails on a full device.
    if (QFile::exists("/dev/full")) {
        EXPECT_EQ(message("/dev/full"),
                  QStringLiteral("Не вдалося записати файл «/dev/full»: на диску немає вільного "
                                 "місця"));
    }
}

// A disk that fills in the middle of a block: the part of the block that went to disk is taken
// off again, so the file ends with the last whole block its header states, and the error says
// that nothing more fits.
TEST_F(WaveFileTest, ABlockThatNoLongerFitsLeavesTheFileWholeUpToTheBlockBefore) {
    const THeaderCase& pcm = HeaderCases[0];
    TWaveFile file(Path(), pcm.format);
    const QByteArray block(1000, '\x22');
    file.Append(block.constData(), block.size());
    file.UpdateSizes(block.size());
    {
        // Room for half of the next block.
        const testsupport::FileSizeLimit limit(file.HeaderLength() + block.size() * 3 / 2);
        try {
            file.Append(block.constData(), block.size());
            ADD_FAILURE() << "a block past the limit was written";
        } catch (const EFileError& e) {
            EXPECT_TRUE(e.IsOutOfSpace()) << e.Message().toStdString();
            EXPECT_EQ(e.Path(), Path());
        }
    }
    EXPECT_EQ(QFileInfo(Path()).size(), file.HeaderLength() + block.size());
    QFile read(Path());
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    const QByteArray header = read.read(file.HeaderLength());
    EXPECT_EQ(DwordAt(header, 4), quint32(20 + pcm.format.ChunkSize() + block.size()));
    EXPECT_EQ(DwordAt(header, 24 + pcm.format.ChunkSize()), quint32(block.size()));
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
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Не удалось создать каталог «%1»: частина шляху не є текою")
                      .arg(Path("plain/S.dir")));
    }
}

// A segment started within the second of the one before it takes the next second whose name
// is free, so that it never replaces a file of the same recording.
TEST_F(WaveFileTest, AFreeSegmentNameSkipsTheSecondsTaken) {
    const TDateTime start = datetime::FromQDateTime(QDateTime({2005, 3, 14}, {9, 5, 7, 600}));
    const QString folder = FDir.path();
    EXPECT_EQ(TWaveFile::FreeSegmentFileName(folder, 1, start),
              "channel 01 2005_03_14 09-05-07.wav");
    wavetest::WriteAll(Path("channel 01 2005_03_14 09-05-07.wav"), "x");
    wavetest::WriteAll(Path("channel 01 2005_03_14 09-05-08.wav"), "x");
    wavetest::WriteAll(Path("channel 01 2005_03_14 09-05-10.wav"), "x");
    EXPECT_EQ(TWaveFile::FreeSegmentFileName(folder, 1, start),
              "channel 01 2005_03_14 09-05-09.wav");
    EXPECT_EQ(TWaveFile::FreeSegmentFileName(folder + u'/', 1, start),
              "channel 01 2005_03_14 09-05-09.wav");
    // Another channel's names are its own.
    EXPECT_EQ(TWaveFile::FreeSegmentFileName(folder, 2, start),
              "channel 02 2005_03_14 09-05-07.wav");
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
