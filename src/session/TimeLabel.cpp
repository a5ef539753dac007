/*
 * Builds the two journal entries that mark the ends of a recording; both go through one helper and
 * differ only in the Action text, which IsStartLabel and IsEndLabel compare, so a marker is
 * recognised by that text alone.
 */
#include "session/TimeLabel.h"

const QString TTimeLabel::StartMarkerText = QStringLiteral("<<<початок звукозапису>>>");
const QString TTimeLabel::EndMarkerText = QStringLiteral("<<<кінець звукозапису>>>");

namespace {
TTimeLabel MakeMarker(const QString& action, const QString& file, qint32 offset, TDateTime time) {
    TTimeLabel label;
    label.SetTime(time);
    label.Action = action;
    label.PhonogramFile = file;
    label.Offset = offset;
    return label;
}
}  // namespace

TTimeLabel TTimeLabel::CreateStartLabel(const QString& file, qint32 offset, TDateTime time) {
    return MakeMarker(StartMarkerText, file, offset, time);
}

TTimeLabel TTimeLabel::CreateEndLabel(const QString& file, qint32 offset, TDateTime time) {
    return MakeMarker(EndMarkerText, file, offset, time);
}
