// record / play: capture from the sound server into segment files, and playback of a WAV file,
// as the main window does them, without a window.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <vector>

#include "audio/capture/Recorder.h"
#include "audio/codecs/AudioCompressMan.h"
#include "audio/playback/SimplePlayer.h"
#include "audio/wave/SegmentClock.h"
#include "audio/wave/WaveFile.h"
#include "core/DateTime.h"
#include "platform/files/FileError.h"
#include "session/Phonogram.h"
#include "tool/Command.h"

namespace {

// Only a value given by the user is checked against the minimum. The fallback is returned as it
// is, so a caller can pass one below the minimum to mean "not given", as Play does with -1.
double NumberOption(ToolArgs& args, const QString& name, double fallback, double minimum) {
    const std::optional<QString> text = args.TakeOption(name);
    if (!text) {
        return fallback;
    }
    bool ok = false;
    const double value = text->toDouble(&ok);
    if (!ok || value < minimum) {
        throw EUsage(QStringLiteral("%1 must be a number of at least %2").arg(name).arg(minimum));
    }
    return value;
}

// The recording format as the options dialog picks it: a tag by its name, then the format at
// an index of that tag's mono formats.
TWaveFormat ChooseFormat(const QString& tagName, int index) {
    // The manager lives only for this call; the format is returned by value, so it does not depend
    // on it.
    TAudioCompressMan man;
    for (const auto& tag : man.FormatTags()) {
        if (tag.Name.compare(tagName, Qt::CaseInsensitive) != 0) {
            continue;
        }
        const auto& formats = man.Formats(tag.Tag, 1);
        // The index counts within the mono formats of this tag alone; with three formats 0 to 2
        // are valid. A tag without mono formats refuses every index.
        if (index < 0 || index >= static_cast<int>(formats.size())) {
            throw EUsage(QStringLiteral("%1 has formats 0 to %2 (see tavrin-tool formats)")
                             .arg(tag.Name)
                             .arg(formats.size() - 1));
        }
        return formats[static_cast<std::size_t>(index)]->Format;
    }
    throw EUsage(
        QStringLiteral("no format tag named \"%1\" (see tavrin-tool formats)").arg(tagName));
}

// One recording cut into segments: the first segment opens with the device, every buffer is
// appended and the sizes rewritten at once (so the files on disk are whole at every moment),
// a rollover timer closes one segment and opens the next, and so does a buffer that would take
// a segment past what its header can state (or past `maxSegmentBytes`, when that is lower).
// A segment lasts the sound written to it and ends where the next begins (TSegmentClock).
class TSegmentRecording {
public:
    TSegmentRecording(QString folder, const TWaveFormat& format, double maxMinutes,
                      qint64 maxSegmentBytes)
        : FFolder(std::move(folder)), FFormat(format), FMaxSegmentBytes(maxSegmentBytes) {
        // Minutes become milliseconds: 15 gives 900000. With 0 the interval is 0, which Wire takes
        // as no timed rollover.
        FRollover.setInterval(static_cast<int>(maxMinutes * 60000));
        QObject::connect(&FRollover, &QTimer::timeout, [this] { Guard([this] { Rollover(); }); });
    }

