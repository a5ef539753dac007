/*
 * Asks for a folder with Qt's directory dialog; cancelling leaves Directory as it was, and a
 * choice is stored with native separators.
 */
#include "app/SelectDir.h"

#include <QDir>
#include <QFileDialog>

bool TSelectDir::Execute(QWidget* owner) {
    const QString start = Directory.isEmpty() ? QDir::currentPath() : Directory;
    const QString chosen = QFileDialog::getExistingDirectory(
        owner, Title, start, QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (chosen.isEmpty()) {
        return false;
    }
    Directory = QDir::toNativeSeparators(chosen);
    return true;
}
