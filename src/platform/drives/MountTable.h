#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The drives of the machine, read from the mount table. A "drive" of the court archive is a
// mount point; a CD drive is a mount of an iso9660 or udf file system or of an optical device.
struct TMountEntry {
    QString Device;
    QString MountPoint;
    QString FileSystem;

    bool IsCdRom() const;
};

class TMountTable {
public:
    // The table of this machine: /proc/self/mounts, or the file named by TAVRIN_MOUNT_TABLE
    // (same syntax), which lets tests describe a machine with a CD drive.
    static TMountTable System();
    static TMountTable Parse(const QByteArray& text);

    const std::vector<TMountEntry>& Entries() const { return FEntries; }

    // The mount holding path: the entry with the longest mount point that contains it.
    std::optional<TMountEntry> MountOf(const QString& path) const;
    // The mount point of the first CD drive, with a trailing "/"; empty when there is none.
    QString FirstCdDrive() const;

private:
    std::vector<TMountEntry> FEntries;
};
