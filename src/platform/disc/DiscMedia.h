#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The disc in a drive, as far as writing an archive needs it.
struct TDiscMedia {
    static constexpr qint64 kBlockSize = 2048;

    bool Present = false;   // a disc is in the drive
    bool Writable = false;  // blank or appendable: data can be written to it
    qint64 FreeBlocks = 0;  // 2048-byte blocks still free
};

namespace discreport {

// The media from xorriso's report of "-toc". On a pseudo-drive (a file standing for a disc)
// xorriso counts the host file system's free space as the disc's, so there the disc's own
// capacity in blocks bounds what is free.
TDiscMedia ParseToc(const QStringList& lines, std::optional<qint64> pseudoCapacityBlocks);

// The percentage done from one of xorriso's "Writing:" progress lines; none for other lines.
std::optional<double> ParseWritingProgress(const QString& line);

}  // namespace discreport
