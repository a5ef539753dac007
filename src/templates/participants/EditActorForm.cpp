/*
 * Lets the user edit a session's participants in a table and writes the table back when the dialog
 * closes. Execute prepares the card and the table model, then waits in exec() while actions,
 * shared by buttons and shortcuts, run the commands. A command reads the current row, changes the
 * model and makes the row the model returns current. UpdateActions then enables what that row
 * allows, and the buttons follow their actions. The session itself is touched only before and
 * after exec().
 */
#include "templates/participants/EditActorForm.h"

#include <QAction>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <utility>

#include "session/Meeting.h"
#include "session/Util.h"
#include "templates/ListFile.h"
#include "templates/Template.h"
#include "templates/participants/ActorForm.h"
#include "templates/participants/ActorTableModel.h"

namespace {
// Rows the table shows without scrolling.
constexpr int kVisibleRows = 16;
}  // namespace

// The order matters: the actions exist before the buttons that copy their state, and the view has
// its model before its selection model is connected. UpdateActions() comes last, when everything
// it reads is there.
TEditActorForm::TEditActorForm(TErrorHandler showError, QWidget* parent)
    : QDialog(parent), FShowError(std::move(showError)) {
    Q_ASSERT(FShowError);
    setObjectName(QStringLiteral("EditActorForm"));
    setWindowTitle(QStringLiteral("Дійові особи"));
    setModal(true);

    FTable = new TActorTableModel(this);
    FCard = new TActorForm(this);

    acImport = MakeAction(QStringLiteral("acImport"), QStringLiteral("Імпорт..."),
                          QStringLiteral("Ctrl+S"));
    acAdd =
        MakeAction(QStringLiteral("acAdd"), QStringLiteral("Добавити"), QStringLiteral("Ctrl+Ins"));
    acCorrect = MakeAction(QStringLiteral("acCorrect"), QStringLiteral("Корегувати"),
                           QStringLiteral("Ctrl+R"));
    acDelete = MakeAction(QStringLiteral("acDelete"), QStringLiteral("Вилучити"),
                          QStringLiteral("Ctrl+Del"));
    acUp = MakeAction(QStringLiteral("acUp"), QStringLiteral("Вверх"), QStringLiteral("Ctrl+Up"));
    acDown =
        MakeAction(QStringLiteral("acDown"), QStringLiteral("Вниз"), QStringLiteral("Ctrl+Down"));
    acClose =
        MakeAction(QStringLiteral("acClose"), QStringLiteral("Закрити"), QStringLiteral("Ctrl+X"));

    btnImport = MakeButton(QStringLiteral("btnImport"), QStringLiteral("Імпорт..."), acImport);
    btnAdd = MakeButton(QStringLiteral("btnAdd"), QStringLiteral("Додати"), acAdd);
    btnCorrect = MakeButton(QStringLiteral("btnCorrect"), QStringLiteral("Корегувати"), acCorrect);
    btnDelete = MakeButton(QStringLiteral("btnDelete"), QStringLiteral("Вилучити"), acDelete);
    btnUp = MakeButton(QStringLiteral("btnUp"), QStringLiteral("Вверх"), acUp);
    btnDown = MakeButton(QStringLiteral("btnDown"), QStringLiteral("Вниз"), acDown);
    btnClose = MakeButton(QStringLiteral("btnClose"), QStringLiteral("Закрити"), acClose);
    // Enter closes the dialog as Esc does: "Закрити" is its default and its cancel button.
    btnClose->setDefault(true);

    sgActors = new QTableView(this);
    sgActors->setObjectName(QStringLiteral("sgActors"));
    sgActors->setModel(FTable);
    sgActors->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgActors->setSelectionMode(QAbstractItemView::SingleSelection);
    sgActors->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgActors->setTabKeyNavigation(false);
    sgActors->setWordWrap(false);
    sgActors->verticalHeader()->hide();
    sgActors->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The minimum otherwise comes from the font and style and could be above the wanted height, so
    // it is set to the same value first.
    sgActors->verticalHeader()->setMinimumSectionSize(RowHeight);
    sgActors->verticalHeader()->setDefaultSectionSize(RowHeight);
    sgActors->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    sgActors->horizontalHeader()->setDefaultSectionSize(ColumnWidth);
    sgActors->horizontalHeader()->setHighlightSections(false);
    sgActors->horizontalHeader()->setSectionsClickable(false);
    sgActors->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sgActors->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The size is fixed to whole rows and columns: 2 * 270 = 540 pixels of columns and 16 * 18 =
    // 288 pixels of rows, plus the frame, the header and the scroll bar that is always shown.
    const int frame = 2 * sgActors->frameWidth();
    sgActors->setFixedSize(
        2 * ColumnWidth + frame + sgActors->verticalScrollBar()->sizeHint().width(),
        sgActors->horizontalHeader()->sizeHint().height() + kVisibleRows * RowHeight + frame);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {btnImport, btnAdd, btnCorrect, btnDelete, btnUp, btnDown}) {
        buttons->addWidget(button);
    }
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(sgActors);
    // A fixed border: the dialog keeps the size its table and buttons need.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(acImport, &QAction::triggered, this, [this] { Import(); });
    connect(acAdd, &QAction::triggered, this, [this] { AddActor(); });
    connect(acCorrect, &QAction::triggered, this, [this] { CorrectActor(); });
    connect(acDelete, &QAction::triggered, this, [this] { DeleteActor(); });
    connect(acUp, &QAction::triggered, this, [this] { MoveUp(); });
    connect(acDown, &QAction::triggered, this, [this] { MoveDown(); });
    // Closing with accept or reject makes no difference to Execute(), which ignores the result of
    // exec().
    connect(acClose, &QAction::triggered, this, &QDialog::accept);
    // A double click on a participant corrects it, as its button does.
    connect(sgActors, &QTableView::doubleClicked, this, [this] {
        // The click has already made its row current, so the action's state tells a participant
        // from the empty row, where nothing happens.
        if (acCorrect->isEnabled()) {
            acCorrect->trigger();
        }
    });
    // setModel() gives the view a new selection model, so this connection has to come after it.
    connect(sgActors->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { UpdateActions(); });
    // A change in the number of rows can change what is allowed while the current row stays: with
    // row 2 of 3 participants current, an import makes moving down possible.
    connect(FTable, &QAbstractItemModel::modelReset, this, [this] { UpdateActions(); });
    connect(FTable, &QAbstractItemModel::rowsInserted, this, [this] { UpdateActions(); });
    connect(FTable, &QAbstractItemModel::rowsRemoved, this, [this] { UpdateActions(); });
    UpdateActions();
}

