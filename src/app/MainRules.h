#pragma once

#include <QString>

class TMeeting;

// The main window's rules that need no window: its caption and when each action is enabled.
namespace mainrules {

// What the enabling rules look at.
struct TMainState {
    bool Full = true;          // the full edition
    bool Modified = false;     // the current session has unsaved changes
    bool Recording = false;    // the recorder reports that it records
    bool Locked = false;       // the current session's phonogram write protection
    bool RowSelected = false;  // a journal row is selected
    bool RowIsMarker = false;  // the selected row is a start or end of recording
    // The recording and playback controls.
    bool CanCapture = false;         // a capture device and a format with channels are chosen
    bool Playing = false;            // the player plays
    bool Today = false;              // the session's hearing date is today
    bool InArchive = false;          // the session file lies in the main archive folder
    bool JournalEmpty = true;        // the session's journal has no entry
    bool PlaybackTimeSound = false;  // the playback time picker's time has sound
    // The current session is held by another program and is open here for reading only: it is
    // not recorded, saved, archived or edited here.
    bool ReadOnly = false;
};

// Enabled state of the actions whose rule this window owns; Locked is acLock's checked state.
struct TActionEnabling {
    bool New = false, Open = false, Save = false, SaveCd = false, Preview = false, Print = false,
         Exit = false, ActorList = false, Template = false, Add = false, Delete = false,
         Options = false, Property = false, Lock = false, Volume = false, About = false,
         Record = false, Go = false, Back = false;
    bool LockChecked = false;
};

TActionEnabling Evaluate(const TMainState& state);

// "Tavrin - " + the case title with the hearing date's "." turned into "-", then "*" when the
// session is modified, " - " and the session file's path, and " (лише для читання)" for a
// session open read-only. "Tavrin" before any session.
QString Caption(const TMeeting* meeting, bool readOnly = false);

}  // namespace mainrules
