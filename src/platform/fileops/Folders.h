#pragma once

#include <QString>

// Folders the program makes and the limits of the file system that holds them. Every folder the
// program creates goes through here, so that a failure always names the system's reason.
namespace folders {

// Makes folder with any missing parents. Empty when the folder exists afterwards; otherwise the
// reason (fileerror::Reason: "доступ заборонено", "частина шляху не є текою" ...).
QString MakePath(const QString& folder);

// MakePath, raising EError "<failure> «folder»: <reason>" when the folder cannot be made.
// failure defaults to "Не вдалося створити теку".
void Create(const QString& folder, const QString& failure = QString());

// The nearest folder that exists on the way from path up to the root: path itself when it is
// there. Empty when no part of the path exists (a relative path is taken from the working
// folder, so this does not happen for it).
QString NearestExisting(const QString& path);

// Whether the program may write into folder: it exists and the user may add files to it, or it
// does not exist yet and the nearest existing folder above it lets the user make it. A regular
// file in the way makes it unwritable for everyone.
bool CanWrite(const QString& folder);

// The longest file name, in bytes, that the file system holding folder (or, for a folder not
// made yet, its nearest existing parent) accepts; 255 when the system does not say.
int NameMax(const QString& folder);

}  // namespace folders
