#include "session/Util.h"

#include <QCoreApplication>
#include <QDir>

#include "platform/drives/MountTable.h"

namespace {
QString WithSlash(QString folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}
}  // namespace

QString TUtil::ExeDir() {
    const QString overridden = qEnvironmentVariable("TAVRIN_EXE_DIR");
    if (!overridden.isEmpty()) {
        return WithSlash(overridden);
    }
    return WithSlash(QCoreApplication::applicationDirPath());
}

bool TUtil::HasFiles(const QString& folder, const QString& mask) {
    return !QDir(folder).entryList({mask}, QDir::Files | QDir::Hidden | QDir::System).isEmpty();
}

QString TUtil::FirstCdDrive() {
    return TMountTable::System().FirstCdDrive();
}

bool TUtil::IsOnCdRom(const QString& path) {
    const auto mount = TMountTable::System().MountOf(path);
    return mount && mount->IsCdRom();
}
