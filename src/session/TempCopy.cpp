// The session folder and the temporary copy: autosave writes the session into its own folder
// (P/S.dir/S.tvr), and a copy newer than the session file is offered when the session opens.

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <optional>

#include "platform/files/AtomicFile.h"
#include "session/Meeting.h"
#include "session/SessionFile.h"

namespace {

// The file path with its extension (the part after the last "." of the name) replaced; a name
// without one gets the extension added.
QString ChangeFileExt(const QString& path, const QString& extension) {
    const qsizetype nameStart = path.lastIndexOf(u'/') + 1;
    const qsizetype dot = path.lastIndexOf(u'.');
    return (dot >= nameStart ? path.left(dot) : path) + extension;
}

// Modification times in the 2-second steps of the file systems that archives pass through, so
// that a copy written in the same step as the session file does not count as newer.
qint64 TimeStep(const QFileInfo& file) {
    return file.lastModified().toMSecsSinceEpoch() / 2000;
}

}  // namespace

QString TMeeting::FolderPath() const {
    return FolderOf(FileName);
}

QString TMeeting::FolderOf(const QString& sessionFile) {
    return ChangeFileExt(sessionFile, QStringLiteral(".dir")) + u'/';
}

QString TMeeting::TempFileName() const {
    return FolderPath() + QFileInfo(FileName).fileName();
}

void TMeeting::SaveTemp() const {
    // A session that was never recorded has no folder, and so no copy.
    if (!QFileInfo(FolderPath()).isDir()) {
        return;
    }
    // The copy is written after the session file, yet one written in the file's own 2-second
    // step (an entry just after a save) would pass for an older copy and be ignored: it is dated
    // into the next step at least.
    std::optional<QDateTime> dated;
    const QFileInfo session(FileName);
    if (session.exists()) {
        const qint64 nextStep = (TimeStep(session) + 1) * 2000;
        dated =
            QDateTime::fromMSecsSinceEpoch(std::max(QDateTime::currentMSecsSinceEpoch(), nextStep));
    }
    atomicfile::Write(TempFileName(), sessionfile::Serialize(*this), dated);
}

std::unique_ptr<TMeeting> TMeeting::LoadNewerTemp() const {
    const QFileInfo copy(TempFileName());
    const QFileInfo session(FileName);
    if (!copy.isFile() || (session.exists() && TimeStep(copy) <= TimeStep(session))) {
        return nullptr;
    }
    auto meeting = std::make_unique<TMeeting>();
    meeting->FileName = copy.filePath();
    meeting->Load();
    return meeting;
}

void TMeeting::DeleteTemp() const {
    QFile::remove(TempFileName());
}
