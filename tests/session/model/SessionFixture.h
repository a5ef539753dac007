/*
 * Builds sample sessions and labels for the session tests. Times come from At as clock times, and
 * labels reach the meeting through Add, which hands over ownership.
 */
#pragma once

#include <memory>

#include "core/DateTime.h"
#include "session/Meeting.h"

namespace fixture {

// The long long factor keeps the arithmetic in 64 bits. At(10, 1, 0) gives (10 * 60 + 1) * 60 *
// 1000 = 36,060,000 ms.
inline TDateTime At(int h, int m, int s, int ms = 0) {
    return datetime::FromMs(((h * 60LL + m) * 60 + s) * 1000 + ms);
}

inline void Add(TMeeting& meeting, TTimeLabel label) {
    meeting.AddLabel(std::make_unique<TTimeLabel>(std::move(label)));
}

inline TTimeLabel Note(TDateTime time, const QString& file, qint32 offset) {
    TTimeLabel label;
    label.SetTime(time);
    label.Action = QStringLiteral("Допит свідка");
    label.PhonogramFile = file;
    label.Offset = offset;
    return label;
}

// Two recordings with a pause: A (60 s, ends 10:01:00) and B (30 s, ends 10:05:30), each between
// its start and end marker.
inline void TwoRecordings(TMeeting& meeting) {
    // Durations are in milliseconds and the time is the end, so A starts at 10:01:00 minus 60,000
    // ms, which is 10:00:00.
    meeting.AddPhonogram({QStringLiteral("A.wav"), 60'000, At(10, 1, 0)});
    meeting.AddPhonogram({QStringLiteral("B.wav"), 30'000, At(10, 5, 30)});
    // Labels are added in time order, and each end marker's offset equals its recording's
    // duration.
    Add(meeting, TTimeLabel::CreateStartLabel(QStringLiteral("A.wav"), 0, At(10, 0, 0)));
    Add(meeting, TTimeLabel::CreateEndLabel(QStringLiteral("A.wav"), 60'000, At(10, 1, 0)));
    Add(meeting, TTimeLabel::CreateStartLabel(QStringLiteral("B.wav"), 0, At(10, 5, 0)));
    Add(meeting, TTimeLabel::CreateEndLabel(QStringLiteral("B.wav"), 30'000, At(10, 5, 30)));
}

}  // namespace fixture
