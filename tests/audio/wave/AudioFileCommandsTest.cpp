#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include "audio/codecs/Codecs.h"
#include "audio/wave/WaveFile.h"
#include "support/ToolRunner.h"

namespace {

TEST(AudioFileCommands, FormatsListsTagsWithTheirMonoFormats) {
    const ToolRun run = RunTool({"formats", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonArray tags = run.Json().object().value("tags").toArray();
    ASSERT_EQ(tags.size(), 5);
    const QJsonObject ima = tags.at(1).toObject();
    EXPECT_EQ(ima.value("name").toString(), "IMA ADPCM");
    EXPECT_EQ(ima.value("tag").toInt(), 0x11);
    const QJsonObject first = ima.value("formats").toArray().at(0).toObject();
    EXPECT_EQ(first.value("name").toString(), "8.000 kHz, 4 Bit, Mono");
    // The extra bytes are printed as hex in file order: f9 01 is the little-endian word 0x01F9, or
    // 505, the frames in one block.
    EXPECT_EQ(first.value("format").toObject().value("extra").toString(), "f901");

    const ToolRun text = RunTool({"formats"});
    EXPECT_TRUE(text.out.contains("1  IMA ADPCM (0x0011)")) << text.out.toStdString();
    EXPECT_TRUE(text.out.contains("7  22.050 kHz, 16 Bit, Mono")) << text.out.toStdString();
}

TEST(AudioFileCommands, WavInfoTellsWhetherTheSizesAgree) {
    QTemporaryDir dir;
    const QString written = dir.filePath("written.wav");
    const QString empty = dir.filePath("empty.wav");
    {
        // Both writers live only in this scope, so the files are closed before the tool opens
        // them.
        TWaveFile file(written, imaadpcm::Format(8000, 1));
        const QByteArray block(4000, '\0');
        file.Append(block.constData(), block.size());
        file.UpdateSizes(block.size());
        // It gets neither a block nor UpdateSizes, so both of its size fields stay four spaces.
        TWaveFile stopped(empty, TWaveFormat::Pcm(22050, 1, 16));
    }
    ToolRun run = RunTool({"wav", "info", written, "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QJsonObject info = run.Json().object();
    EXPECT_EQ(info.value("dataOffset").toInt(), 48);
    EXPECT_EQ(info.value("dataSize").toInt(), 4000);
    // The RIFF size leaves out the file's first 8 bytes: 48 of header and 4000 of data make 4048,
    // less 8 is 4040.
    EXPECT_EQ(info.value("riffSize").toInt(), 20 + 20 + 4000);
    // 15 blocks of 256 bytes, then 160 bytes: a header and 39 groups of 8 frames.
    EXPECT_EQ(info.value("durationMs").toInt(), (15 * 505 + 1 + 39 * 8) * 1000 / 8000);
    EXPECT_TRUE(info.value("sizesAgree").toBool());
    EXPECT_EQ(info.value("format").toObject().value("tagName").toString(), "IMA ADPCM");

    run = RunTool({"wav", "info", empty, "--json"});
    info = run.Json().object();
    // Read as a number, four spaces would be 0x20202020; null tells a script that no size was
    // stated.
    EXPECT_TRUE(info.value("riffSize").isNull());
    EXPECT_TRUE(info.value("statedDataSize").isNull());
    EXPECT_FALSE(info.value("sizesAgree").toBool());

    run = RunTool({"wav", "info", empty});
    EXPECT_TRUE(run.out.contains("Sizes agree: no")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("four spaces")) << run.out.toStdString();
}

TEST(AudioFileCommands, WavInfoRefusesWhatIsNoWavFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("text.wav");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("RIFF....WAVEjunk");
    file.close();
    const ToolRun run = RunTool({"wav", "info", path});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(
        run.err.contains(QStringLiteral("Файл «%1» не читається як звуковий файл WAV: ").arg(path)))
        << run.err.toStdString();
    EXPECT_EQ(RunTool({"wav", "info"}).exitCode, 2);
}

}  // namespace
