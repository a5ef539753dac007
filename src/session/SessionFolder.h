#pragma once

#include <QSet>
#include <QString>
#include <memory>
#include <vector>

#include "session/Meeting.h"

// The sessions of a folder as the open dialog and `tavrin-tool session list` show them.
namespace sessionfolder {

// A file of the folder that could not be read, and why (the message names the file).
struct TDamaged {
    QString FileName;
    QString Message;
};

struct TListing {
    std::vector<std::unique_ptr<TMeeting>> Sessions;
    QSet<QString> Unsaved;          // session files of hearings there only as their copy
    std::vector<TDamaged> Damaged;  // in the order they were met

    bool IsUnsaved(const TMeeting& m) const { return Unsaved.contains(m.FileName); }
    // The messages of the damaged files, one a line; empty when every file was read.
    QString DamageReport() const;
};

// Every session file of the folder (normal and read-only files, not hidden ones, in the order the
// file system gives them) and, with `withUnsaved`, every hearing there only as its temporary
// copy (unsavedsessions). A file that cannot be read does not stop the listing: it is kept in
// Damaged and the files after it are read. A folder that does not exist lists nothing.
TListing Load(const QString& folder, bool withUnsaved);

}  // namespace sessionfolder
