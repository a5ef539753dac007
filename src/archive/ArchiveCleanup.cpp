#include <QDateTime>
#include <QDir>
#include <QFileInfo>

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
        // Only a marker with its session is an archived session; a stray marker stays.
        const QString session = cdcopy::ChangeExt(marker.filePath(), QStringLiteral(".tvr"));
        const QFileInfo sessionInfo(session);
        if (!sessionInfo.exists() || AgeInDays(sessionInfo, now) <= storagePeriodDays) {
            continue;
        }
        for (const QString& path :
             {session, marker.filePath(), cdcopy::ChangeExt(session, QStringLiteral(".rtf")),
              cdcopy::ChangeExt(session, QStringLiteral(".dir"))}) {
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