    // Connects the recorder's signals to the recording and must be called before the recorder
    // starts. OnOpen makes the folder and the first segment, OnData fills it, and OnClose finishes
    // the last one and ends the loop. The handlers keep references to this object, the recorder
    // and the loop, so all three must stay alive while signals can arrive.
    void Wire(TRecorder& recorder, QEventLoop& loop) {
        QObject::connect(&recorder, &TRecorder::OnOpen, [this, &recorder] {
            Guard([this] {
                TWaveFile::CreateSegmentFolder(FFolder);
                // The clock must begin before OpenSegment, which already calls its Next().
                FClock.Begin(FFormat, datetime::Now());
                OpenSegment();
                // A QTimer with interval 0 would fire on every pass of the event loop and cut
                // segments without end, so it is not started.
                if (FRollover.interval() > 0) {
                    FRollover.start();
                }
            });
            // Guard only notes the error; stopping the recorder is done here, after the step has
            // ended.
            if (!FError.isEmpty()) {
                recorder.Stop();
            }
        });
        QObject::connect(&recorder, &TRecorder::OnData, [this, &recorder](const QByteArray& data) {
            Guard([this, &data] {
                // There is no writer when opening a segment failed; buffers that still arrive
                // before the recorder stops are dropped.
                if (FWriter) {
                    // A buffer is not split: with a limit of 1000 bytes and 900 written, a buffer
                    // of 200 goes whole into the next segment. If opening that one fails, the
                    // exception skips the lines below.
                    if (!FWriter->Fits(FClock.DataBytes(), data.size())) {
                        Rollover();
                    }
                    FWriter->Append(data.constData(), data.size());
                    // The clock does not count this buffer yet, so its size is added here. Calling
                    // FClock.Add first would count it twice, and adding it last also keeps the
                    // clock unchanged when the write throws.
                    FWriter->UpdateSizes(FClock.DataBytes() + data.size());
                    FClock.Add(data.size());
                }
            });
            if (!FError.isEmpty()) {
                recorder.Stop();
            }
        });
        QObject::connect(&recorder, &TRecorder::OnError,
                         [this](const QString& message) { FError = message; });
        QObject::connect(&recorder, &TRecorder::OnClose, [this, &loop] {
            // The timer is stopped first so that no rollover opens another segment after the last
            // one is closed.
            FRollover.stop();
            Guard([this] { CloseSegment(); });
            // Reached also when closing failed with an EError, as Guard holds it back; without
            // quit() Record would wait in loop.exec() forever.
            loop.quit();
        });
    }

    const std::vector<TPhonogram>& Phonograms() const { return FPhonograms; }
    const QString& Error() const { return FError; }

private:
    // The event handlers must not throw through Qt's event loop: an error ends the recording.
    template <typename Step>
    void Guard(Step step) {
        try {
            step();
        } catch (const EError& e) {
            // A message already held is kept, so a failure that merely follows from an earlier one
            // does not hide its cause.
            if (FError.isEmpty()) {
                FError = e.Message();
            }
        }
    }

    void OpenSegment() {
        FName = TWaveFile::FreeSegmentFileName(FFolder, 1, datetime::Now());
        FWriter =
            std::make_unique<TWaveFile>(QDir(FFolder).filePath(FName), FFormat, FMaxSegmentBytes);
        // The clock moves to the new segment only once its file has been made; a constructor that
        // throws leaves FWriter empty and the clock where it was.
        FClock.Next();
    }

    void CloseSegment() {
        // OnClose also comes here when no segment is open, for example after OpenSegment failed;
        // nothing is listed then.
        if (!FWriter) {
            return;
        }
        // The file is closed before it is listed. The name is stored without its folder, and
        // duration and end time are those of the segment the clock is still on.
        FWriter.reset();
        FPhonograms.push_back({FName, FClock.DurationMs(), datetime::TimeOf(FClock.End())});
    }

    void Rollover() {
        // Closing must come first: OpenSegment replaces FName and moves the clock on, and the old
        // segment would then be listed with the new one's name and times.
        CloseSegment();
        OpenSegment();
    }

