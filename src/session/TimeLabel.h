#pragma once

#include <QString>
#include <QtGlobal>

#include "core/DateTime.h"

// One journal entry: a time of day, an action, a participant, a note and its place in the sound.
class TTimeLabel {
public:
    static const QString StartMarkerText;  // "<<<початок звукозапису>>>"
    static const QString EndMarkerText;    // "<<<кінець звукозапису>>>"

    static TTimeLabel CreateStartLabel(const QString& file, qint32 offset, TDateTime time);
    static TTimeLabel CreateEndLabel(const QString& file, qint32 offset, TDateTime time);

    TDateTime Time() const { return FTime; }
    // Keeps only the time of day of whatever value it is given.
    void SetTime(TDateTime value) { FTime = datetime::TimeOf(value); }

    bool IsStartLabel() const { return Action == StartMarkerText; }
    bool IsEndLabel() const { return Action == EndMarkerText; }
    bool IsRecordingLabel() const { return IsStartLabel() || IsEndLabel(); }

    QString Action;
    QString Actor;    // "role: name" when taken from the participants list
    QString Comment;  // the note; at most 255 characters are stored
    qint32 Offset = 0;      // ms from the start of PhonogramFile
    QString PhonogramFile;  // file name without folder; empty when no phonogram is known

private:
    TDateTime FTime = 0.0;
};
