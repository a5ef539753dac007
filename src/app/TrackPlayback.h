#pragma once

#include <QtGlobal>

class TMeeting;
class TSimplePlayer;

// Playing a session's phonograms as one track: positions are milliseconds from the start of the
// first phonogram, and the player holds one phonogram file at a time.
namespace trackplayback {

// Plays from track position `position`: the phonogram holding it from the offset in it, opened
// from the session folder unless the player holds it already. A missing file gives the warning
// "Фонограма відсутня" and -1; a player that fails raises its reason.
int PlayAt(TSimplePlayer& player, const TMeeting& meeting, qint32 position);

// Where the player is on the track: its position in its file plus the durations of the
// phonograms before that file (all of them when the file is none of the session's). A file that
// holds more sound than its phonogram's recorded duration counts no further than that duration,
// so that the position stays on the track.
qint32 TrackPosition(TSimplePlayer& player, const TMeeting& meeting);

// Less sound than this after a position leaves nothing to listen to: the time picker shows whole
// seconds, and the follow-up timer leaves it up to half a second before the end.
inline constexpr qint32 kEndOfTrackMs = 1000;

// Where playback asked for at `position` starts: there, unless the track ends less than
// kEndOfTrackMs after it (playing from the end would play nothing); then from the last journal
// entry before that, or from the start of the track.
qint32 StartPosition(const TMeeting& meeting, qint32 position);

// True when q lies from p to 900 ms after it: the tick of the follow-up timer that selects the
// journal entry at q.
bool IsNearPosition(qint32 p, qint32 q);

// Continuous playback: a player stopped at the end of a phonogram goes on with the next one
// from its start. Nothing after the last one, or for a file that is none of the session's.
void FollowSegments(TSimplePlayer& player, const TMeeting& meeting);

}  // namespace trackplayback
