/*
 * Derives the main window's action states and its caption from the arguments alone, keeping
 * nothing between calls. The caller therefore has to evaluate again whenever an input such as the
 * recorder's state changes.
 */
#include "app/MainRules.h"

#include "core/SystemFormats.h"
#include "session/Meeting.h"
#include "session/Util.h"

namespace mainrules {

TActionEnabling Evaluate(const TMainState& s) {
    TActionEnabling e;
    e.New = s.Full;
    e.Open = true;
    e.Save = s.Full && s.Modified;
    e.SaveCd = s.Full;
    e.Preview = true;
    e.Print = true;
    e.Exit = true;
    e.ActorList = s.Full;
    e.Template = s.Full;
    e.Add = s.Full;
    e.Delete = s.Full && s.RowSelected && !s.RowIsMarker;
    e.Options = s.Full && !s.Recording;
    e.Property = s.Full;
    e.Lock = s.Full && !s.Recording;
    e.Volume = true;
    e.About = true;
    // A running recording can always be stopped, also once midnight has made its session's
    // date yesterday's.
    e.Record = s.Full &&
               (s.Recording || (s.CanCapture && !s.Playing && s.Today && s.InArchive && !s.Locked));
    e.Go = !s.JournalEmpty && !s.Recording && s.PlaybackTimeSound;
    // Unlike Go, this needs no sound at the picker's time: BackCommand counts back from the track
    // slider.
    e.Back = !s.JournalEmpty && !s.Recording;
    e.LockChecked = s.Locked;
    return e;
}

QString Caption(const TMeeting* meeting) {
    const QString program = QStringLiteral("Tavrin");
    if (!meeting) {
        return program;
    }
    const QString date = systemformats::FormatShortDate(meeting->HearingDate).replace(u'.', u'-');
    // Both values go into one arg call, so a case number that itself contains "%2" is not filled
    // in a second time.
    const QString title = TUtil::CaseTitle().arg(meeting->CaseNumber, date);
    const QString rest = QStringLiteral("%1 - %2").arg(
        meeting->Modified() ? QStringLiteral("*") : QString(), meeting->FileName);
    return program + QStringLiteral(" - ") + title + rest;
}

}  // namespace mainrules
