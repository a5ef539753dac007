/*
 * Checks what TWaveReader reports of a WAV file: its format, where the sound starts, how many
 * bytes, frames and milliseconds it has, and whether the sizes in its headers fit the file.
 * Segments are written with TWaveFile in a temporary directory, and some are then cut or patched
 * byte by byte and read again. Fixtures made by other programs supply other chunk layouts and,
 * once damaged, the input for the refusals. The expected offsets and frame counts follow from the
 * chunk sizes, so a change to the header that TWaveFile writes moves them.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "WaveTestFiles.h"
#include "audio/codecs/AudioCodec.h"
#include "audio/codecs/Codecs.h"
#include "audio/wave/WaveFile.h"
#include "audio/wave/WaveReader.h"
#include "core/Error.h"

namespace {

// The adjacent literals are joined at compile time, so TAVRIN_TEST_DATA must itself be a string
// literal.
QString Fixture(const char* name) {
    return QStringLiteral(TAVRIN_TEST_DATA "/audio/") + QLatin1String(name);
}

class WaveReaderTest : public ::testing::Test {
protected:
    // The same name serves every test here, since gtest builds a new fixture, and with it a new
    // directory, for each one.
    QString Path() const { return FDir.filePath(QStringLiteral("segment.wav")); }
    QTemporaryDir FDir;
};

TEST_F(WaveReaderTest, ReadsOurSegmentBack) {
    const TWaveFormat ima = imaadpcm::Format(8000, 1);
    {
        TWaveFile file(Path(), ima);
        const QByteArray block(4000, '\x11');
        for (int i = 1; i <= 2; ++i) {
            file.Append(block.constData(), block.size());
            // UpdateSizes takes the total of sound bytes so far and not the size of the last
            // block: 4000, then 8000.
            file.UpdateSizes(i * block.size());
        }
    }
    TWaveReader reader(Path());
    const TWaveInfo& info = reader.Info();
    EXPECT_EQ(info.Format, ima);
    EXPECT_EQ(info.FormatChunkSize, 20u);
    // 12 bytes of RIFF header, 8 + 20 of the format chunk and 8 of the data chunk's header make
    // 48.
    EXPECT_EQ(info.DataOffset, 48);
    EXPECT_EQ(info.DataSize, 8000);
    EXPECT_TRUE(info.SizesAgree);
    // 31 whole blocks of 505 frames, then 64 bytes: a header and 15 groups of 8.
    EXPECT_EQ(info.Frames, 31 * 505 + 1 + 15 * 8);
    // 15776 frames at 8000 a second last 1972 ms.
    EXPECT_EQ(info.DurationMs, (31 * 505 + 1 + 15 * 8) * 1000 / 8000);
    // A read that runs past the sound is cut to what is left, here 8000 - 7990 = 10 bytes; one
    // that starts at the end gives nothing.
    EXPECT_EQ(reader.ReadData(7990, 100), QByteArray(10, '\x11'));
    EXPECT_TRUE(reader.ReadData(8000, 100).isEmpty());
}

TEST_F(WaveReaderTest, SegmentStoppedBeforeItsFirstBlock) {
    { TWaveFile file(Path(), TWaveFormat::Pcm(22050, 1, 16)); }
    // Copied by value, because the reader is a temporary that is gone after this statement.
    const TWaveInfo info = TWaveReader(Path()).Info();
    // The sizes in this header are still four spaces, which must count as no size and not as the
    // number 0x20202020.
    EXPECT_FALSE(info.RiffSize.has_value());
    EXPECT_FALSE(info.DeclaredDataSize.has_value());
    EXPECT_EQ(info.DataOffset, 44);
    EXPECT_EQ(info.DataSize, 0);
    EXPECT_EQ(info.DurationMs, 0);
    EXPECT_FALSE(info.SizesAgree);
}

// What a recording cut off at a bad moment leaves: sound appended but the sizes not yet
// rewritten, or a file cut short.
TEST_F(WaveReaderTest, SizesThatDisagreeWithTheFile) {
    const TWaveFormat pcm = TWaveFormat::Pcm(8000, 1, 16);
    {
        TWaveFile file(Path(), pcm);
        const QByteArray block(1000, '\0');
        file.Append(block.constData(), block.size());
        file.UpdateSizes(1000);
        // No UpdateSizes follows, so the file holds 2000 bytes of sound while its header still
        // says 1000.
        file.Append(block.constData(), block.size());
    }
    TWaveInfo info = TWaveReader(Path()).Info();
    EXPECT_EQ(info.DeclaredDataSize, 1000u);
    EXPECT_EQ(info.DataSize, 1000) << "the header's size counts";
    EXPECT_FALSE(info.SizesAgree);

    QByteArray bytes = wavetest::ReadAll(Path());
    wavetest::WriteAll(Path(), bytes.left(44 + 600));
    info = TWaveReader(Path()).Info();
    EXPECT_EQ(info.DataSize, 600) << "no more than the file holds";
    // 600 bytes are 300 samples, 37.5 ms at 8 samples per millisecond, rounded down to 37.
    EXPECT_EQ(info.DurationMs, 300 / 8);
    EXPECT_FALSE(info.SizesAgree);

    // The first block written, its size update never made.
    wavetest::WriteAll(Path(), bytes.left(44 + 1000).replace(4, 4, "    ").replace(40, 4, "    "));
    // Bytes 4 and 40 hold the RIFF size and the data size. With neither declared, the sound runs
    // to the end of the file: 1044 - 44 = 1000 bytes.
    info = TWaveReader(Path()).Info();
    EXPECT_EQ(info.DataSize, 1000);
    EXPECT_FALSE(info.SizesAgree);
}

TEST(WaveReader, ReadsFilesOfOtherPrograms) {
    struct TCase {
        const char* file;
        quint16 tag;
        quint16 channels;
        qint64 dataOffset;
        qint64 dataSize;
        qint64 frames;
    };
    // Frames follow from the data size: an IMA block of 256 bytes gives 1 + (256 - 4) * 2 = 505,
    // and 160 bytes of stereo mu-law give 80.
    const TCase cases[] = {
        {"sox-ima-adpcm.wav", wavetag::ImaAdpcm, 1, 60, 256, 505},
        {"sox-mulaw-stereo.wav", wavetag::MuLaw, 2, 58, 160, 80},
        {"ffmpeg-pcm16.wav", wavetag::Pcm, 1, 78, 320, 160},
        {"odd-chunk-pcm8.wav", wavetag::Pcm, 1, 56, 5, 5},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.file);
        TWaveReader reader(Fixture(c.file));
        const TWaveInfo& info = reader.Info();
        EXPECT_EQ(info.Format.wFormatTag, c.tag);
        EXPECT_EQ(info.Format.nChannels, c.channels);
        EXPECT_EQ(info.DataOffset, c.dataOffset);
        EXPECT_EQ(info.DataSize, c.dataSize);
        EXPECT_EQ(info.Frames, c.frames);
        EXPECT_TRUE(info.SizesAgree);
        EXPECT_NO_THROW(CreateDecoder(info.Format));
    }
    TWaveReader odd(Fixture("odd-chunk-pcm8.wav"));
    // The exact bytes show that the chunk before the sound was stepped over correctly; one byte
    // off would shift them all.
    EXPECT_EQ(odd.ReadData(0, 100), QByteArray::fromHex("80ff008081"));
}

TEST(WaveReader, RefusesMalformedFiles) {
    // The offsets patched below belong to this file's layout: the format chunk's size at 16, the
    // junk chunk's size at 40.
    const QByteArray good = wavetest::ReadAll(Fixture("odd-chunk-pcm8.wav"));
    ASSERT_FALSE(good.isEmpty());
    QByteArray notWave = good;
    notWave.replace(8, 4, "AVI ");
    // The lengths here and below are given because the literals contain zero bytes, at which a
    // plain conversion would stop.
    QByteArray dataFirst = QByteArray("RIFF\x10\0\0\0WAVEdata\0\0\0\0", 20);
    QByteArray shortFormat = good;
    shortFormat.replace(16, 4, QByteArray("\x0e\0\0\0", 4));
    QByteArray hugeFormat = good;
    hugeFormat.replace(16, 4, QByteArray("\xff\xff\xff\x7f", 4));
    QByteArray junkPastEnd = good;
    junkPastEnd.replace(40, 4, QByteArray("\xff\0\0\0", 4));
    const struct {
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {{}, "файл порожній"},
        {good.left(4), "файл обривається в заголовку"},
        {good.left(11), "файл обривається в заголовку"},
        {"MZ\x90\0 not a sound file", "це не файл RIFF/WAVE"},
        {notWave, "це не файл RIFF/WAVE"},
        {good.left(30), "файл обривається в блоці формату «fmt »"},
        {good.left(40), "файл обривається в заголовку блоку"},
        {good.left(44), "блок «junk» виходить за кінець файла"},
        {good.left(48), "немає блоку звуку «data»"},
        {dataFirst, "блок звуку «data» стоїть перед блоком формату «fmt »"},
        {shortFormat, "блок формату «fmt » пошкоджений"},
        {hugeFormat, "блок формату «fmt » завдовжки 2147483647 байтів пошкоджений"},
        {junkPastEnd, "блок «junk» виходить за кінець файла"},
    };
    for (const auto& c : cases) {
        try {
            TWaveReader::Parse(c.bytes, c.bytes.size());
            // Reached when Parse accepts the bytes; it records a failure without throwing, so the
            // loop goes on to the next case.
            ADD_FAILURE() << c.reason;
        } catch (const EError& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.reason)) << c.bytes.toHex().constData();
        }
    }
    // Read from disk, the message names the file.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("damaged.wav"));
    wavetest::WriteAll(path, notWave);
    try {
        // The constructor itself reads the headers, so the error comes from here and no call on
        // the reader is needed.
        TWaveReader reader(path);
        ADD_FAILURE() << "read a damaged file";
    } catch (const EError& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Файл «%1» не читається як звуковий файл WAV: це не файл "
                                 "RIFF/WAVE")
                      .arg(path));
    }
    try {
        TWaveReader reader(QStringLiteral("/nonexistent/x.wav"));
        ADD_FAILURE() << "read a missing file";
    } catch (const EError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Не вдалося відкрити файл «/nonexistent/x.wav»: "
                                              "немає такого файла або теки"));
    }
}

}  // namespace
