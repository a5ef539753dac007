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
};

// Enabled state of the actions whose rule this window owns; Locked is acLock's checked state.
struct TActionEnabling {
    bool New = false, Open = false, Save = false, SaveCd = false, Preview = false, Print = false,
         Exit = false, ActorList = false, Template = false, Add = false, Delete = false,
         Options = false, Property = false, Lock = false, Volume = false, About = false;
    bool LockChecked = false;
};

TActionEnabling Evaluate(const TMainState& state);

// "Tavrin - " + the case title with the hearing date's "." turned into "-", then "*" when the
// session is modified, " - " and the session file's path. "Tavrin" before any session.
QString Caption(const TMeeting* meeting);

}  // namespace mainrules
