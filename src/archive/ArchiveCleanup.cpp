#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLocale>

#include "archive/ArchiveMarker.h"
#include "archive/CdArchive.h"
#include "archive/CdCopyRules.h"

namespace {

constexpr double kMsecsPerDay = 24.0 * 60 * 60 * 1000;

// How long ago the file was last changed, in days with their fractions.
double AgeInDays(const QFileInfo& file, const QDateTime& now) {
    return static_cast<double>(file.lastModified().msecsTo(now)) / kMsecsPerDay;
}

// The bytes of a file, or of every file in a folder and its sub-folders.
qint64 BytesOf(const QString& path) {
    const QFileInfo info(path);
    if (!info.isDir()) {
        return info.size();
    }
    qint64 bytes = 0;
    QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        bytes += it.nextFileInfo().size();
    }
    return bytes;
}

// "12,4 Мб": megabytes with one decimal, as the user's sessions are counted on the disk.
QString MegabytesText(qint64 bytes) {
    constexpr double kMegabyte = 1024.0 * 1024.0;
    return QLocale(QLocale::Ukrainian).toString(bytes / kMegabyte, 'f', 1) + QStringLiteral(" Мб");
}

}  // namespace

bool TCdArchive::CleanArchive(const QString& folder, int storagePeriodDays,
                              const QString& markerPattern) {
    const QDateTime now = QDateTime::currentDateTime();
    TFileOperation remove(TFileOpKind::Delete);
    int sessions = 0;
    qint64 bytes = 0;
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
                bytes += BytesOf(path);
            }
        }
        ++sessions;
    }
    if (remove.Pairs().empty()) {
        return false;
    }
    // The question names what would go, and Enter keeps it.
    const QString question =
        QStringLiteral(
            "Ви дійсно хочете вилучити засідання записані на компакт-диск які зберігаються "
            "більше %1 днів?\nЗасідань: %2, загальний розмір: %3.")
            .arg(storagePeriodDays)
            .arg(sessions)
            .arg(MegabytesText(bytes));
    if (!FUi.ConfirmDeletion(question)) {
        return false;
    }
    return remove.Execute(FUi.FileProgress());
}
