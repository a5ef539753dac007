#pragma once

#include <QDialog>

#include "core/DateTime.h"

class QAction;
class QDateTimeEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TMeeting;

// The new-session dialog "Нове засідання", reused for a session's properties.
class TNewFrm : public QDialog {
public:
    static constexpr int MaxLength = 255;

    explicit TNewFrm(QWidget* parent = nullptr);

    // A new session kept in folder: case number and date enabled; case number, description and
    // serial number cleared; the date now; the hall number proposed. OK is refused, with the
    // reason, for a case number whose session files the folder cannot hold.
    void PrepareNew(const QString& roomNo, const QString& folder);
    // A session's properties: case number and date shown and disabled, the rest editable.
    void PrepareProperties(const TMeeting& meeting);

    // The case number as entered; one of blanks only counts as none, and OK stays disabled.
    QString CaseNumber() const;
    TDateTime HearingDate() const;
    QString Description() const;
    QString ArchiveSerial() const;
    QString RoomNumber() const;

    QLineEdit* edNumDela = nullptr;
    QDateTimeEdit* dtpDate = nullptr;
    QPlainTextEdit* meDesc = nullptr;
    QLineEdit* edSerNum = nullptr;
    QLineEdit* edRoomNo = nullptr;
    QAction* acOk = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    void UpdateOk();
    // Accepts the dialog unless the new session cannot be kept in its folder, which is said.
    void ConfirmOk();
    void LimitDescription();

    QString FFolder;  // the archive folder of a new session; empty for a session's properties
};
