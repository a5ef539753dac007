/*
 * Reads and writes text as lists of lines, passing bytes through the codepage functions; Write
 * ends each line with CR LF, and Read strips both characters again.
 */
#include "templates/ListFile.h"

#include <QFile>
#include <QSaveFile>

#include "core/Error.h"
#include "platform/files/FileError.h"
#include "platform/text/CodePage.h"

namespace listfile {

QStringList Read(const QString& path) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList lines = codepage::FromAnsi(file.readAll()).split(u'\n');
    // split gives at least one item even for empty text, so last() is valid here; "a\r\nb\r\n"
    // gives "a\r", "b\r" and "", which is dropped.
    if (lines.last().isEmpty()) {
        lines.removeLast();
    }
    for (QString& line : lines) {
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
    }
    return lines;
}

void Write(const QString& path, const QStringList& lines) {
    QString text;
    for (const QString& line : lines) {
        text += line + QStringLiteral("\r\n");
    }
    const QByteArray bytes = codepage::ToAnsi(text);
    QSaveFile file(path);
    // QSaveFile replaces the target only in commit(), so a failed open or short write leaves the
    // old file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw EFileError(fileerror::WriteLead, file);
    }
}

}  // namespace listfile
