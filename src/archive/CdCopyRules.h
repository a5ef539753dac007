#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "platform/fileops/FileOperation.h"

// What a copy of sessions to an archive disc takes and whether it fits.
namespace cdcopy {

// The reader program beside the program, copied to every disc.
inline const QString kReaderProgram = QStringLiteral("TavrinR");
// The files of a disc that starts by itself, copied when asked: the Windows autorun file and the
// file Linux desktops offer to run when a disc is inserted. Both belong to the installation.
inline const QStringList kAutorunFiles = {QStringLiteral("AUTORUN.INF"),
                                          QStringLiteral("autorun.sh")};

// The free space assumed when no drive can be asked: 600 MiB.
constexpr qint64 kAssumedFreeBytes = 629145600;
// What must stay free on the disc after the copy: 6 MiB.
constexpr qint64 kSpareBytes = 6291456;

// folder + "/" + name, with a single separator however folder ends.
QString Join(const QString& folder, const QString& name);
// path with its last extension replaced by extension (".rtf"), or extension added.
QString ChangeExt(const QString& path, const QString& extension);
// What of a session goes to a disc, whether it exists or not: the session file, its ".rtf"
// protocol document and its ".dir" segment folder.
QStringList SessionParts(const QString& sessionFile);

// The copies, in order: the reader program, the autorun files (when asked), then for each session
// its file, its ".rtf" protocol and its ".dir" segment folder. A pair is there only when its
// source exists.
std::vector<TFilePair> CopyPairs(const QStringList& sessionFiles, bool autorun,
                                 const QString& exeDir, const QString& target);

// The bytes the sources of the pairs hold: a file's size, a folder's files' sizes.
qint64 SourceBytes(const std::vector<TFilePair>& pairs);

// True when neededBytes leave at least kSpareBytes of freeBytes.
constexpr bool HasRoom(qint64 freeBytes, qint64 neededBytes) {
    return freeBytes - neededBytes >= kSpareBytes;
}

}  // namespace cdcopy
