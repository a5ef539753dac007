#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

#include "audio/codecs/WaveFormat.h"

// What a WAV file's header says and how it fits the file.
struct TWaveInfo {
    TWaveFormat Format;
    qint64 FileSize = 0;
    quint32 FormatChunkSize = 0;  // F: the length of the "fmt " chunk's body
    qint64 DataOffset = 0;        // where the sound bytes begin (28 + F in a segment)
    // The RIFF size and the data size as stated; empty while they hold four spaces (a segment
    // stopped before its first block, or one whose first size update never came).
    std::optional<quint32> RiffSize;
    std::optional<quint32> DeclaredDataSize;
    // The sound bytes to play: the stated data size as far as the file holds it; all that
    // follows the header when the sizes are not written yet.
    qint64 DataSize = 0;
    // True when the stated sizes are written and match the file: RIFF size = file length - 8
    // and the data chunk lies within the file.
    bool SizesAgree = false;
    // Sample frames and duration of DataSize bytes (0 when no codec of the layer reads the
    // format; the duration then comes from nAvgBytesPerSec).
    qint64 Frames = 0;
    qint64 DurationMs = 0;
};

// Reads WAV files of any origin: segments of this program and files of other programs (with
// "fact", "LIST" or other chunks, chunks padded to even lengths). Malformed input is refused
// with an EError naming the file and what is wrong with it; nothing is trusted that the file
// does not hold.
class TWaveReader {
public:
    // Opens the file and reads its header; EError when it cannot be read or is no WAV file.
    explicit TWaveReader(const QString& fileName);

    const TWaveInfo& Info() const { return FInfo; }
    // Up to maxBytes sound bytes from `offset` within the sound data (0 = the first sound byte),
    // never past DataSize.
    QByteArray ReadData(qint64 offset, qint64 maxBytes);

    // The header of a file whose bytes are at hand (the whole file, or at least its header);
    // EError with what is wrong alone ("файл порожній", "це не файл RIFF/WAVE" ...).
    static TWaveInfo Parse(QByteArrayView bytes, qint64 fileSize);
    // "Файл «fileName» не читається як звуковий файл WAV: reason".
    static QString Unreadable(const QString& fileName, const QString& reason);

private:
    QFile FFile;
    TWaveInfo FInfo;
};
