#pragma once

#include <QDialog>
#include <QString>
#include <exception>
#include <functional>

class QAction;
class QPushButton;
class QTableView;
class TActorForm;
class TActorTableModel;
class TMeeting;
class TTemplate;

// The dialog "Дійові особи": the participants of a session as a table of names and roles, with
// adding and correcting through the participant card, deleting, moving, and the import of the
// participants of another session file. It is made once and shown again for each use.
class TEditActorForm : public QDialog {
public:
    static constexpr int HelpContext = 600;
    // The width of each of the two columns and the height of a row, in pixels.
    static constexpr int ColumnWidth = 270;
    static constexpr int RowHeight = 18;

    // Shows an error to the user: the application's general error handler.
    using TErrorHandler = std::function<void(const std::exception&)>;

    // showError (required) receives the error of an import whose file cannot be read. The error is
    // handed over rather than thrown out of the command: unwinding through Qt's action and signal
    // frames skips their clean-up (the sanitizer build reports what they leak).
    explicit TEditActorForm(TErrorHandler showError, QWidget* parent = nullptr);
    ~TEditActorForm() override;

    // The main window's "Список учасників", in one call:
    //
    //   TEditActorForm FEditActorForm{generalerror::Show};  // made once, at the start
    //   ...
    //   if (FEditActorForm.Execute(*FMeeting, chosenTrialType, FSettings.DocumentsDir()))
    //       FillActors();
    //
    // A write-protected session (meeting.Locked) gets the write-protection notice of
    // TUtil::CheckLocked and nothing else happens: false. Otherwise the table is filled with the
    // session's participants and the dialog is shown modally; the card offers the roles of
    // trialType's roles file (none when trialType is null or the file is missing), and the
    // import's open dialog starts in documentsDir. However the dialog is closed, the session's
    // participant list is then replaced by the table's rows in order and the session is marked
    // modified, also when nothing was changed: true, and the caller refreshes its own list.
    //
    // An import whose file cannot be read gives the reader's EError to showError, and the table
    // keeps what it had.
    bool Execute(TMeeting& meeting, const TTemplate* trialType, const QString& documentsDir);

    // The current table row; the table model's row numbers.
    int CurrentRow() const;
    TActorTableModel& Table() const { return *FTable; }
    TActorForm& Card() const { return *FCard; }

    // The commands, each with its shortcut, and their buttons.
    QAction *acImport, *acAdd, *acCorrect, *acDelete, *acUp, *acDown, *acClose;
    QPushButton *btnImport, *btnAdd, *btnCorrect, *btnDelete, *btnUp, *btnDown, *btnClose;
    QTableView* sgActors = nullptr;

private:
    QAction* MakeAction(const QString& name, const QString& caption, const QString& shortcut);
    QPushButton* MakeButton(const QString& name, const QString& caption, QAction* action);
    void SetCurrentRow(int row);
    void UpdateActions();

    void Import();
    void AddActor();
    void CorrectActor();
    void DeleteActor();
    void MoveUp();
    void MoveDown();

    TErrorHandler FShowError;
    TActorTableModel* FTable = nullptr;
    TActorForm* FCard = nullptr;
    QString FDocumentsDir;
};
