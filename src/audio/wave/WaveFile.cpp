#include "audio/wave/WaveFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <limits>

#include "platform/fileops/Folders.h"
#include "platform/files/FileError.h"

namespace {

// Empties a regular file; a device (as in a test of a full disk) has nothing to cut.
bool CutToNothing(int handle) {
    struct stat status {};
    // On failure errno is still that of the failed call, and the constructor reports it.
    if (::fstat(handle, &status) != 0) {
        return false;
    }
    return !S_ISREG(status.st_mode) || ::ftruncate(handle, 0) == 0;
}

}  // namespace

TWaveFile::TWaveFile(const QString& fileName, const TWaveFormat& format, qint64 maxDataBytes)
    : FFormat(format), FFileName(fileName) {
    const qint64 stateable = std::numeric_limits<quint32>::max() - 20 - FFormat.ChunkSize();
    FMaxDataBytes = maxDataBytes < 0 ? stateable : std::min(maxDataBytes, stateable);
    // Exclusive: a segment another writer still holds is refused before it is emptied; only
    // then is the file cut to nothing and replaced.
    FHandle.Fd =
        ::open(QFile::encodeName(fileName).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (FHandle.Fd < 0) {
        throw EFileError(fileerror::CreateLead, fileName, errno);
    }
    if (::flock(FHandle.Fd, LOCK_EX | LOCK_NB) != 0) {
        throw EFileError(fileerror::CreateLead, fileName, errno,
                         QStringLiteral("файл уже записується"));
    }
    if (!CutToNothing(FHandle.Fd)) {
        throw EFileError(fileerror::CreateLead, fileName, errno);
    }
    // The two size fields hold four spaces until the first sound block is written.
    const QByteArray record = FFormat.ToBytes();
    char formatLength[4];
    qToLittleEndian(static_cast<quint32>(record.size()), formatLength);
    Write("RIFF    WAVEfmt ", 16);
    Write(formatLength, 4);
    Write(record.constData(), record.size());
    Write("data    ", 8);
}

TWaveFile::~TWaveFile() = default;

TWaveFile::THandle::~THandle() {
    // Fd is negative when the open failed, and there is nothing to close.
    if (Fd >= 0) {
        ::close(Fd);
    }
}

qint64 TWaveFile::HeaderLength() const {
    // 16 bytes up to the format length, 4 for that length, the record, then 8 for the data tag and
    // size: 44 with a 16-byte record.
    return 28 + FFormat.ChunkSize();
}

void TWaveFile::Append(const void* data, qint64 count) {
    const off_t end = ::lseek(FHandle.Fd, 0, SEEK_END);
    if (end < 0) {
        throw EFileError(fileerror::WriteLead, FFileName, errno);
    }
    try {
        Write(data, count);
    } catch (const EFileError&) {
        // A block written in part is taken off again: the file stays whole up to its last
        // block, as its header states it.
        [[maybe_unused]] const int cut = ::ftruncate(FHandle.Fd, end);
        throw;
    }
}

void TWaveFile::UpdateSizes(qint64 totalBytes) {
    // A RIFF file cannot state more than 4 GiB - 1: past that the sizes stay at their largest
    // rather than wrap around to a small number that would hide the sound.
    const qint64 formatLength = FFormat.ChunkSize();
    const qint64 largest = std::numeric_limits<quint32>::max();
    const qint64 dataSize = std::clamp<qint64>(totalBytes, 0, largest - 20 - formatLength);
    // The RIFF size leaves out the file's first 8 bytes. With a 16-byte record and 1000 bytes of
    // sound, offset 4 gets 1036 and offset 40 gets 1000.
    WriteAt(4, static_cast<quint32>(20 + formatLength + dataSize));
    WriteAt(24 + formatLength, static_cast<quint32>(dataSize));
}

bool TWaveFile::Fits(qint64 totalBytes, qint64 count) const {
    // An empty segment takes a block of any size, as one above the limit would otherwise fit
    // nowhere. With a limit of 1000 and 900 written, 100 more fit and 101 do not.
    return totalBytes <= 0 || totalBytes + count <= FMaxDataBytes;
}

void TWaveFile::Write(const void* data, qint64 count) {
    const auto* bytes = static_cast<const char*>(data);
    while (count > 0) {
        const ssize_t written = ::write(FHandle.Fd, bytes, static_cast<size_t>(count));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw EFileError(fileerror::WriteLead, FFileName, errno);
        }
        bytes += written;
        count -= written;
    }
}

void TWaveFile::WriteAt(qint64 offset, quint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    qint64 done = 0;
    while (done < 4) {
        const ssize_t written = ::pwrite(FHandle.Fd, bytes + done, static_cast<size_t>(4 - done),
                                         static_cast<off_t>(offset + done));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw EFileError(fileerror::WriteLead, FFileName, errno);
        }
        done += written;
    }
}

QString TWaveFile::SegmentFileName(int channel, TDateTime dateTime) {
    const QDateTime local = datetime::ToQDateTime(dateTime);
    const QDate date = local.date();
    const QTime time = local.time();
    const auto field = [](int value, int width) {
        return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
    };
    // Channel 3 at 9:07:02 on 5 January 2024 gives "channel 03 2024_01_05 09-07-02.wav".
    return QStringLiteral("channel %1 %2_%3_%4 %5-%6-%7.wav")
        .arg(field(channel, 2), field(date.year(), 4), field(date.month(), 2), field(date.day(), 2),
             field(time.hour(), 2), field(time.minute(), 2), field(time.second(), 2));
}

QString TWaveFile::FreeSegmentFileName(const QString& folder, int channel, TDateTime dateTime) {
    const QDir dir(folder);
    QString name = SegmentFileName(channel, dateTime);
    while (QFileInfo::exists(dir.filePath(name))) {
        // A whole second is the smallest step that changes the name, so a taken 09-07-02 becomes
        // 09-07-03. The name may therefore run ahead of the time given.
        dateTime += datetime::FromMs(1000);
        name = SegmentFileName(channel, dateTime);
    }
    return name;
}

QString TWaveFile::DiskFullNotice(const QString& folder, const QString& segmentName) {
    return QStringLiteral(
               "Запис зупинено: диск заповнений. Звук до цієї миті збережено в теці "
               "«%1», останню фонограму — у файлі «%2».")
        .arg(QDir::toNativeSeparators(QDir::cleanPath(folder)), segmentName);
}

void TWaveFile::CreateSegmentFolder(const QString& folder) {
    folders::Create(folder, QStringLiteral("Не удалось создать каталог"));
}
