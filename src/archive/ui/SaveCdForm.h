#pragma once

#include <QDialog>
#include <optional>

class QCheckBox;
class QLineEdit;

// "Копіювання на компакт-диск": asked before a session is copied to an archive disc. It shows the
// session's disc serial number and offers a disc that starts by itself.
class TSaveCdForm : public QDialog {
    Q_OBJECT

public:
    struct TChoice {
        QString Serial;  // as shown or edited; the session keeps its own
        bool Autorun = false;
    };

    explicit TSaveCdForm(QWidget* parent = nullptr);

    // Shows the dialog modally with the serial number and the check box unchecked; the choice on
    // "Готово", nothing on "Відміна".
    std::optional<TChoice> Execute(const QString& serial);

private:
    QLineEdit* FSerial;
    QCheckBox* FAutorun;
};
