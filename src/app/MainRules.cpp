/*
 * Computes, from values passed in and with nothing kept between calls, which of the window's
 * actions are enabled and what its caption says, so both must be asked for again after a change.
 */
#include "app/MainRules.h"

#include "core/SystemFormats.h"
#include "session/Meeting.h"
#include "session/Util.h"

namespace mainrules {

TActionEnabling Evaluate(const TMainState& s) {
    TActionEnabling e;
    const bool writable = s.Full && !s.ReadOnly;
    e.New = s.Full;
    e.Open = true;
    e.Save = writable && s.Modified;
    e.SaveCd = writable;
    e.Preview = true;
    e.Print = true;
    e.Exit = true;
    e.ActorList = writable;
    e.Template = s.Full;
    e.Add = writable;
    e.Delete = writable && s.RowSelected && !s.RowIsMarker;
    // Confirming the options replaces the capture format, which a running recording still uses for
    // its level and its next phonogram.
    e.Options = s.Full && !s.Recording;
    e.Property = writable;
    e.Lock = writable && !s.Recording;
    e.Volume = true;
    e.About = true;
    // A running recording can always be stopped, also once midnight has made its session's
    // date yesterday's.
    e.Record = s.Full && (s.Recording || (!s.ReadOnly && s.CanCapture && !s.Playing && s.Today &&
                                          s.InArchive && !s.Locked));
    e.Go = !s.JournalEmpty && !s.Recording && s.PlaybackTimeSound;
    // Unlike Go, this ignores the time picker: going back starts from the track slider's position.
    e.Back = !s.JournalEmpty && !s.Recording;
    e.LockChecked = s.Locked;
    return e;
}

QString Caption(const TMeeting* meeting, bool readOnly) {
    const QString program = QStringLiteral("Tavrin");
    if (!meeting) {
        return program;
    }
    const QString date = systemformats::FormatShortDate(meeting->HearingDate).replace(u'.', u'-');
    // Both values go in with one arg call, so a case number that itself contains %2 is not taken
    // for the date's place.
    const QString title = TUtil::CaseTitle().arg(meeting->CaseNumber, date);
    const QString rest = QStringLiteral("%1 - %2").arg(
        meeting->Modified() ? QStringLiteral("*") : QString(), meeting->FileName);
    return program + QStringLiteral(" - ") + title + rest +
           (readOnly ? QStringLiteral(" (лише для читання)") : QString());
}

}  // namespace mainrules
