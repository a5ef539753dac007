/*
 * Works out what goes onto an archive disc and how many bytes it holds. CopyPairs takes the names
 * from SessionParts, keeps the sources that exist and gives each a target directly under the
 * target folder; SourceBytes adds up the sizes behind such a list. Nothing is copied or changed
 * here, so both results hold only as long as the files stay as they were at the call.
 */
#include "archive/CdCopyRules.h"

#include <QDirIterator>
#include <QFileInfo>

namespace cdcopy {

QString Join(const QString& folder, const QString& name) {
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

QString ChangeExt(const QString& path, const QString& extension) {
    const QFileInfo info(path);
    const QString name = info.fileName();
    // Only a dot after the first character starts an extension: "a.b.ses" becomes "a.b.rtf", while
    // ".ses" keeps its whole name and becomes ".ses.rtf".
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot > 0 ? name.left(dot) : name;
    // Cutting off just the file name leaves the folder as written, so a dot in a folder's name is
    // never touched.
    return path.left(path.size() - name.size()) + stem + extension;
}

QStringList SessionParts(const QString& sessionFile) {
    return {sessionFile, ChangeExt(sessionFile, QStringLiteral(".rtf")),
            ChangeExt(sessionFile, QStringLiteral(".dir"))};
}

std::vector<TFilePair> CopyPairs(const QStringList& sessionFiles, bool autorun,
                                 const QString& exeDir, const QString& target) {
    std::vector<TFilePair> pairs;
    const auto add = [&](const QString& source) {
        if (QFileInfo::exists(source)) {
            pairs.push_back({source, Join(target, QFileInfo(source).fileName())});
        }
    };
    add(Join(exeDir, kReaderProgram));
    if (autorun) {
        for (const QString& name : kAutorunFiles) {
            add(Join(exeDir, name));
        }
    }
    for (const QString& session : sessionFiles) {
        for (const QString& part : SessionParts(session)) {
            add(part);
        }
    }
    return pairs;
}

qint64 SourceBytes(const std::vector<TFilePair>& pairs) {
    qint64 total = 0;
    for (const TFilePair& pair : pairs) {
        const QFileInfo info(pair.Source);
        if (!info.isDir()) {
            total += info.size();
            continue;
        }
        // Every file in the folder, also in folders inside it: all of them go to the disc.
        QDirIterator it(pair.Source, QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            total += it.fileInfo().size();
        }
    }
    return total;
}

}  // namespace cdcopy
