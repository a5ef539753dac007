/*
 * Converts between day counts held as doubles, Qt's date and time types, and text. Milliseconds
 * are the common step: values are rounded to whole milliseconds before a QTime is made, and since
 * rounding can reach a full day, each such conversion handles that case itself.
 */
#include "core/DateTime.h"

#include <QRegularExpression>
#include <cmath>

namespace datetime {
namespace {
const QDate kEpoch(1899, 12, 30);
}

TDateTime TimeOf(TDateTime value) {
    if (!std::isfinite(value)) {
        return 0.0;
    }
    // floor rounds down for negative values too: -0.25 gives 0.75, which is 18:00 on the day
    // before the epoch.
    const double fraction = value - std::floor(value);
    // A tiny negative value leaves 1.0 after the subtraction: that is midnight of the next day.
    return fraction >= 1.0 ? 0.0 : fraction;
}

qint64 ToMs(TDateTime days) {
    return static_cast<qint64>(std::llround(days * MsPerDay));
}

TDateTime FromMs(qint64 ms) {
    return static_cast<double>(ms) / MsPerDay;
}

// Takes the date and clock fields as they stand, with no zone conversion: 1 January 1900 06:00
// gives 2.25.
TDateTime FromQDateTime(const QDateTime& value) {
    const qint64 days = kEpoch.daysTo(value.date());
    return static_cast<double>(days) + FromQTime(value.time());
}

QDateTime ToQDateTime(TDateTime value) {
    const double wholeDays = std::floor(value);
    qint64 ms = ToMs(value - wholeDays);
    qint64 days = static_cast<qint64>(wholeDays);
    // A value just under 3.0 has day 2 but rounds to 86 400 000 ms, which QTime cannot hold; the
    // carry makes it midnight of day 3.
    if (ms >= static_cast<qint64>(MsPerDay)) {
        ms -= static_cast<qint64>(MsPerDay);
        ++days;
    }
    return QDateTime(kEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

QTime ToQTime(TDateTime value) {
    // The time of day alone, without a date in the local time zone (costly to make): a time
    // that rounds up to a whole day is the next midnight.
    const qint64 ms = ToMs(TimeOf(value));
    return QTime::fromMSecsSinceStartOfDay(
        ms >= static_cast<qint64>(MsPerDay) ? 0 : static_cast<int>(ms));
}

TDateTime FromQTime(const QTime& time) {
    return FromMs(time.msecsSinceStartOfDay());
}

TDateTime Now() {
    return FromQDateTime(QDateTime::currentDateTime());
}

QString FormatTimeMs(TDateTime time) {
    qint64 ms = ToMs(TimeOf(time));
    if (ms >= static_cast<qint64>(MsPerDay)) {
        ms = 0;
    }
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)).toString(u"HH:mm:ss.zzz");
}

std::optional<TDateTime> ParseTime(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(\d{1,2}):(\d{2}):(\d{2})(?:\.(\d{1,3}))?$)"));
    const auto match = pattern.match(text.trimmed());
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const int h = match.captured(1).toInt();
    const int m = match.captured(2).toInt();
    const int s = match.captured(3).toInt();
    const QString fraction = match.captured(4);
    // Padded on the right because the digits are a decimal fraction: ".5" is 500 ms and ".05" is
    // 50 ms.
    const int ms = fraction.isEmpty() ? 0 : fraction.leftJustified(3, u'0').toInt();
    if (h > 23 || m > 59 || s > 59) {
        return std::nullopt;
    }
    return FromMs(((h * 60LL + m) * 60 + s) * 1000 + ms);
}

// Goes through ToQDateTime so that a time rounding up to midnight also moves the date.
QString FormatDateTimeMs(TDateTime value) {
    return ToQDateTime(value).toString(u"yyyy-MM-dd HH:mm:ss.zzz");
}

}  // namespace datetime
