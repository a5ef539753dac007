#pragma once

#include <QString>

// True when a name read from a file (a session file, the catalogue's index) is a plain file name:
// not empty, not "." or "..", with no folder separator ("/", or the backslash of a Windows path)
// and no NUL. Joined to a folder, such a name stays a file of that folder.
bool IsPlainFileName(const QString& name);
