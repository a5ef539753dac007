/*
 * Turns the count of sound bytes written into durations, offsets and date-times, so the clock is
 * read only through the start given to Begin.
 */
#include "audio/wave/SegmentClock.h"

#include <algorithm>

#include "audio/codecs/AudioCodec.h"

void TSegmentClock::Begin(const TWaveFormat& format, TDateTime start) {
    FFormat = format;
    FStart = start;
    FDataBytes = 0;
}

// End depends on FDataBytes, so the new start is taken before the count is cleared.
void TSegmentClock::Next() {
    FStart = End();
    FDataBytes = 0;
}

qint32 TSegmentClock::DurationMs() const {
    return static_cast<qint32>(audiocodec::DurationMs(FFormat, FDataBytes));
}

qint32 TSegmentClock::OffsetMs(qint64 framesAhead) const {
    return DurationMs() +
           static_cast<qint32>(audiocodec::FramesToMs(FFormat, std::max<qint64>(framesAhead, 0)));
}

TDateTime TSegmentClock::TimeAt(qint32 offsetMs) const {
    return FStart + datetime::FromMs(offsetMs);
}
