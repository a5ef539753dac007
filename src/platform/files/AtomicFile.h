#pragma once

#include <QByteArrayView>
#include <QString>

#include "platform/files/FileError.h"

namespace atomicfile {

// Replaces the file at path with bytes, all or nothing: the bytes go to a new hidden file in the
// same folder, which is flushed to disk and then renamed over the old file. On any failure the
// old file stays as it was and EFileError "Не вдалося записати файл «path»: <reason>" carries the
// path and the reason ("на диску немає вільного місця", "доступ заборонено" ...).
void Write(const QString& path, QByteArrayView bytes);

}  // namespace atomicfile
