/*
 * Finds temporary copies that have no session file beside their folder and reads the header of
 * such a copy, with session paths, not copy paths, passing between the two functions.
 */
#include "session/UnsavedSessions.h"

#include <QDir>
#include <QFileInfo>

#include "session/Meeting.h"
#include "session/Util.h"

namespace unsavedsessions {

QStringList SessionFilesOfCopies(const QString& folder) {
    const QDir dir(folder);
    QStringList sessionFiles;
    for (const QString& sessionFolder :
         dir.entryList({QStringLiteral("*.dir")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        // Dropping the four characters of ".dir" gives the base name: "A.dir" yields "A.tvr",
        // which is looked for both beside the folder and inside it.
        const QString name = sessionFolder.chopped(4) + QStringLiteral(".tvr");
        const QString sessionFile = dir.filePath(name);
        if (!QFileInfo::exists(sessionFile) &&
            QFileInfo(dir.filePath(sessionFolder + u'/' + name)).isFile()) {
            sessionFiles << sessionFile;
        }
    }
    return sessionFiles;
}

std::unique_ptr<TMeeting> LoadHeader(const QString& sessionFile) {
    // This empty session only lends its TempFileName, so that the copy's path is worked out by the
    // same rule that autosave uses.
    TMeeting named;
    named.FileName = sessionFile;
    const std::unique_ptr<TMeeting> copy = TUtil::LoadSession(named.TempFileName());
    auto header = std::make_unique<TMeeting>();
    header->FileName = sessionFile;
    header->CaseNumber = copy->CaseNumber;
    header->HearingDate = copy->HearingDate;
    header->CaseDescription = copy->CaseDescription;
    header->ArchiveSerial = copy->ArchiveSerial;
    header->CourtTrialTypeId = copy->CourtTrialTypeId;
    header->RoomNumber = copy->RoomNumber;
    return header;
}

}  // namespace unsavedsessions
