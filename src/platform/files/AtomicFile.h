#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <optional>

#include "core/Error.h"

namespace atomicfile {

// A failed write: the message names the path and the reason; Reason() is the system's message
// alone, for callers that word the message themselves.
class EWriteError : public EError {
public:
    EWriteError(const QString& path, const QString& reason);
    const QString& Reason() const { return FReason; }

private:
    QString FReason;
};

// Replaces the file at path with bytes, all or nothing: the bytes go to a new hidden file in the
// same folder, which is flushed to disk and then renamed over the old file. On any failure the
// old file stays as it was and EWriteError carries the path and the system's message ("No space
// left on device", "Permission denied" ...). With `modified` the new file bears that modification
// time from the moment it appears under its name.
void Write(const QString& path, QByteArrayView bytes,
           const std::optional<QDateTime>& modified = std::nullopt);

}  // namespace atomicfile
