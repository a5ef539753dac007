/*
 * Answers which mount a path lies on and where a CD is mounted, from a mount table read as text.
 * System picks the source and Parse turns it into entries kept in table order, which MountOf
 * relies on. The entries are a snapshot: later mounts need a new table.
 */
#include "platform/drives/MountTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The mount table escapes blanks, tabs, newlines and backslashes as three octal digits.
QString Unescape(const QByteArray& field) {
    // Bytes are gathered first and decoded as UTF-8 at the end, since an escape stands for a byte,
    // not a character. "\040" is octal for 32, a blank.
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out.append(static_cast<char>(code));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return QString::fromUtf8(out);
}

bool IsUnder(const QString& path, const QString& mountPoint) {
    if (mountPoint == u"/") {
        return path.startsWith(u'/');
    }
    // The added slash keeps "/media/cdrom" from counting as under "/media/cd".
    return path == mountPoint || path.startsWith(mountPoint + u'/');
}

}  // namespace

bool TMountEntry::IsCdRom() const {
    if (FileSystem == u"iso9660" || FileSystem == u"udf") {
        return true;
    }
    // Follows links, so a "/dev/cdrom" pointing to "/dev/sr0" is judged as "sr0". The result is
    // empty for a device that does not exist, and the table's own name is used.
    const QString device = QFileInfo(Device).canonicalFilePath();
    const QString name = QFileInfo(device.isEmpty() ? Device : device).fileName();
    return name.startsWith(u"sr") || name.startsWith(u"scd") || name == u"cdrom";
}

TMountTable TMountTable::System() {
    QString path = qEnvironmentVariable("TAVRIN_MOUNT_TABLE");
    if (path.isEmpty()) {
        path = QStringLiteral("/proc/self/mounts");
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // An unreadable table gives no entries, so lookups find nothing instead of failing.
        return {};
    }
    return Parse(file.readAll());
}

TMountTable TMountTable::Parse(const QByteArray& text) {
    TMountTable table;
    for (const QByteArray& line : text.split('\n')) {
        // Splitting comes before unescaping, so an escaped blank stays inside its field.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 3 || fields[0].startsWith('#')) {
            continue;
        }
        table.FEntries.push_back({Unescape(fields[0]), Unescape(fields[1]), Unescape(fields[2])});
    }
    return table;
}

std::optional<TMountEntry> TMountTable::MountOf(const QString& path) const {
    QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    std::optional<TMountEntry> best;
    for (const TMountEntry& entry : FEntries) {
        // The longest mount point wins: for "/media/cd/a", "/media/cd" beats "/". On equal length
        // the later entry wins, as a later mount hides an earlier one at the same place.
        if (IsUnder(absolute, entry.MountPoint) &&
            (!best || entry.MountPoint.size() >= best->MountPoint.size())) {
            best = entry;
        }
    }
    return best;
}

QString TMountTable::FirstCdDrive() const {
    for (const TMountEntry& entry : FEntries) {
        if (entry.IsCdRom()) {
            return entry.MountPoint.endsWith(u'/') ? entry.MountPoint : entry.MountPoint + u'/';
        }
    }
    return {};
}
