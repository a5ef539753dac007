/*
 * Builds the session dialog once and lets PrepareNew or PrepareProperties fill it before it is
 * shown. FFolder carries the choice between the two to ConfirmOk, which checks the session's name
 * only when a folder is set. A change of the case number runs UpdateOk, which switches acOk, and
 * btnOk follows the action. The getters then hand the fields back in the form the session stores.
 */
#include "app/NewForm.h"

#include <QAction>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/SystemFormats.h"
#include "session/Meeting.h"
#include "session/Util.h"

namespace {

// The line edit enforces the limit by itself; the description, a plain text edit, has no such
// setting and relies on LimitDescription.
QLineEdit* LimitedEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(TNewFrm::MaxLength);
    return edit;
}

}  // namespace

TNewFrm::TNewFrm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Нове засідання"));
    setObjectName(QStringLiteral("NewFrm"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    edNumDela = LimitedEdit(this, "edNumDela");
    dtpDate = new QDateTimeEdit(this);
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    dtpDate->setCalendarPopup(true);
    dtpDate->setDisplayFormat(systemformats::ShortDateFormat());
    meDesc = new QPlainTextEdit(this);
    meDesc->setObjectName(QStringLiteral("meDesc"));
    // Tab moves on to the next field instead of entering a tab character in the description.
    meDesc->setTabChangesFocus(true);
    edSerNum = LimitedEdit(this, "edSerNum");
    edRoomNo = LimitedEdit(this, "edRoomNo");

    auto* number = new QHBoxLayout;
    number->addWidget(new QLabel(QStringLiteral("№"), this));
    number->addWidget(edNumDela, 1);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Номер справи:"), this), 0, 0);
    grid->addLayout(number, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Дата засідання:"), this), 1, 0);
    grid->addWidget(dtpDate, 1, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);

    acOk = new QAction(QStringLiteral("OK"), this);
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Відміна"), this);
    connect(acOk, &QAction::triggered, this, &TNewFrm::ConfirmOk);
    connect(btnOk, &QPushButton::clicked, acOk, &QAction::trigger);
    // A push button does not follow an action it merely triggers, so the enabled state is copied
    // at each change.
    connect(acOk, &QAction::changed, this, [this] { btnOk->setEnabled(acOk->isEnabled()); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(edNumDela, &QLineEdit::textChanged, this, &TNewFrm::UpdateOk);
    connect(meDesc, &QPlainTextEdit::textChanged, this, &TNewFrm::LimitDescription);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(new QLabel(QStringLiteral("За обвинуваченням / За позовом:"), this));
    layout->addWidget(meDesc, 1);
    layout->addWidget(
        new QLabel(QStringLiteral("Серійний номер носія (компакт-диска архівної копії):"), this));
    layout->addWidget(edSerNum);
    layout->addWidget(new QLabel(QStringLiteral("Номер зали судового засідання:"), this));
    layout->addWidget(edRoomNo);
    layout->addLayout(buttons);

    // The size hint comes from the finished layout, so this stays after it. Each dimension takes
    // the larger value: a hint of 340 by 300 gives 375 by 300.
    setFixedSize(QSize(375, 276).expandedTo(sizeHint()));
    // Nothing has been typed yet, so no change signal has set the state; OK starts disabled.
    UpdateOk();
}

void TNewFrm::PrepareNew(const QString& roomNo, const QString& folder) {
    FFolder = folder;
    edNumDela->setEnabled(true);
    dtpDate->setEnabled(true);
    edNumDela->clear();
    meDesc->clear();
    edSerNum->clear();
    dtpDate->setDateTime(QDateTime::currentDateTime());
    edRoomNo->setText(roomNo);
    edNumDela->setFocus();
    // Clearing a field that is already empty emits no textChanged, so the state is set here in any
    // case.
    UpdateOk();
}

void TNewFrm::PrepareProperties(const TMeeting& meeting) {
    // With no folder ConfirmOk accepts without the name check; the case number and date cannot be
    // changed here anyway.
    FFolder.clear();
    edNumDela->setText(meeting.CaseNumber);
    dtpDate->setDateTime(datetime::ToQDateTime(meeting.HearingDate));
    edNumDela->setEnabled(false);
    dtpDate->setEnabled(false);
    // Undoes the conversion Description() makes, on a copy because the session is const.
    meDesc->setPlainText(
        QString(meeting.CaseDescription).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    edSerNum->setText(meeting.ArchiveSerial);
    edRoomNo->setText(meeting.RoomNumber);
    meDesc->setFocus();
    UpdateOk();
}

// Trimming serves only the test for blanks: " 12 " comes back with its spaces, while "   " comes
// back empty.
QString TNewFrm::CaseNumber() const {
    const QString text = edNumDela->text();
    return text.trimmed().isEmpty() ? QString() : text;
}

TDateTime TNewFrm::HearingDate() const {
    return datetime::FromQDateTime(dtpDate->dateTime());
}

QString TNewFrm::Description() const {
    // The session keeps the line breaks of a memo as CR LF.
    return meDesc->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
}

QString TNewFrm::ArchiveSerial() const {
    return edSerNum->text();
}

QString TNewFrm::RoomNumber() const {
    return edRoomNo->text();
}

void TNewFrm::UpdateOk() {
    acOk->setEnabled(!CaseNumber().isEmpty());
}

void TNewFrm::ConfirmOk() {
    if (!FFolder.isEmpty()) {
        const QString problem = TUtil::SessionNameProblem(FFolder, CaseNumber(), HearingDate());
        if (!problem.isEmpty()) {
            TUtil::ShowWarning(problem);
            edNumDela->setFocus();
            // The dialog stays open with everything entered, ready for another case number.
            return;
        }
    }
    accept();
}

// Cuts the description at the first character that would pass the limit. With 254 letters and a
// line break the count goes from 254 to 256, so keep stays 254 and the break is dropped whole.
// Setting the shortened text emits textChanged and enters this method again; that pass finds the
// text within the limit and ends.
void TNewFrm::LimitDescription() {
    // The limit counts the text as it is stored, a line break being CR LF.
    const QString text = meDesc->toPlainText();
    int stored = 0;
    qsizetype keep = 0;
    for (; keep < text.size(); ++keep) {
        stored += text[keep] == u'\n' ? 2 : 1;
        if (stored > MaxLength) {
            break;
        }
    }
    // Reaching the end of the text means it fits, and it is left untouched, cursor included.
    if (keep < text.size()) {
        meDesc->setPlainText(text.left(keep));
        // Replacing the text puts the cursor at the start; typing goes on at the end.
        meDesc->moveCursor(QTextCursor::End);
    }
}
