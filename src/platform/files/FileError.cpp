/*
 * Turns errno values and Qt's error texts into Ukrainian reasons and puts them into the message of
 * EFileError. One table serves both directions: Reason looks a code up to get its wording, and
 * CodeOfText recognises a code from the system's text. A QFileDevice goes through both, as Code
 * must first recover the number that Reason then words. WriteAll ends in the same path when a
 * write fails.
 */
#include "platform/files/FileError.h"

#include <QFileDevice>
#include <QFileInfo>
#include <cerrno>

namespace {

// The errors worded in Ukrainian, with their wording.
struct TKnownError {
    int Code;
    const char16_t* Reason;
};

constexpr TKnownError kKnown[] = {
    {ENOENT, u"немає такого файла або теки"},
    {EACCES, u"доступ заборонено"},
    {EPERM, u"доступ заборонено"},
    {ENOSPC, u"на диску немає вільного місця"},
    {EDQUOT, u"вичерпано дискову квоту"},
    {EFBIG, u"файл досяг найбільшого дозволеного розміру"},
    {EROFS, u"файлова система доступна лише для читання"},
    {EISDIR, u"це тека, а не файл"},
    {ENOTDIR, u"частина шляху не є текою"},
};

}  // namespace

namespace fileerror {

QString Reason(int code) {
    for (const TKnownError& known : kKnown) {
        if (known.Code == code) {
            return QString::fromUtf16(known.Reason);
        }
    }
    return qt_error_string(code);
}

int CodeOfText(const QString& systemText) {
    for (const TKnownError& known : kKnown) {
        // The system's texts are asked for at each call rather than stored, so the comparison
        // follows the language the system reports errors in.
        if (qt_error_string(known.Code) == systemText) {
            return known.Code;
        }
    }
    return 0;
}

// Qt keeps a file's error as text: the system's text for a failed call, its own for a folder
// opened as a file.
int Code(const QFileDevice& file) {
    if (QFileInfo(file.fileName()).isDir()) {
        return EISDIR;
    }
    return CodeOfText(file.errorString());
}

QString Reason(const QFileDevice& file) {
    const int code = Code(file);
    return code != 0 ? Reason(code) : file.errorString();
}

void WriteAll(QIODevice& device, QByteArrayView bytes) {
    while (!bytes.isEmpty()) {
        const qint64 written = device.write(bytes.data(), bytes.size());
        // Zero counts as a failure too: with no progress the loop would never end.
        if (written <= 0) {
            if (const auto* file = qobject_cast<const QFileDevice*>(&device)) {
                throw EFileError(WriteLead, *file);
            }
            const int code = CodeOfText(device.errorString());
            const QString lead = QStringLiteral("Не вдалося записати дані");
            throw EError(code != 0 ? QStringLiteral("%1: %2").arg(lead, Reason(code)) : lead);
        }
        // If 4 of 10 bytes were taken, the view now covers the remaining 6.
        bytes = bytes.sliced(written);
    }
}

}  // namespace fileerror

EFileError::EFileError(const QString& lead, const QString& path, int code)
    : EFileError(lead, path, code, fileerror::Reason(code)) {}

EFileError::EFileError(const QString& lead, const QFileDevice& file)
    : EFileError(lead, file.fileName(), fileerror::Code(file), fileerror::Reason(file)) {}

// The three arguments go in by one arg call, so a path that itself contains "%3" is not filled in
// again.
EFileError::EFileError(const QString& lead, const QString& path, int code, const QString& reason)
    : EError(QStringLiteral("%1 «%2»: %3").arg(lead, path, reason)),
      FPath(path),
      FCode(code),
      FReason(reason) {}

bool EFileError::IsOutOfSpace() const {
    return FCode == ENOSPC || FCode == EDQUOT || FCode == EFBIG;
}
