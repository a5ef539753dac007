#pragma once

#include <QString>

// The ".cd" marker: an empty file beside a session file that says the session was copied to an
// archive disc, so that the archive cleanup may delete it after its storage period. It speaks
// for the session only as long as nothing of the session (its file, its protocol document, its
// segment folder and everything in it) was changed after the marker was written: a session
// recorded again or edited after the copy holds sound and text that no disc has.
namespace archivemarker {

// The marker of a session: the session file with the extension ".cd".
QString MarkerFile(const QString& sessionFile);

// True when the session has its marker and nothing of it is newer than the marker.
bool IsArchived(const QString& sessionFile);

// Writes the marker after a copy to disc (an existing one is renewed). EError when it cannot be
// written.
void Mark(const QString& sessionFile);

// Removes the marker of a session that was changed and saved: what it says no longer holds.
// Nothing happens when there is none.
void Unmark(const QString& sessionFile);

}  // namespace archivemarker
