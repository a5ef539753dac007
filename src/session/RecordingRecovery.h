#pragma once

#include <QString>

class TMeeting;

// A recording cut off by a crash of the program or a power cut. A recording's phonogram records
// are added at each rollover and at the stop, so a session saved or autosaved while recording
// holds the start marker and the entries, but neither the record of the segment being written
// nor the end marker: its sound is on disk, yet none of the recording's last entries could be
// played. The recovery completes such a recording in memory from the session's segment folder;
// it writes nothing, so that the reader edition can show a session on a disc the same way.
namespace recordingrecovery {

// The notice that tells the user a recording was recovered.
extern const QString RecoveredNotice;

// True when the last recording marker of the journal is a start marker.
bool IsInterrupted(const TMeeting& meeting);

// The folder of a session's segments: the folder a temporary copy (P/S.dir/S.tvr) lies in, else
// the session's own FolderPath.
QString SegmentFolderOf(const TMeeting& meeting);

// Completes an interrupted last recording. Its segments that no phonogram record lists get one,
// in the order of their names (which is the order they were recorded in): those the journal
// names, and those in segmentFolder newer than both the recording's first segment and the last
// phonogram record. Each record's duration is read from the segment's header, or from its
// actual data length when the crash came before the header's sizes were rewritten; its start
// is where the journal places it (an entry's time less its offset), else the end of the
// phonogram before it. The recording then gets its end marker at the end of the last segment.
// True when the session was changed; a session that is not interrupted, or whose segments are
// all missing, stays as it is.
bool Recover(TMeeting& meeting, const QString& segmentFolder);

}  // namespace recordingrecovery