// The model, the card, the actions and the widgets are children of the dialog and are deleted with
// it.
TEditActorForm::~TEditActorForm() = default;

QAction* TEditActorForm::MakeAction(const QString& name, const QString& caption,
                                    const QString& shortcut) {
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    action->setShortcut(QKeySequence(shortcut));
    // A shortcut works only for an action that belongs to a widget; the buttons merely trigger the
    // action and would not activate it.
    addAction(action);
    return action;
}

QPushButton* TEditActorForm::MakeButton(const QString& name, const QString& caption,
                                        QAction* action) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    // An auto-default button takes over Enter when it has the focus. Without this, Enter on a
    // focused button would run its command instead of closing the dialog.
    button->setAutoDefault(false);
    // enabledChanged reports later changes only, so the present state is copied once.
    button->setEnabled(action->isEnabled());
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    connect(action, &QAction::enabledChanged, button, &QWidget::setEnabled);
    return button;
}

// The dialog is reused, so folder, roles and rows are all set anew for each call. The lock is
// checked before any of them, which leaves a refused session and the dialog's former contents
// untouched.
bool TEditActorForm::Execute(TMeeting& meeting, const TTemplate* trialType,
                             const QString& documentsDir) {
    if (TUtil::CheckLocked(meeting.Locked)) {
        return false;
    }
    FDocumentsDir = documentsDir;
    FCard->SetRoles(trialType ? listfile::Read(trialType->PersonsFile) : QStringList());
    FTable->Fill(meeting);
    // Row 0 always exists: without participants it is the empty row.
    SetCurrentRow(0);
    sgActors->setFocus();
    exec();
    FTable->WriteTo(meeting);
    return true;
}

