#pragma once

#include <QByteArrayView>
#include <QString>

namespace atomicfile {

// Replaces the file at path with bytes, all or nothing: the bytes go to a new hidden file in the
// same folder, which is flushed to disk and then renamed over the old file. On any failure the
// old file stays as it was and EError carries the path and the system's message ("No space left
// on device", "Permission denied" ...).
void Write(const QString& path, QByteArrayView bytes);

}  // namespace atomicfile
