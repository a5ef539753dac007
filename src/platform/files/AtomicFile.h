#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <optional>

#include "platform/files/FileError.h"

namespace atomicfile {

// Replaces the file at path with bytes, all or nothing: the bytes go to a new hidden file in the
// same folder, which is flushed to disk and then renamed over the old file. On any failure the
// old file stays as it was and EFileError "Не вдалося записати файл «path»: <reason>" carries the
// path and the reason ("на диску немає вільного місця", "доступ заборонено" ...). With `modified`
// the new file bears that modification time from the moment it appears under its name.
void Write(const QString& path, QByteArrayView bytes,
           const std::optional<QDateTime>& modified = std::nullopt);

// Writes every byte to the open file descriptor fd, going on after interruptions and short
// writes; false with errno set when the system refuses the rest.
bool WriteAll(int fd, QByteArrayView bytes);

}  // namespace atomicfile
