/*
 * Reads facts out of xorriso's text output without running anything itself. ParseToc gathers
 * status and block counts over the whole report and judges them only at the end;
 * ParseWritingProgress looks at one line at a time.
 */
#include "platform/disc/DiscMedia.h"

#include <QRegularExpression>
#include <algorithm>

namespace discreport {

TDiscMedia ParseToc(const QStringList& lines, std::optional<qint64> pseudoCapacityBlocks) {
    // "Media status : is blank" / "is written , is appendable" / "is written , is closed";
    // "Media blocks : 64 readable , 41417910 writable , 41417974 overall".
    static const QRegularExpression blocks(
        QStringLiteral("^Media blocks\\s*:\\s*(\\d+)\\s+readable\\s*,\\s*(\\d+)\\s+writable"));
    TDiscMedia media;
    bool statusSeen = false;
    bool absent = false;
    qint64 readable = 0;
    for (const QString& line : lines) {
        if (line.startsWith(QStringLiteral("Media status")) ||
            line.startsWith(QStringLiteral("Media current"))) {
            // One "not present" on either kind of line is enough, and later lines do not undo it.
            absent = absent || line.contains(QStringLiteral("not present"));
        }
        if (line.startsWith(QStringLiteral("Media status"))) {
            statusSeen = true;
            media.Writable = line.contains(QStringLiteral("is blank")) ||
                             line.contains(QStringLiteral("is appendable"));
        }
        const auto match = blocks.match(line);
        if (match.hasMatch()) {
            readable = match.captured(1).toLongLong();
            media.FreeBlocks = match.captured(2).toLongLong();
        }
    }
    media.Present = statusSeen && !absent;
    if (!media.Present) {
        // Drops counts already read, so an absent disc reports neither space nor writability.
        return TDiscMedia{};
    }
    if (pseudoCapacityBlocks) {
        // With a capacity of 360000, 64 readable and 41417910 writable blocks, 359936 are free. If
        // more is readable than the capacity, the result is 0 rather than negative.
        media.FreeBlocks =
            std::clamp<qint64>(*pseudoCapacityBlocks - readable, 0, media.FreeBlocks);
    }
    return media;
}

std::optional<double> ParseWritingProgress(const QString& line) {
    // "xorriso : UPDATE : Writing:      20535s   14.0%   fifo   5%  buf  50%"
    static const QRegularExpression writing(
        QStringLiteral("Writing:\\s+\\d+s\\s+(\\d+(?:\\.\\d+)?)%"));
    const auto match = writing.match(line);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    // The example line above gives 14.0; the fifo and buffer percentages do not match.
    return match.captured(1).toDouble();
}

}  // namespace discreport
