#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "archive/ArchiveMarker.h"
#include "archive/CdArchive.h"
#include "archive/CdCopyRules.h"

namespace {

constexpr double kMsecsPerDay = 24.0 * 60 * 60 * 1000;

// How long ago the file was last changed, in days with their fractions.
double AgeInDays(const QFileInfo& file, const QDateTime& now) {
    return static_cast<double>(file.lastModified().msecsTo(now)) / kMsecsPerDay;
}

}  // namespace

bool TCdArchive::CleanArchive(const QString& folder, int storagePeriodDays,
                              const QString& markerPattern) {
    const QDateTime now = QDateTime::currentDateTime();
    TFileOperation remove(TFileOpKind::Delete);
    const QFileInfoList markers = QDir(folder).entryInfoList(
        {markerPattern}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& marker : markers) {
        // Only a marker with its session is an archived session; a stray marker stays. A
        // session changed after its copy to disc holds what no disc has, and is kept.
        const QString session = cdcopy::ChangeExt(marker.filePath(), QStringLiteral(".tvr"));
        const QFileInfo sessionInfo(session);
        if (!sessionInfo.exists() || AgeInDays(sessionInfo, now) <= storagePeriodDays ||
            !archivemarker::IsArchived(session)) {
            continue;
        }
        QStringList parts = cdcopy::SessionParts(session);
        parts.insert(1, marker.filePath());
        for (const QString& path : parts) {
            if (QFileInfo::exists(path)) {
                remove.Add(path);
            }
        }
    }
    if (remove.Pairs().empty()) {
        return false;
    }
    const QString question =
        QStringLiteral(
            "Ви дійсно хочете вилучити засідання записані на компакт-диск які зберігаються "
            "більше %1 днів?")
            .arg(storagePeriodDays);
    if (!FUi.Confirm(question)) {
        return false;
    }
    return remove.Execute(FUi.FileProgress());
}
