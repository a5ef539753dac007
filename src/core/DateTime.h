#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <optional>

// Date-time values as the session file stores them: days since 30 December 1899 as a double,
// the fraction being the time of day (1 ms = 1/86 400 000).
using TDateTime = double;

namespace datetime {

inline constexpr double MsPerDay = 86'400'000.0;

// The time of day of a value: its fraction, always 0 <= t < 1.
TDateTime TimeOf(TDateTime value);

// A span of days as milliseconds, rounded to the nearest millisecond.
qint64 ToMs(TDateTime days);
TDateTime FromMs(qint64 ms);

TDateTime FromQDateTime(const QDateTime& value);
QDateTime ToQDateTime(TDateTime value);
// The time of day of a value as a QTime, and a QTime as a time of day (as time pickers hold it).
QTime ToQTime(TDateTime value);
TDateTime FromQTime(const QTime& time);
TDateTime Now();

// "HH:MM:SS.zzz" of a time of day, and its reverse ("HH:MM:SS" or "HH:MM:SS.zzz").
QString FormatTimeMs(TDateTime time);
std::optional<TDateTime> ParseTime(const QString& text);

// "yyyy-MM-dd HH:MM:SS.zzz" of a full value.
QString FormatDateTimeMs(TDateTime value);

}  // namespace datetime
