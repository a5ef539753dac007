#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QString>

// Reading a disc image back the way an archive reader would: xorriso copies everything on it
// out to a folder, and the tree is compared by relative name and bytes.
namespace discimage {

// How a reader sees the disc: by its Rock Ridge names (as Linux does), or by its Joliet names
// only (as Windows does).
enum class TNames { RockRidge, JolietOnly };

// Extracts the whole image into folder; xorriso's exit code (0 on success).
inline int Extract(const QString& image, const QString& folder, TNames names = TNames::RockRidge) {
    QProcess process;
    process.start(
        QStringLiteral("xorriso"),
        {QStringLiteral("-local_charset"), QStringLiteral("UTF-8"), QStringLiteral("-read_fs"),
         names == TNames::RockRidge ? QStringLiteral("any") : QStringLiteral("norock"),
         QStringLiteral("-osirrox"), QStringLiteral("on"), QStringLiteral("-indev"),
         QStringLiteral("stdio:") + image, QStringLiteral("-extract"), QStringLiteral("/"),
         folder});
    process.waitForFinished(120'000);
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Every file below folder by its relative path, with its bytes.
inline QMap<QString, QByteArray> Files(const QString& folder) {
    QMap<QString, QByteArray> files;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        files.insert(root.relativeFilePath(path), file.readAll());
    }
    return files;
}

}  // namespace discimage
