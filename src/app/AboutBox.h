#pragma once

#include <QDialog>
#include <QString>

class QLabel;

// The about dialog "Про програму...": the program's icon, title, version and contacts.
class TAboutBox : public QDialog {
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    // "Версія: " followed by the version when it is not blank; otherwise "Версія ".
    static QString VersionText(const QString& fileVersion);
    // The version the program was built as.
    static QString FileVersion();

    QLabel* lblVersion = nullptr;
};
