// formats / wav info: the codec layer's format lists, and what a WAV file's header says.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "audio/codecs/AudioCompressMan.h"
#include "audio/wave/WaveReader.h"
#include "tool/Command.h"

namespace {

// Two read-only commands turn wave formats into text or JSON through a shared set of small
// helpers. Formats walks the codec layer's tags and the mono formats of each, printing text lines
// as it goes or one JSON document at the end. WavInfo lets a reader take the header apart and then
// shows what the header states beside what the file holds. Both describe a format's bytes through
// the same functions, so their output can be compared directly.
QString TagText(quint16 tag) {
    // Padded to four hex digits, as many as a quint16 can need: 17 becomes 0x0011.
    return QStringLiteral("0x%1").arg(tag, 4, 16, QLatin1Char('0'));
}

// The drivers' tag name, or the number for a tag the layer does not know.
QString TagName(quint16 tag) {
    // A new manager is built for each call and its list searched from the start; the first entry
    // with this tag gives the name.
    TAudioCompressMan man;
    for (const auto& entry : man.FormatTags()) {
        if (entry.Tag == tag) {
            return entry.Name;
        }
    }
    return QStringLiteral("tag %1").arg(TagText(tag));
}

QJsonObject FormatJson(const TWaveFormat& f) {
    // The qint64 casts settle which QJsonValue constructor is used and keep numbers an int could
    // not hold. The extra bytes are written as hex without separators, unlike in FormatDetails:
    // the bytes 02 and 00 are "0200" here and "02 00" there.
    return {{QStringLiteral("wFormatTag"), f.wFormatTag},
            {QStringLiteral("tagName"), TagName(f.wFormatTag)},
            {QStringLiteral("text"), TAudioCompressMan::FormatText(f)},
            {QStringLiteral("nChannels"), f.nChannels},
            {QStringLiteral("nSamplesPerSec"), qint64(f.nSamplesPerSec)},
            {QStringLiteral("nAvgBytesPerSec"), qint64(f.nAvgBytesPerSec)},
            {QStringLiteral("nBlockAlign"), f.nBlockAlign},
            {QStringLiteral("wBitsPerSample"), f.wBitsPerSample},
            {QStringLiteral("cbSize"), f.cbSize()},
            {QStringLiteral("extra"), QString::fromLatin1(f.Extra.toHex())}};
}

QString FormatDetails(const TWaveFormat& f) {
    QString text = QStringLiteral("%1 bytes/s, block %2").arg(f.nAvgBytesPerSec).arg(f.nBlockAlign);
    // Formats without extra bytes get no "extra" part, rather than an empty one.
    if (f.cbSize() > 0) {
        text += QStringLiteral(", extra %1").arg(QString::fromLatin1(f.Extra.toHex(' ')));
    }
    return text;
}

int Formats(ToolArgs& args) {
    const bool json = args.TakeFlag(QStringLiteral("--json"));
    args.Positional(0);
    TAudioCompressMan man;
    QJsonArray tags;
    // The position in this list is printed for orientation; the record command selects a tag by
    // its name, not by this number.
    const auto tagList = man.FormatTags();
    for (qsizetype t = 0; t < tagList.size(); ++t) {
        const auto& tag = tagList[t];
        if (!json) {
            PrintLine(QStringLiteral("%1  %2 (%3)").arg(t).arg(tag.Name, TagText(tag.Tag)));
        }
        QJsonArray formats;
        // The same mono list that the record command indexes, so the numbers printed here are the
        // ones its --format accepts.
        const auto& list = man.Formats(tag.Tag, 1);
        for (size_t i = 0; i < list.size(); ++i) {
            const auto& entry = *list[i];
            if (!json) {
                PrintLine(QStringLiteral("    %1  %2  (%3)")
                              .arg(i)
                              .arg(entry.Name, FormatDetails(entry.Format)));
            }
            // The JSON is built in text mode too and then simply not printed, which keeps one loop
            // for both outputs.
            formats.append(QJsonObject{{QStringLiteral("index"), qint64(i)},
                                       {QStringLiteral("name"), entry.Name},
                                       {QStringLiteral("format"), FormatJson(entry.Format)}});
        }
        tags.append(QJsonObject{{QStringLiteral("index"), qint64(t)},
                                {QStringLiteral("name"), tag.Name},
                                {QStringLiteral("tag"), tag.Tag},
                                {QStringLiteral("formats"), formats}});
    }
    if (json) {
        PrintJson(QJsonDocument(QJsonObject{{QStringLiteral("maxFormatSize"), man.MaxFormatSize()},
                                            {QStringLiteral("tags"), tags}}));
    }
    return 0;
}

QJsonValue OptionalSize(const std::optional<quint32>& size) {
    // A size that was not written becomes JSON null. The key stays in the object, and a stated
    // size of 0 remains distinct from no size at all.
    return size ? QJsonValue(qint64(*size)) : QJsonValue();
}

QString SizeText(const std::optional<quint32>& size) {
    // The optional is tested, not the number, so a stated 0 is printed as 0.
    return size ? QString::number(*size) : QStringLiteral("four spaces (not written)");
}

int WavInfo(ToolArgs& args) {
    const bool json = args.TakeFlag(QStringLiteral("--json"));
    const QString path = args.Positional(1).first();
    // The info and format below are references into this reader, so it has to live until the last
    // line is printed.
    const TWaveReader reader(path);
    const TWaveInfo& info = reader.Info();
    const TWaveFormat& f = info.Format;
    if (json) {
        // "statedDataSize" is what the header claims and may be null, while "dataSize" is the
        // amount to play. The two can differ, and "sizesAgree" carries the reader's verdict.
        PrintJson(QJsonDocument(
            QJsonObject{{QStringLiteral("file"), path},
                        {QStringLiteral("format"), FormatJson(f)},
                        {QStringLiteral("fileSize"), info.FileSize},
                        {QStringLiteral("formatChunkSize"), qint64(info.FormatChunkSize)},
                        {QStringLiteral("dataOffset"), info.DataOffset},
                        {QStringLiteral("riffSize"), OptionalSize(info.RiffSize)},
                        {QStringLiteral("statedDataSize"), OptionalSize(info.DeclaredDataSize)},
                        {QStringLiteral("dataSize"), info.DataSize},
                        {QStringLiteral("frames"), info.Frames},
                        {QStringLiteral("durationMs"), info.DurationMs},
                        {QStringLiteral("sizesAgree"), info.SizesAgree}}));
        return 0;
    }
    PrintLine(QStringLiteral("File:        %1").arg(path));
    // The tag is given by name and by number. For a tag the codec layer does not know, TagName
    // falls back to the number, so it then appears twice.
    PrintLine(
        QStringLiteral("Format:      %1 (%2), %3")
            .arg(TagName(f.wFormatTag), TagText(f.wFormatTag), TAudioCompressMan::FormatText(f)));
    PrintLine(QStringLiteral("Record:      %1 channel(s), %2 Hz, %3, %4 bits")
                  .arg(f.nChannels)
                  .arg(f.nSamplesPerSec)
                  .arg(FormatDetails(f))
                  .arg(f.wBitsPerSample));
    PrintLine(QStringLiteral("Header:      %1 bytes (\"fmt \" chunk of %2)")
                  .arg(info.DataOffset)
                  .arg(info.FormatChunkSize));
    PrintLine(QStringLiteral("File size:   %1").arg(info.FileSize));
    PrintLine(QStringLiteral("RIFF size:   %1").arg(SizeText(info.RiffSize)));
    // Stated and playable sizes share a line so that a difference between them stands out.
    PrintLine(QStringLiteral("Data size:   %1 stated, %2 to play")
                  .arg(SizeText(info.DeclaredDataSize))
                  .arg(info.DataSize));
    PrintLine(
        QStringLiteral("Duration:    %1 ms (%2 frames)").arg(info.DurationMs).arg(info.Frames));
    PrintLine(QStringLiteral("Sizes agree: %1")
                  .arg(info.SizesAgree ? QStringLiteral("yes") : QStringLiteral("no")));
    return 0;
}

// Registration happens in the constructor, before main runs; Formats is reached through the
// command list.
const RegisterToolCommand formatsCommand({QStringLiteral("formats"), QStringLiteral("[--json]"),
                                          QStringLiteral("the format tags and their mono formats"),
                                          Formats});
// The command's name is two words, so both have to be given to select it.
const RegisterToolCommand wavInfoCommand(
    {QStringLiteral("wav info"), QStringLiteral("FILE [--json]"),
     QStringLiteral("a WAV file's format, sizes and duration, and whether its header sizes agree "
                    "with the file"),
     WavInfo});

}  // namespace
