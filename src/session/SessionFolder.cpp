/*
 * Lists a folder by loading its session files and then, on request, the hearings that exist only
 * as temporary copies, with each load passing through one helper that turns an EError into a
 * Damaged entry and lets the loop go on.
 */
#include "session/SessionFolder.h"

#include <QDir>
#include <QStringList>

#include "core/Error.h"
#include "session/UnsavedSessions.h"
#include "session/Util.h"

namespace sessionfolder {

QString TListing::DamageReport() const {
    QStringList messages;
    for (const TDamaged& damaged : Damaged) {
        messages << damaged.Message;
    }
    return messages.join(u'\n');
}

TListing Load(const QString& folder, bool withUnsaved) {
    TListing listing;
    const QDir dir(folder);
    const auto add = [&listing](const QString& fileName, auto load) {
        try {
            listing.Sessions.push_back(load());
            return true;
        } catch (const EError& e) {
            listing.Damaged.push_back({fileName, e.Message()});
            return false;
        }
    };
    for (const QString& name :
         dir.entryList({QStringLiteral("*.tvr")}, QDir::Files, QDir::Unsorted)) {
        const QString path = dir.filePath(name);
        add(path, [&path] { return TUtil::LoadSession(path); });
    }
    if (withUnsaved) {
        for (const QString& sessionFile : unsavedsessions::SessionFilesOfCopies(folder)) {
            if (add(sessionFile,
                    [&sessionFile] { return unsavedsessions::LoadHeader(sessionFile); })) {
                // Only a copy that loaded is marked, so a damaged one appears in Damaged alone.
                // IsUnsaved searches by the session's FileName, which must therefore equal this
                // path.
                listing.Unsaved.insert(sessionFile);
            }
        }
    }
    return listing;
}

}  // namespace sessionfolder
