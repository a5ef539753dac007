#include "platform/fileops/Folders.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

#include "core/Error.h"
#include "platform/files/FileError.h"

namespace {

constexpr int kDefaultNameMax = 255;

std::filesystem::path NativePath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

}  // namespace

namespace folders {

QString MakePath(const QString& folder) {
    std::error_code error;
    std::filesystem::create_directories(NativePath(folder), error);
    if (!error && !QFileInfo(folder).isDir()) {
        // Something other than a folder stands where the folder should be.
        error = std::make_error_code(std::errc::not_a_directory);
    }
    return error ? fileerror::Reason(error.value()) : QString();
}

void Create(const QString& folder, const QString& failure) {
    const QString reason = MakePath(folder);
    if (!reason.isEmpty()) {
        const QString text =
            failure.isEmpty() ? QStringLiteral("Не вдалося створити теку") : failure;
        throw EError(QStringLiteral("%1 «%2»: %3").arg(text, folder, reason));
    }
}

QString NearestExisting(const QString& path) {
    QFileInfo info(QDir::cleanPath(QDir(path).absolutePath()));
    while (!info.exists()) {
        if (info.isRoot()) {
            return QString();
        }
        info = QFileInfo(info.absolutePath());
    }
    return info.absoluteFilePath();
}

bool CanWrite(const QString& folder) {
    const QString existing = NearestExisting(folder);
    if (existing.isEmpty() || !QFileInfo(existing).isDir()) {
        return false;
    }
    // The system's own check: adding an entry needs write and search permission on the folder
    // (an administrator passes it everywhere but on a read-only file system).
    return ::access(QFile::encodeName(existing).constData(), W_OK | X_OK) == 0;
}

int NameMax(const QString& folder) {
    const QString existing = NearestExisting(folder);
    if (existing.isEmpty()) {
        return kDefaultNameMax;
    }
    const long limit = ::pathconf(QFile::encodeName(existing).constData(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<int>(limit) : kDefaultNameMax;
}

}  // namespace folders
