#pragma once

#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <cmath>
#include <memory>

#include "audio/wave/WaveFile.h"
#include "core/DateTime.h"
#include "session/Meeting.h"
#include "session/model/SessionFixture.h"

namespace apptest {

inline TDateTime ClockTime(int h, int m, int s, int ms = 0) {
    return datetime::FromMs(((h * 60LL + m) * 60 + s) * 1000 + ms);
}

// A phonogram of `ms` milliseconds of a quiet 440 Hz tone, 8 kHz 16-bit mono PCM.
inline void WriteTone(const QString& path, int ms) {
    const TWaveFormat format = TWaveFormat::Pcm(8000, 1, 16);
    TWaveFile file(path, format);
    QByteArray bytes(ms * 8 * 2, Qt::Uninitialized);
    for (int i = 0; i < ms * 8; ++i) {
        const auto sample = static_cast<qint16>(3000 * std::sin(2 * M_PI * 440 * i / 8000.0));
        qToLittleEndian(sample, bytes.data() + 2 * i);
    }
    file.Append(bytes.constData(), bytes.size());
    file.UpdateSizes(bytes.size());
}

// Two recordings of 3 s with a pause, in the session: A from 10:00:00 with a note at 1.5 s, B
// from 10:05:00 with a note at 1 s. Journal rows: 0 start A, 1 note, 2 end A, 3 start B, 4 note,
// 5 end B; track positions 0, 1500, 3000, 3000, 4000, 6000. When `interrupted`, the program died
// while recording B: the session holds neither B's record nor its end marker (and
// WriteTwoRecordings still writes B's file).
inline void AddTwoRecordings(TMeeting& meeting, bool interrupted = false) {
    const auto add = [&meeting](TTimeLabel label) {
        meeting.AddLabel(std::make_unique<TTimeLabel>(std::move(label)));
    };
    meeting.AddPhonogram({QStringLiteral("A.wav"), 3000, ClockTime(10, 0, 3)});
    if (!interrupted) {
        meeting.AddPhonogram({QStringLiteral("B.wav"), 3000, ClockTime(10, 5, 3)});
    }
    add(TTimeLabel::CreateStartLabel(QStringLiteral("A.wav"), 0, ClockTime(10, 0, 0)));
    add(fixture::Note(ClockTime(10, 0, 1, 500), QStringLiteral("A.wav"), 1500));
    add(TTimeLabel::CreateEndLabel(QStringLiteral("A.wav"), 3000, ClockTime(10, 0, 3)));
    add(TTimeLabel::CreateStartLabel(QStringLiteral("B.wav"), 0, ClockTime(10, 5, 0)));
    add(fixture::Note(ClockTime(10, 5, 1), QStringLiteral("B.wav"), 1000));
    if (!interrupted) {
        add(TTimeLabel::CreateEndLabel(QStringLiteral("B.wav"), 3000, ClockTime(10, 5, 3)));
    }
}

// As AddTwoRecordings, and the session file and the phonograms' files written.
inline void WriteTwoRecordings(TMeeting& meeting, bool interrupted = false) {
    AddTwoRecordings(meeting, interrupted);
    meeting.WriteTo(meeting.FileName);
    TWaveFile::CreateSegmentFolder(meeting.FolderPath());
    WriteTone(meeting.FolderPath() + QStringLiteral("A.wav"), 3000);
    WriteTone(meeting.FolderPath() + QStringLiteral("B.wav"), 3000);
}

}  // namespace apptest
