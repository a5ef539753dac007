#pragma once

#include <QtGlobal>

#include "audio/codecs/WaveFormat.h"
#include "core/DateTime.h"

// Where a recording's sound is, counted in the sample frames written to its segments and never
// by the clock: a segment lasts exactly the sound its file holds, the next one begins at the
// moment it ends, and a place within the sound being written lies as far into the segment as
// the frames written before it. So a phonogram's duration, its end time and the offsets of the
// entries made in it all agree with the sound on disk, however the capture's pace differs from
// the clock.
class TSegmentClock {
public:
    // A recording's first segment, empty, beginning at `start` (a date-time).
    void Begin(const TWaveFormat& format, TDateTime start);
    // The next segment, empty, beginning where this one ends.
    void Next();
    // `bytes` more sound bytes written to the segment.
    void Add(qint64 bytes) { FDataBytes += bytes; }

    // The sound bytes written to the segment.
    qint64 DataBytes() const { return FDataBytes; }
    // Milliseconds of the segment's sound.
    qint32 DurationMs() const;
    // Milliseconds into the segment of the sound `framesAhead` frames after what is written
    // (captured sound not yet handed on to be written).
    qint32 OffsetMs(qint64 framesAhead) const;
    // The date-time at which the segment begins and the one at `offsetMs` into it; its end
    // is TimeAt(DurationMs()).
    TDateTime Start() const { return FStart; }
    TDateTime TimeAt(qint32 offsetMs) const;
    TDateTime End() const { return TimeAt(DurationMs()); }

private:
    TWaveFormat FFormat;
    TDateTime FStart = 0.0;
    qint64 FDataBytes = 0;
};
