#pragma once

#include <QString>
#include <QStringList>

// The catalogue's list files ("actions.N", "persones.N"): one item per line, lines ended by
// CR LF, 8-bit text in Windows-1251.
namespace listfile {

// The lines of the file in order; a missing or unreadable file is an empty list. A line end
// after the last line ends it and adds no empty item; bare LF line ends are read too.
QStringList Read(const QString& path);

// Replaces the file; on failure EError names the path and the reason.
void Write(const QString& path, const QStringList& lines);

}  // namespace listfile
