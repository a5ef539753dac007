#pragma once

#include <QDialog>

class QLabel;

// The write-protection notice "Попередження": a locked session refuses an edit and tells how to
// lift the protection, showing the lock button of the toolbar.
class TLockForm : public QDialog {
public:
    explicit TLockForm(QWidget* parent = nullptr);

    // The two lines of the notice, for reading back.
    QString Text() const;

private:
    QLabel* FFirstLine = nullptr;
    QLabel* FSecondLine = nullptr;
};
