#pragma once

#include <QMainWindow>
#include <QSet>
#include <QTimer>
#include <memory>
#include <optional>

#include "app/MainRules.h"
#include "audio/codecs/WaveFormat.h"

class QAction;
class QComboBox;
class QEventLoop;
class QFrame;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QSlider;
class QSpinBox;
class QSplitter;
class QTableWidget;
class QTimeEdit;
class QToolBar;
class QToolButton;
class TEditActorForm;
class TIdleUpdater;
class TIndicator;
class TLastFrm;
class TMeeting;
class TNewFrm;
class TOptionsDialog;
class TRecorder;
class TSetting;
class TSimplePlayer;
class TTemplateList;

// The main window: one hearing's trial type, actions, participants and journal, its sound
// controls, and the file, print, disc, template and option commands. It owns the current
// session and the trial-type catalogue. It is shown modally by the start dialog once a session
// is current, and closing it ends the program.
class TMainForm : public QMainWindow {
public:
    TMainForm(TSetting& settings, TNewFrm& newForm, TLastFrm& lastForm, TOptionsDialog* options,
              TEditActorForm& actorForm, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Makes a session current: its temporary copy is offered, then the window shows it.
    void LoadMeeting(std::unique_ptr<TMeeting> meeting);
    TMeeting* Meeting() const { return FMeeting.get(); }
    // The caption (and the application's title) from the current session.
    void UpdateCaption();
    // The participants list from the session.
    void FillActors();
    // Saves a modified session with its protocol document; nothing when it is unchanged.
    void SaveMeeting();
    // Before a session is replaced or the window closes: false to stay. A running recording
    // is warned about and ends the command silently (EAbort).
    bool CanCloseMeeting();
    // Asks the new-session dialog for a session and makes it, without making it current; none
    // when the dialog is cancelled or the overwrite question declined.
    std::unique_ptr<TMeeting> AskNewSession();
    // Enabling rules of every action, as on idle.
    void UpdateActions();
    // Shows the window maximized and modally; returns when it has closed.
    void ShowModal();
    // The autosave timer's tick: a modified session's temporary copy (full edition only).
    void AutoSaveTick();

    TTemplateList& Templates() const { return *FTemplates; }
    // The protocol document of the current session: its file with ".rtf".
    QString ProtocolPath() const;

    // Actions.
    QAction *acNew, *acOpen, *acSave, *acSaveCd, *acPreview, *acPrint, *acExit, *acActorList,
        *acTemplate, *acAdd, *acDelete, *acOptions, *acProperty, *acLock, *acVolume, *acRecord,
        *acGo, *acBack, *acStop, *acAbout;
    QAction *miContents, *miSeparator, *miAbout;

    // Controls.
    QToolBar* tbGeneral;
    QTimeEdit* dtpLabel;
    QSplitter* FMainSplitter;
    QSplitter* FLeftSplitter;
    QSplitter* FRightSplitter;
    QWidget* pGeneral;
    QWidget* pLeft;
    QWidget* pRight;
    QComboBox* cbCourtTrialTypeList;
    QListWidget* lbAction;
    QListWidget* lbActors;
    QToolButton* sbActors;
    QTableWidget* lvLog;
    QPlainTextEdit* mComment;
    QSlider* tbPlay;
    QLabel* lblStart;
    QLabel* lblEnd;
    QTimeEdit* dtpTime;
    QToolButton* sbGo;
    QSpinBox* udStepRewind;
    QToolButton* sbBack;
    QLabel* lblLength;
    QFrame* frIndicator;
    TIndicator* FIndicator;
    QToolButton* sbRecord;

    QTimer tAutoSave;
    QTimer tInterval;
    QTimer tPlay;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    QWidget* CreateLeftPart();
    QWidget* CreateRightPanel();
    QWidget* CreatePlaybackPanel();
    void FillCourtTrialTypes();
    // Runs a command as the action list does: the rules again, then the command when enabled.
    void Bind(QAction* action, void (TMainForm::*command)());
    void SetEnabled(QAction* action, bool enabled);

    void NewCommand();
    void OpenCommand();
    void ActorListCommand();
    void SaveCommand();
    void OptionsCommand();
    void PropertyCommand();
    void LockCommand();
    void VolumeCommand();
    void StopCommand();
    void AboutCommand();
    void ContentsCommand();
    void ExitCommand();
    void CourtTrialTypeChanged(int index);

    void FillJournal();
    void UpdateLength();
    void ApplyAutoSave();
    void ApplyLayout();
    void StoreLayout();
    bool Recording() const;
    // The window's state for the enabling rules.
    mainrules::TMainState State() const;

    TSetting& FSettings;
    TNewFrm& FNewFrm;
    TLastFrm& FLastFrm;
    TOptionsDialog* FOptions;
    TEditActorForm& FEditActorForm;

    std::unique_ptr<TMeeting> FMeeting;
    std::unique_ptr<TTemplateList> FTemplates;
    std::unique_ptr<TSimplePlayer> FPlayer;
    std::unique_ptr<TRecorder> FRecorder;
    QString FCourtTypeId;
    // The capture format: a copy of the options dialog's, taken at creation and confirmation.
    std::optional<TWaveFormat> FFormat;
    int FDeviceId = -1;
    bool FCanStart = true;
    qint32 FPlayPosition = 0;

    // Actions whose commands other parts of the program bring; disabled until they do.
    QSet<QAction*> FNotYetBuilt;
    std::unique_ptr<TIdleUpdater> FIdle;
    QEventLoop* FModalLoop = nullptr;
};
