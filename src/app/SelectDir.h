#pragma once

#include <QString>

class QWidget;

// The folder browser: file-system folders only, with a title and a folder selected at first.
class TSelectDir {
public:
    QString Title = QStringLiteral("Please specify a directory");
    QString Directory = QStringLiteral("/");

    // Shows the browser owned by owner, starting at Directory (the current folder when it is
    // empty). On OK Directory becomes the chosen folder and the result is true.
    bool Execute(QWidget* owner);
};
