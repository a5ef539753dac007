#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class TMeeting;

// Sessions that were never saved: autosave wrote their temporary copy (P/S.dir/S.tvr) while they
// were recorded, but the session file P/S.tvr was never written. After a crash the copy is all
// there is of such a hearing.
namespace unsavedsessions {

// The session files of folder (P/S.tvr, not existing) whose temporary copy exists, in name order.
QStringList SessionFilesOfCopies(const QString& folder);

// The session at sessionFile as it stands before its copy is taken: the copy's header data with
// no participants, phonograms or journal, as a new session of that name would be. Making it
// current offers the copy as for any session. The copy's read errors pass through.
std::unique_ptr<TMeeting> LoadHeader(const QString& sessionFile);

}  // namespace unsavedsessions
