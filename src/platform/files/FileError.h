#pragma once

#include <QString>

#include "core/Error.h"

class QFileDevice;
class QIODevice;

// A file the program could not open, read or write. Every file error the user sees is worded
// here: "<what failed> «path»: <reason>", the reason in Ukrainian for the common system errors
// (no such file, permission denied, no space left, read-only file system, a folder in the way)
// and the system's own text for the rest.
class EFileError : public EError {
public:
    // `lead` says what failed ("Не вдалося записати файл"); `code` is the errno value.
    EFileError(const QString& lead, const QString& path, int code);
    // The failure of a QFile: its name and error text (Qt keeps the system's text, not the
    // code, which is recognised from it for the common errors).
    EFileError(const QString& lead, const QFileDevice& file);
    // A reason the caller words itself.
    EFileError(const QString& lead, const QString& path, int code, const QString& reason);

    const QString& Path() const { return FPath; }
    // The errno value; 0 when only the system's text is known.
    int Code() const { return FCode; }
    // The reason alone, for a caller that words its own message.
    const QString& Reason() const { return FReason; }
    // Nothing more fits: the disk or the user's quota is full, or the file has reached the
    // largest size its file system (or the process's limit) allows.
    bool IsOutOfSpace() const;

private:
    QString FPath;
    int FCode = 0;
    QString FReason;
};

namespace fileerror {

inline const QString OpenLead = QStringLiteral("Не вдалося відкрити файл");
inline const QString ReadLead = QStringLiteral("Не вдалося прочитати файл");
inline const QString WriteLead = QStringLiteral("Не вдалося записати файл");
inline const QString CreateLead = QStringLiteral("Не вдалося створити файл");

// The reason for errno `code`: Ukrainian for the common errors, the system's text otherwise.
QString Reason(int code);
// The errno value whose system text is `systemText`, among the common errors; 0 for any other.
int CodeOfText(const QString& systemText);
// The errno value behind a QFile's failure, as far as it can be told (Qt keeps only a text);
// 0 when it cannot.
int Code(const QFileDevice& file);
// The reason of a QFile's failure: Ukrainian for the common errors, Qt's text otherwise.
QString Reason(const QFileDevice& file);
// Writes all of bytes to device. A short write is tried again for the rest, as the system only
// says why at the next try (a full disk, a file at its largest size). A failure is the file's
// EFileError for a file; for a device without a name (a buffer in memory) a message that the
// data was not written, with the reason when the device's text is one of the common errors.
void WriteAll(QIODevice& device, QByteArrayView bytes);

}  // namespace fileerror
