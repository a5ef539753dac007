/*
 * Reads the header of a RIFF/WAVE file and hands out its sound bytes. One chunk walker serves both
 * a file on disk and bytes in memory: each entry point gives it a read function that returns fewer
 * bytes at the end, and the walker turns a short read into an error. The walk ends at the "data"
 * chunk, where the stated sizes are measured against the file length. ReadData depends on the
 * offset and size found there.
 */
#include "audio/wave/WaveReader.h"

#include <QtEndian>

#include "audio/codecs/AudioCodec.h"
#include "core/Error.h"
#include "platform/files/FileError.h"

namespace {

// A size field of a segment stopped before its first block: four ASCII spaces.
constexpr quint32 FourSpaces = 0x20202020;
// No "fmt " chunk of a known format comes near this; a larger one is damage.
constexpr quint32 LargestFormatChunk = 1 << 16;

// Reads `length` bytes at `offset` of the file; fewer at its end.
using TReadAt = std::function<QByteArray(qint64 offset, qint64 length)>;

QString ChunkName(const QByteArray& id) {
    QString name;
    for (const char c : id) {
        name += (c >= 0x20 && c < 0x7F) ? QChar::fromLatin1(c) : QChar(u'?');
    }
    return name;
}

quint32 Dword(const QByteArray& bytes, int offset) {
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

// Needs the format, file size, data offset and stated sizes set first. With sound at 44, a data
// size of 1000 and a RIFF size of 1036, a file of 1044 bytes agrees (1036 + 8) and gives DataSize
// 1000; cut to 544 bytes, it gives 500 and does not agree.
void Measure(TWaveInfo& info) {
    const qint64 available = std::max<qint64>(0, info.FileSize - info.DataOffset);
    // Tests that both sizes are present, not that they are non-zero: a stated 0 means no sound.
    const bool written = info.RiffSize && info.DeclaredDataSize;
    info.DataSize = written ? std::min<qint64>(*info.DeclaredDataSize, available) : available;
    info.SizesAgree = written && qint64(*info.RiffSize) + 8 == info.FileSize &&
                      qint64(*info.DeclaredDataSize) <= available;
    info.Frames = audiocodec::FramesInBytes(info.Format, info.DataSize);
    info.DurationMs = audiocodec::DurationMs(info.Format, info.DataSize);
}

// Walks the chunks after "RIFF" size "WAVE" up to the "data" chunk; the "fmt " chunk must come
// before it.
TWaveInfo ParseChunks(const TReadAt& readAt, qint64 fileSize) {
    TWaveInfo info;
    info.FileSize = fileSize;
    const QByteArray riff = readAt(0, 12);
    if (riff.isEmpty()) {
        throw EError(QStringLiteral("файл порожній"));
    }
    // Compared this way round so that a file holding just "RI" passes here and is reported below
    // as cut short, not as a foreign format.
    if (!QByteArrayLiteral("RIFF").startsWith(riff.left(4)) ||
        (riff.size() >= 12 && riff.mid(8, 4) != "WAVE")) {
        throw EError(QStringLiteral("це не файл RIFF/WAVE"));
    }
    if (riff.size() < 12) {
        throw EError(QStringLiteral("файл обривається в заголовку"));
    }
    const quint32 riffSize = Dword(riff, 4);
    bool haveFormat = false;
    qint64 position = 12;
    for (;;) {
        const QByteArray header = readAt(position, 8);
        if (!header.isEmpty() && header.size() < 8) {
            throw EError(QStringLiteral("файл обривається в заголовку блоку"));
        }
        if (header.isEmpty()) {
            throw EError(haveFormat ? QStringLiteral("немає блоку звуку «data»")
                                    : QStringLiteral("немає блоку формату «fmt »"));
        }
        const QByteArray id = header.left(4);
        const quint32 size = Dword(header, 4);
        const qint64 body = position + 8;
        if (id == "fmt ") {
            // Checked before the read, so that a damaged size cannot ask for gigabytes.
            if (size > LargestFormatChunk) {
                throw EError(QStringLiteral("блок формату «fmt » завдовжки %1 байтів пошкоджений")
                                 .arg(size));
            }
            const QByteArray bytes = readAt(body, size);
            if (bytes.size() < qsizetype(size)) {
                throw EError(QStringLiteral("файл обривається в блоці формату «fmt »"));
            }
            try {
                info.Format = TWaveFormat::FromBytes(bytes);
            } catch (const EError&) {
                throw EError(QStringLiteral("блок формату «fmt » пошкоджений"));
            }
            info.FormatChunkSize = size;
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) {
                throw EError(
                    QStringLiteral("блок звуку «data» стоїть перед блоком формату «fmt »"));
            }
            info.DataOffset = body;
            // Our writer sets both sizes together: both four spaces mean "not written yet".
            if (!(riffSize == FourSpaces && size == FourSpaces)) {
                info.RiffSize = riffSize;
                info.DeclaredDataSize = size;
            }
            Measure(info);
            return info;
        }
        // Chunks are padded to an even length.
        position = body + size + (size & 1);
        // A chunk ending exactly at the file's end passes; the next header then reads as empty and
        // the missing chunk is named. A 5-byte body has moved `position` on by 8 + 6.
        if (position > fileSize) {
            throw EError(QStringLiteral("блок «%1» виходить за кінець файла").arg(ChunkName(id)));
        }
    }
}

}  // namespace

TWaveReader::TWaveReader(const QString& fileName) : FFile(fileName) {
    if (!FFile.open(QIODevice::ReadOnly)) {
        throw EFileError(fileerror::OpenLead, FFile);
    }
    const qint64 size = FFile.size();
    const auto readAt = [this](qint64 offset, qint64 length) {
        if (!FFile.seek(offset)) {
            return QByteArray();
        }
        return FFile.read(length);
    };
    // Parse errors state the reason alone, so the file name is added here.
    try {
        FInfo = ParseChunks(readAt, size);
    } catch (const EError& e) {
        throw EError(Unreadable(fileName, e.Message()));
    }
}

// With DataSize 1000, offset 900 and maxBytes 400 give 100 bytes, so chunks after the sound are
// not returned as sound. Each call seeks afresh and needs no order.
QByteArray TWaveReader::ReadData(qint64 offset, qint64 maxBytes) {
    const qint64 from = std::clamp<qint64>(offset, 0, FInfo.DataSize);
    const qint64 length = std::clamp<qint64>(maxBytes, 0, FInfo.DataSize - from);
    if (length == 0 || !FFile.seek(FInfo.DataOffset + from)) {
        return {};
    }
    return FFile.read(length);
}

QString TWaveReader::Unreadable(const QString& fileName, const QString& reason) {
    // Both values go in with one arg call, so a "%2" inside a file name stays as it is.
    return QStringLiteral("Файл «%1» не читається як звуковий файл WAV: %2").arg(fileName, reason);
}

TWaveInfo TWaveReader::Parse(QByteArrayView bytes, qint64 fileSize) {
    const auto readAt = [bytes](qint64 offset, qint64 length) {
        // `sliced` needs a range inside the view; an offset outside it reads as the end of the
        // file.
        if (offset < 0 || offset >= bytes.size()) {
            return QByteArray();
        }
        return bytes.sliced(offset, std::min<qint64>(length, bytes.size() - offset)).toByteArray();
    };
    return ParseChunks(readAt, fileSize);
}
