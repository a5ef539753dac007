#include "platform/registry/Hive.h"

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/Error.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileError.h"

namespace {

// A writer waits this long for another process's write of the same hive to end.
constexpr int kLockWaitMs = 10000;

[[noreturn]] void ThrowWriteError(const QString& fileName, const QString& reason) {
    throw EError(
        QStringLiteral("Не вдалося записати файл реєстру \"%1\": %2").arg(fileName, reason));
}

QString UserConfigFolder() {
    // The XDG base directory rules: a relative XDG_CONFIG_HOME is invalid and ignored.
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) {
        return xdg;
    }
    return QDir::homePath() + QStringLiteral("/.config");
}

}  // namespace

QString RootKeyName(TRootKey root) {
    return root == TRootKey::CurrentUser ? QStringLiteral("HKEY_CURRENT_USER")
                                         : QStringLiteral("HKEY_LOCAL_MACHINE");
}

THive::THive(TRootKey root) : THive(root, DefaultFileName(root)) {}

THive::THive(TRootKey root, const QString& fileName)
    : FRoot(root), FFileName(QFileInfo(fileName).absoluteFilePath()) {}

QString THive::DefaultFileName(TRootKey root) {
    if (root == TRootKey::CurrentUser) {
        const QString overridden = qEnvironmentVariable("TAVRIN_USER_HIVE");
        return overridden.isEmpty() ? UserConfigFolder() + QStringLiteral("/tavrin/user.reg")
                                    : overridden;
    }
    const QString overridden = qEnvironmentVariable("TAVRIN_MACHINE_HIVE");
    return overridden.isEmpty() ? QStringLiteral("/etc/tavrin/machine.reg") : overridden;
}

TRegFile THive::Read() const {
    QFile file(FFileName);
    if (!file.exists()) {
        return TRegFile();
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw EError(QStringLiteral("Не вдалося прочитати файл реєстру \"%1\": %2")
                         .arg(FFileName, fileerror::Reason(file)));
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw EError(QStringLiteral("Не вдалося прочитати файл реєстру \"%1\": %2")
                         .arg(FFileName, fileerror::Reason(file)));
    }
    return TRegFile::Parse(bytes, FFileName);
}

TRegFile THive::Update(const std::function<bool(TRegFile&)>& change) const {
    TRegFile content = Read();
    if (!change(content)) {
        return content;  // nothing to write: no folder, lock or file is touched
    }

    std::error_code error;
    const std::filesystem::path folder(
        QFile::encodeName(QFileInfo(FFileName).absolutePath()).toStdString());
    std::filesystem::create_directories(folder, error);
    if (error) {
        ThrowWriteError(FFileName, fileerror::Reason(error.value()));
    }

    QLockFile lock(FFileName + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMs) && lock.error() == QLockFile::LockFailedError) {
        ThrowWriteError(FFileName, QStringLiteral("файл зайнятий іншою програмою"));
    }
    // Without the right to create the lock file the write below fails too, and reports the file
    // system's own message for the hive file itself.

    content = Read();
    if (change(content)) {
        Write(content);
    }
    return content;
}

void THive::Write(const TRegFile& content) const {
    // A hive the user may not write (the computer hive of the administrators) fails with the
    // system's own message: replacing the file would otherwise succeed in a folder the user may
    // write.
    const QByteArray native = QFile::encodeName(FFileName);
    if (::access(native.constData(), F_OK) == 0 && ::access(native.constData(), W_OK) != 0) {
        const int error = errno;
        ThrowWriteError(FFileName, fileerror::Reason(error));
    }
    try {
        atomicfile::Write(FFileName, content.ToText());
    } catch (const EFileError& e) {
        ThrowWriteError(FFileName, e.Reason());
    }
}
