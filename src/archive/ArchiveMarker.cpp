#include "archive/ArchiveMarker.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "archive/CdCopyRules.h"
#include "core/Error.h"
#include "platform/files/FileError.h"

namespace archivemarker {

namespace {

// Whether the file or folder, or anything inside the folder, was changed after `since`. The
// folders count too: a segment deleted from the folder changes only the folder.
bool ChangedAfter(const QString& path, const QDateTime& since) {
    const QFileInfo info(path);
    if (!info.exists()) {
        return false;
    }
    if (info.lastModified() > since) {
        return true;
    }
    if (!info.isDir()) {
        return false;
    }
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (it.fileInfo().lastModified() > since) {
            return true;
        }
    }
    return false;
}

}  // namespace

QString MarkerFile(const QString& sessionFile) {
    return cdcopy::ChangeExt(sessionFile, QStringLiteral(".cd"));
}

bool IsArchived(const QString& sessionFile) {
    const QFileInfo marker(MarkerFile(sessionFile));
    if (!marker.isFile()) {
        return false;
    }
    const QDateTime markedAt = marker.lastModified();
    for (const QString& part : cdcopy::SessionParts(sessionFile)) {
        if (ChangedAfter(part, markedAt)) {
            return false;
        }
    }
    return true;
}

void Mark(const QString& sessionFile) {
    QFile marker(MarkerFile(sessionFile));
    // Opening an existing marker truncated renews its time: the file system's clock, the same
    // that stamps the session's files when they change.
    if (!marker.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw EFileError(fileerror::CreateLead, marker);
    }
}

void Unmark(const QString& sessionFile) {
    QFile::remove(MarkerFile(sessionFile));
}

}  // namespace archivemarker
