/*
 * Replaces a file by writing a temporary one beside it and renaming that into place. Write gives
 * the temporary file its permissions, contents and time, flushes it, and only then renames it, so
 * readers see either the old file or the complete new one. A failure up to the rename removes the
 * temporary file and raises an error with the saved errno.
 */
#include "platform/files/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace atomicfile {

namespace {

[[noreturn]] void Fail(const QString& path, int error) {
    throw EFileError(fileerror::WriteLead, path, error);
}

// The permissions a replacement keeps: the old file's, or the usual ones for a new file.
mode_t ModeFor(const QByteArray& target) {
    struct stat st {};
    if (::stat(target.constData(), &st) == 0) {
        // Keeps the permission, setuid, setgid and sticky bits and drops the file type bits.
        return st.st_mode & 07777;
    }
    // umask() can only be read by setting it, so the old value is put back at once. A mask of 022
    // gives 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool SetModificationTime(int fd, const std::optional<QDateTime>& modified) {
    if (!modified) {
        return true;
    }
    const qint64 ms = modified->toMSecsSinceEpoch();
    // The first entry is the access time, the second the modification time: 1500 ms becomes 1 s
    // and 500,000,000 ns.
    const timespec times[2] = {
        {0, UTIME_NOW}, {static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1'000'000}};
    return ::futimens(fd, times) == 0;
}

// Flushes the folder entry so that the rename itself survives a crash; a failure here is not
// reported.
void SyncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

bool WriteAll(int fd, QByteArrayView bytes) {
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            if (written == 0) {
                errno = EIO;  // nothing taken and no reason given
            }
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

void Write(const QString& path, QByteArrayView bytes, const std::optional<QDateTime>& modified) {
    const QFileInfo info(path);
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    // The same folder means the same file system, which rename() requires. mkostemp() overwrites
    // the X's in this buffer with the real name.
    QByteArray temp = folder + "/." + QFile::encodeName(info.fileName()) + ".XXXXXX";

    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        Fail(path, errno);
    }
    const auto abandon = [&](int error) {
        ::close(fd);
        ::unlink(temp.constData());
        Fail(path, error);
    };
    // The time is set after the writing, which would change it again, and fsync() comes last to
    // cover everything before it.
    if (::fchmod(fd, ModeFor(target)) != 0 || !WriteAll(fd, bytes) ||
        !SetModificationTime(fd, modified) || ::fsync(fd) != 0) {
        abandon(errno);
    }
    if (::close(fd) != 0) {
        // errno is saved first because unlink() may change it.
        const int error = errno;
        ::unlink(temp.constData());
        Fail(path, error);
    }
    if (::rename(temp.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(temp.constData());
        Fail(path, error);
    }
    SyncFolder(folder);
}

}  // namespace atomicfile
