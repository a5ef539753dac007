#include "session/RecordingRecovery.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <map>
#include <optional>

#include "audio/codecs/AudioCodec.h"
#include "audio/wave/WaveReader.h"
#include "core/Error.h"
#include "session/Meeting.h"

namespace recordingrecovery {

const QString RecoveredNotice = QStringLiteral(
    "Звукозапис засідання було аварійно перервано. Перерваний звукозапис відновлено з "
    "фонограм у каталозі засідання.");

namespace {

constexpr qint64 kMsPerDay = 86'400'000;

qint64 TimeOfDayMs(TDateTime time) {
    return datetime::ToMs(datetime::TimeOf(time));
}

qint64 WrapIntoDay(qint64 ms) {
    return ((ms % kMsPerDay) + kMsPerDay) % kMsPerDay;
}

// The index of the start marker of the interrupted last recording, or none.
std::optional<int> InterruptedStart(const TMeeting& meeting) {
    for (int i = meeting.LabelCount() - 1; i >= 0; --i) {
        const TTimeLabel& label = meeting.Labels(i);
        if (label.IsRecordingLabel()) {
            return label.IsStartLabel() ? std::optional(i) : std::nullopt;
        }
    }
    return std::nullopt;
}

// The length of a segment's sound. A header whose sizes disagree with the file was not
// rewritten after the last block (or the file lost blocks the header counts): what the file
// really holds after the header is the sound.
std::optional<qint32> SegmentDurationMs(const QString& path) {
    try {
        const TWaveInfo info = TWaveReader(path).Info();
        if (info.SizesAgree) {
            return static_cast<qint32>(info.DurationMs);
        }
        const qint64 bytes = std::max<qint64>(0, info.FileSize - info.DataOffset);
        const qint64 frames = audiocodec::FramesInBytes(info.Format, bytes);
        if (frames > 0 && info.Format.nSamplesPerSec > 0) {
            return static_cast<qint32>(frames * 1000 / info.Format.nSamplesPerSec);
        }
        if (info.Format.nAvgBytesPerSec > 0) {
            return static_cast<qint32>(bytes * 1000 / info.Format.nAvgBytesPerSec);
        }
        return 0;
    } catch (const EError&) {
        // Not a segment that can be played: it gets no record.
        return std::nullopt;
    }
}

// The unlisted segments of the recording that starts at journal entry `start`, each with the
// time of day (ms) at which the journal places its start, when an entry lies in it.
std::map<QString, std::optional<qint64>> UnlistedSegments(const TMeeting& meeting, int start,
                                                          const QString& segmentFolder) {
    QSet<QString> listed;
    for (int i = 0; i < meeting.PhonogramCount(); ++i) {
        listed.insert(meeting.Phonograms(i).FileName);
    }
    std::map<QString, std::optional<qint64>> segments;
    for (int i = start; i < meeting.LabelCount(); ++i) {
        const TTimeLabel& label = meeting.Labels(i);
        if (!label.PhonogramFile.isEmpty() && !listed.contains(label.PhonogramFile) &&
            !segments.contains(label.PhonogramFile)) {
            segments[label.PhonogramFile] = WrapIntoDay(TimeOfDayMs(label.Time()) - label.Offset);
        }
    }
    // Segments are named after the moment they began, so names order them in time. Older files
    // (a replaced session of the same name leaves its folder behind) stay out.
    QString newestKnown = meeting.Labels(start).PhonogramFile;
    if (meeting.PhonogramCount() > 0) {
        newestKnown =
            std::max(newestKnown, meeting.Phonograms(meeting.PhonogramCount() - 1).FileName);
    }
    for (const QString& name :
         QDir(segmentFolder).entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name)) {
        if (name > newestKnown && !listed.contains(name) && !segments.contains(name)) {
            segments[name] = std::nullopt;
        }
    }
    return segments;
}

}  // namespace

bool IsInterrupted(const TMeeting& meeting) {
    return InterruptedStart(meeting).has_value();
}

QString SegmentFolderOf(const TMeeting& meeting) {
    const QFileInfo file(meeting.FileName);
    const QString folder = file.absolutePath();
    if (QFileInfo(folder).fileName() == file.completeBaseName() + QStringLiteral(".dir")) {
        return folder + u'/';
    }
    return meeting.FolderPath();
}

bool Recover(TMeeting& meeting, const QString& segmentFolder) {
    const std::optional<int> start = InterruptedStart(meeting);
    if (!start) {
        return false;
    }
    const QDir folder(segmentFolder);
    // Where the phonogram before a segment ends; the first segment of a recording without any
    // record before it starts with the recording.
    qint64 previousEnd = meeting.PhonogramCount() > 0
                             ? TimeOfDayMs(meeting.Phonograms(meeting.PhonogramCount() - 1).EndTime)
                             : TimeOfDayMs(meeting.Labels(*start).Time());
    bool added = false;
    TPhonogram last;
    for (const auto& [name, placedStart] : UnlistedSegments(meeting, *start, segmentFolder)) {
        const std::optional<qint32> duration = SegmentDurationMs(folder.filePath(name));
        if (!duration) {
            continue;
        }
        const qint64 begin = placedStart.value_or(previousEnd);
        last = {name, *duration, datetime::FromMs(WrapIntoDay(begin + *duration))};
        meeting.AddPhonogram(last);
        previousEnd = TimeOfDayMs(last.EndTime);
        added = true;
    }
    if (!added) {
        return false;
    }
    // The end marker closes the journal: an entry made while the sound lagged behind the clock
    // may lie a moment after the sound's end.
    const qint64 lastEntry = TimeOfDayMs(meeting.Labels(meeting.LabelCount() - 1).Time());
    qint64 end = TimeOfDayMs(last.EndTime);
    const qint64 behind = WrapIntoDay(lastEntry - end);
    if (behind > 0 && behind < kMsPerDay / 2) {
        end = lastEntry;
    }
    meeting.AddLabel(std::make_unique<TTimeLabel>(
        TTimeLabel::CreateEndLabel(last.FileName, last.Duration, datetime::FromMs(end))));
    return true;
}

}  // namespace recordingrecovery