    QString FFolder;
    TWaveFormat FFormat;
    qint64 FMaxSegmentBytes;
    QTimer FRollover;
    std::unique_ptr<TWaveFile> FWriter;
    QString FName;
    TSegmentClock FClock;
    std::vector<TPhonogram> FPhonograms;
    QString FError;
};

int Record(ToolArgs& args) {
    const bool json = args.TakeFlag(QStringLiteral("--json"));
    const std::optional<QString> seconds = args.TakeOption(QStringLiteral("--seconds"));
    const std::optional<QString> out = args.TakeOption(QStringLiteral("--out"));
    if (!seconds || !out) {
        throw EUsage(QStringLiteral("--seconds and --out are needed"));
    }
    bool ok = false;
    const double duration = seconds->toDouble(&ok);
    if (!ok || duration <= 0) {
        throw EUsage(QStringLiteral("--seconds must be a positive number"));
    }
    // Numbers are read as doubles and cut to whole ones, so 1.9 selects device 1.
    const int device = static_cast<int>(NumberOption(args, QStringLiteral("--device"), 0, 0));
    const QString tag =
        args.TakeOption(QStringLiteral("--tag")).value_or(QStringLiteral("IMA ADPCM"));
    const int index = static_cast<int>(NumberOption(args, QStringLiteral("--format"), 1, 0));
    const double maxMinutes = NumberOption(args, QStringLiteral("--max-minutes"), 15, 0);
    // Any limit above 4 GiB is the header's own: the writer never goes beyond that.
    const auto maxSegmentBytes = static_cast<qint64>(std::min(
        NumberOption(args, QStringLiteral("--max-segment-bytes"), TWaveFile::NoDataLimit, 1),
        double(qint64{1} << 40)));
    args.Positional(0);

    const TWaveFormat format = ChooseFormat(tag, index);
    TRecorder recorder;
    // The recorder is given a pointer; format is declared before it and therefore outlives it.
    recorder.SetFormat(&format);
    recorder.SetDeviceId(device);
    QEventLoop loop;
    TSegmentRecording recording(*out, format, maxMinutes, maxSegmentBytes);
    recording.Wire(recorder, loop);
    // The time runs from here, not from the opening of the device, so a slow opening shortens the
    // recording; 2.5 seconds gives 2500 ms. Stop only asks for the end, and the loop below is left
    // when OnClose arrives.
    QTimer::singleShot(static_cast<int>(duration * 1000), &recorder,
                       [&recorder] { recorder.Stop(); });
    recorder.Start();
    loop.exec();

    QJsonArray list;
    for (const TPhonogram& phonogram : recording.Phonograms()) {
        if (json) {
            list.append(QJsonObject{
                {QStringLiteral("FileName"), phonogram.FileName},
                {QStringLiteral("Duration"), phonogram.Duration},
                {QStringLiteral("EndTime"), datetime::FormatTimeMs(phonogram.EndTime)}});
        } else {
            PrintLine(QStringLiteral("%1  %2 ms  ended %3")
                          .arg(phonogram.FileName)
                          .arg(phonogram.Duration)
                          .arg(datetime::FormatTimeMs(phonogram.EndTime)));
        }
    }
    if (json) {
        PrintJson(QJsonDocument(list));
    }
    // The error is thrown after the list is printed, so segments finished before a failure are
    // still reported.
    if (!recording.Error().isEmpty()) {
        throw EError(recording.Error());
    }
    return 0;
}

int Play(ToolArgs& args) {
    const double from = NumberOption(args, QStringLiteral("--from"), 0, 0);
    // -1 stands for no time limit; a user cannot enter it, as given values must be at least 0.
    const double seconds = NumberOption(args, QStringLiteral("--seconds"), -1, 0);
    const QString file = args.Positional(1).first();
    if (!QFileInfo(file).isFile()) {
        throw EFileError(fileerror::OpenLead, file, QFileInfo(file).isDir() ? EISDIR : ENOENT);
    }
    TSimplePlayer player;
    player.SetFileName(QFileInfo(file).absoluteFilePath());
    // PlayFrom is tried only when Open returned 0; either failure is reported with the player's
    // own text.
    if (player.Open() != 0 || player.PlayFrom(static_cast<int>(from)) != 0) {
        throw EError(player.LastErrorText());
    }
    QElapsedTimer timer;
    timer.start();
    // Polls every 20 ms until the sound ends or the time is up, so playing can run slightly past
    // the limit; 1.5 seconds is compared as 1500 ms, and 0 stops at once.
    while (player.Playing() && (seconds < 0 || timer.elapsed() < seconds * 1000)) {
        QThread::msleep(20);
    }
    // Read before Stop, so that it is the position playback had reached.
    const int position = player.PositionInMS();
    player.Stop();
    PrintLine(QStringLiteral("%1: played from %2 to %3 ms of %4 ms")
                  .arg(file)
                  .arg(static_cast<qint64>(from))
                  .arg(position)
                  .arg(player.DurationInMS()));
    return 0;
}

// Defaults such as 15 minutes and format 1 are set in Record, not here; a new option has to be
// added in both places.
const RegisterToolCommand recordCommand(
    {QStringLiteral("record"),
     QStringLiteral("--seconds S [--device N] [--tag NAME] [--format I] [--max-minutes M] "
                    "[--max-segment-bytes B] --out DIR [--json]"),
     QStringLiteral("records from capture device N into segments in DIR, a new one every M "
                    "minutes and before one would hold more than B sound bytes (or what a WAV "
                    "header can state), and prints the phonogram list"),
     Record});
const RegisterToolCommand playCommand(
    {QStringLiteral("play"), QStringLiteral("FILE [--from MS] [--seconds S]"),
     QStringLiteral("plays a WAV file on the sound server from MS for S seconds (or to its end)"),
     Play});

}  // namespace