// Gives -1 when no row is current, which the model's row checks reject like the empty row.
int TEditActorForm::CurrentRow() const {
    return sgActors->currentIndex().isValid() ? sgActors->currentIndex().row() : -1;
}

// Updates the actions itself, because currentRowChanged stays silent when the row number is the
// same, as after a correction.
void TEditActorForm::SetCurrentRow(int row) {
    sgActors->setCurrentIndex(FTable->index(row, TActorTableModel::NameColumn));
    sgActors->scrollTo(sgActors->currentIndex());
    UpdateActions();
}

// With 3 participants, row 0 allows moving down only, row 2 moving up only, and the empty row 3
// disables all four actions. Import, add and close do not depend on the row and stay enabled.
void TEditActorForm::UpdateActions() {
    const int row = CurrentRow();
    acCorrect->setEnabled(FTable->IsActorRow(row));
    acDelete->setEnabled(FTable->IsActorRow(row));
    acUp->setEnabled(FTable->CanMoveUp(row));
    acDown->setEnabled(FTable->CanMoveDown(row));
}

void TEditActorForm::Import() {
    QFileDialog dialog(this, QStringLiteral("Відкрити"), FDocumentsDir,
                       QStringLiteral("Протокол (*.tvr)"));
    dialog.setObjectName(QStringLiteral("ImportDialog"));
    // The program's own dialog on every desktop, the same one the tests drive.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("tvr"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    // Read in full before the table changes: a file that cannot be read leaves it as it was.
    std::unique_ptr<TMeeting> source;
    try {
        source = TUtil::LoadSession(dialog.selectedFiles().front());
    } catch (const std::exception& error) {
        FShowError(error);
        return;
    }
    // The row number is read before the insertion, since the view's current index moves along with
    // the empty row. With 3 participants and the empty row 3 current, importing 2 would carry it
    // to row 5; setting row 3 again selects the first imported participant.
    const int current = CurrentRow();
    FTable->Append(*source);
    SetCurrentRow(current);
}

// Cancelling the card gives no value, and the table and the current row stay as they are.
void TEditActorForm::AddActor() {
    if (const std::optional<TActor> actor = FCard->Add()) {
        SetCurrentRow(FTable->Add(*actor));
    }
}

void TEditActorForm::CorrectActor() {
    const int row = CurrentRow();
    // Actor() throws for the empty row and for -1, so the check comes before the card is opened.
    if (!FTable->IsActorRow(row)) {
        return;
    }
    if (const std::optional<TActor> actor = FCard->Correct(FTable->Actor(row))) {
        SetCurrentRow(FTable->Replace(row, *actor));
    }
}

void TEditActorForm::DeleteActor() {
    const int row = CurrentRow();
    // The question is asked only for a participant's row. Afterwards the same row number is
    // current, so repeated deletion walks down the list.
    if (FTable->IsActorRow(row) && TUtil::ConfirmDelete()) {
        SetCurrentRow(FTable->Delete(row));
    }
}

// Needs no check of its own: the model gives back a row it cannot move, -1 included. Otherwise the
// selection follows the participant to its new row.
void TEditActorForm::MoveUp() {
    SetCurrentRow(FTable->MoveUp(CurrentRow()));
}

void TEditActorForm::MoveDown() {
    SetCurrentRow(FTable->MoveDown(CurrentRow()));
}
