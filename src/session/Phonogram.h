#pragma once

#include <QString>
#include <QtGlobal>

#include "core/DateTime.h"

// One recorded WAV segment of a session.
struct TPhonogram {
    QString FileName;      // without folder
    qint32 Duration = 0;   // ms
    TDateTime EndTime = 0.0;  // time of day at which the segment was closed

    // EndTime minus Duration, wrapped into the day when the segment began before midnight.
    TDateTime StartTime() const {
        const TDateTime start = EndTime - datetime::FromMs(Duration);
        return start < 0 ? start + 1.0 : start;
    }
};
