/*
 * Holds one help file name for the whole process and opens that file from the program's folder
 * with whatever application the desktop assigns to it.
 */
#include "app/AppHelp.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "core/Error.h"
#include "session/Util.h"

namespace apphelp {

namespace {
QString& Slot() {
    static QString fileName;
    return fileName;
}
}  // namespace

QString HelpFile() {
    return Slot();
}

void SetHelpFile(const QString& fileName) {
    Slot() = fileName;
}

void ShowContents() {
    if (HelpFile().isEmpty()) {
        return;
    }
    const QString path = TUtil::ExeDir() + HelpFile();
    // Checked first so that a missing file gets its own message, apart from a failed launch.
    if (!QFileInfo::exists(path)) {
        throw EError(QStringLiteral("Файл довідки \"%1\" не знайдено").arg(path));
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        throw EError(QStringLiteral("Не вдалося відкрити файл довідки \"%1\"").arg(path));
    }
}

}  // namespace apphelp
