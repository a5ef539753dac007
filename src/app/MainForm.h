#pragma once

#include <QMainWindow>
#include <QSet>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "app/CommentMemo.h"
#include "app/JournalEditing.h"
#include "app/MainRules.h"
#include "audio/codecs/WaveFormat.h"
#include "audio/wave/SegmentClock.h"
#include "session/SessionLock.h"

class QAction;
class QComboBox;
class QEventLoop;
class QFrame;
class QKeyEvent;
class QLabel;
class QListWidget;
class QSlider;
class QSpinBox;
class QSplitter;
class QTableWidget;
class QTime;
class QTimeEdit;
class QToolBar;
class QToolButton;
class TEdFrame;
class TEditActorForm;
class TIdleUpdater;
class TIndicator;
class TLastFrm;
class TMeeting;
class TNewFrm;
class TOptionsDialog;
class TPreviewForm;
class TRecorder;
class TSetting;
class TSimplePlayer;
class TSaveCdForm;
class TTemplateList;
class TTimeLabel;
class TWaveFile;

// A new session and the lock of its file.
struct TNewSession {
    std::unique_ptr<TMeeting> Meeting;
    std::unique_ptr<TSessionLock> Lock;
};

// The main window: one hearing's trial type, actions, participants and journal, its sound
// controls, and the file, print, disc, template and option commands. It owns the current
// session and the trial-type catalogue. It is shown modally by the start dialog once a session
// is current, and closing it ends the program. It answers the journal's question where the
// sound being recorded is now (TRecordingState) from its recording state.
class TMainForm : public QMainWindow, private TRecordingState {
public:
    TMainForm(TSetting& settings, TNewFrm& newForm, TLastFrm& lastForm, TOptionsDialog* options,
              TEditActorForm& actorForm, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Makes a session current: its lock is taken (a new session brings its own), its temporary
    // copy is offered, an interrupted last recording is completed from the session folder (and
    // the user told), then the window shows it. A session another program holds opens for
    // reading only, as its latest autosave, with the reason shown: it is not recorded, saved or
    // edited here. The reader edition takes no lock and honours none.
    void LoadMeeting(std::unique_ptr<TMeeting> meeting,
                     std::unique_ptr<TSessionLock> lock = nullptr);
    TMeeting* Meeting() const { return FMeeting.get(); }
    // The caption (and the application's title) from the current session.
    void UpdateCaption();
    // The participants list from the session.
    void FillActors();

    // The journal. Each adds the entry to the session, marks it modified, shows its row
    // selected and focuses the note memo: at the end (the recording markers, a click while
    // recording) or before index (acAdd).
    void AddJournalLabel(std::unique_ptr<TTimeLabel> entry);
    void InsertJournalLabel(int index, std::unique_ptr<TTimeLabel> entry);
    // Selects the row, showing its entry's note and time. With follow (playback passing by),
    // an end marker followed by a start marker gives way to the start of the new recording.
    void SelectJournalItem(int row, bool follow);
    // Rewrites the row from its entry, then selects it.
    void RefreshJournalItem(int row);
    // The selected journal row, or -1.
    int SelectedRow() const;
    // The sound of a key refused by the full note memo (the system's exclamation by default).
    void SetExclamationSound(std::function<void()> sound) { FExclamation = std::move(sound); }
    // Saves a modified session with its protocol document; nothing when it is unchanged.
    void SaveMeeting();
    // Before a session is replaced or the window closes: false to stay. A running recording
    // is warned about and ends the command silently (EAbort).
    bool CanCloseMeeting();
    // Asks the new-session dialog for a session and makes it, with its file's lock, without
    // making it current; none when the dialog is cancelled or the name question declined.
    TNewSession AskNewSession();
    // Why the current session is open for reading only; empty when this program holds it.
    const QString& ReadOnlyReason() const { return FReadOnlyReason; }
    // Enabling rules of every action, as on idle.
    void UpdateActions();
    // Whether the player plays the session's sound.
    bool Playing() const;
    // Shows the window maximized and modally; returns when it has closed.
    void ShowModal();
    // The autosave timer's tick, and the write after a journal change: a modified session's
    // temporary copy (full edition only).
    void AutoSaveTick();
    // How soon a changed journal entry reaches the temporary copy.
    static constexpr int TempCopyDelayMs = 400;

    // The length of the minute that the maximum phonogram duration counts in: 60 000 ms. Tests
    // shorten it to see phonograms roll over within seconds.
    void SetRolloverMinute(int ms) { FRolloverMinuteMs = ms; }
    // The most sound bytes a phonogram holds before the next one begins; below the 4 GiB a
    // segment can state only in tests, which see the rollover without writing gigabytes.
    void SetSegmentLimit(qint64 bytes) { FSegmentLimitBytes = bytes; }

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
    TCommentMemo* mComment;
    // How many characters the note still has room for.
    QLabel* lblCommentLeft;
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
    // Watches the last moments of a phonogram closely, so that the next one follows at once.
    QTimer tSegmentEnd;
    // Keeps the temporary copy up with the journal, so that a crash loses no entry the window
    // showed: single-shot, running only while a write is pending.
    QTimer tTempCopy;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The note memo's key presses: the write protection and the length limit.
    bool eventFilter(QObject* watched, QEvent* event) override;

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
    void SaveCdCommand();
    void PrintCommand();
    void TellIfCourtNotSet();
    void PreviewCommand();
    // Unsaved changes are saved after the question; false when the user cancels.
    bool SaveAfterQuestion();
    void OptionsCommand();
    void PropertyCommand();
    void LockCommand();
    void VolumeCommand();
    void StopCommand();
    void AboutCommand();
    void ContentsCommand();
    void ExitCommand();
    void CourtTrialTypeChanged(int index);
    void ShowCourtTrialType(const QString& id);
    void AddCommand();
    void DeleteCommand();

    // Journal editing in the window.
    std::optional<TRecordingPlace> CurrentPlace() const override;
    void ListPressed(TJournalEditing::TField field, const QString& line, Qt::MouseButton button,
                     Qt::KeyboardModifiers modifiers);
    void JournalRowChosen();
    void LabelTimeChanged(const QTime& time);
    void CommentChanged();
    void LimitComment();
    bool CommentKeyPressed(const QKeyEvent& key);
    void ShowComment(const QString& comment);
    void ShowCommentLeft();
    void RefuseCommentPaste(int left);
    void FocusComment();
    void WriteRow(int row);
    void ClearJournalSelection();

    // Recording and playback (SoundControl.cpp).
    void ConnectSoundControls();
    void RecordCommand(bool start);
    void CaptureOpened();
    void CaptureData(const QByteArray& data);
    void CaptureClosed();
    void Rollover();
    // A new phonogram in the session folder, its sound going on from the last one's: its name,
    // writer and clock.
    void OpenSegment();
    // Closes the current phonogram with its end marker and record, at the end of its sound:
    // the recording has ended.
    void EndPhonogram();
    void GoCommand();
    void BackCommand();
    // Plays from FPlayPosition, taken back from the end of the track to the last entry before it
    // (trackplayback::StartPosition), and selects the journal entry before it; false when the
    // phonogram file is missing.
    bool StartPlayback();
    void StopPlayback();
    void PlayTick();
    void TrackReleased();
    void JournalDoubleClicked();
    // sbGo's glyph: stop while the player plays, play otherwise.
    void ShowPlayGlyph(bool playing);
    TDateTime PlaybackTime() const;

    void FillJournal();
    void UpdateLength();
    void ApplyAutoSave();
    // A new entry or phonogram: the copy is written now, before the window goes on.
    void TempCopyAtOnce();
    // A changed entry: the copy is written within TempCopyDelayMs; a burst of changes (typing
    // a note) costs one write.
    void TempCopySoon();
    // Writes a pending copy now: the session is about to be replaced.
    void FlushTempCopy();
    void ApplyLayout();
    void StoreLayout();
    // Writes the settings; per-computer changes the store refused (a user who is no
    // administrator) are told once in the run.
    void SaveSettings();
    bool Recording() const;
    // The window's state for the enabling rules.
    mainrules::TMainState State() const;

    TSetting& FSettings;
    TNewFrm& FNewFrm;
    TLastFrm& FLastFrm;
    TOptionsDialog* FOptions;
    TEditActorForm& FEditActorForm;
    TSaveCdForm* FSaveCdForm;  // owned as a child window

    std::unique_ptr<TMeeting> FMeeting;
    // The current session's lock while this program works on it; FReadOnlyReason says why there
    // is none for a session another program holds.
    std::unique_ptr<TSessionLock> FLock;
    QString FReadOnlyReason;
    std::unique_ptr<TTemplateList> FTemplates;
    std::unique_ptr<TSimplePlayer> FPlayer;
    std::unique_ptr<TRecorder> FRecorder;
    QString FCourtTypeId;
    // The capture format: a copy of the options dialog's, taken at creation and confirmation.
    std::optional<TWaveFormat> FFormat;
    int FDeviceId = -1;
    bool FCanStart = true;
    qint32 FPlayPosition = 0;
    // The phonogram being written and where its sound is: the recording control keeps them,
    // and a journal click while recording takes its place in the sound from them.
    QString FSegmentName;
    TSegmentClock FSegmentClock;
    std::unique_ptr<TWaveFile> FWaveFile;
    int FRolloverMinuteMs = 60'000;
    qint64 FSegmentLimitBytes = -1;  // none but the segment's own
    // Why the capture broke off, shown once its recording is closed.
    QString FCaptureError;
    bool FShowsStopGlyph = false;

    TJournalEditing FJournal{*this};
    // Set while the window itself moves the journal selection.
    bool FSelectingRow = false;
    std::function<void()> FExclamation;

    // The protocol's invisible printing frame and the preview window.
    TEdFrame* FPrintFrame = nullptr;
    TPreviewForm* FPreviewForm = nullptr;

    // Actions that have no command in this program: they stay disabled whatever the rules say.
    QSet<QAction*> FWithoutCommand;
    std::unique_ptr<TIdleUpdater> FIdle;
    QEventLoop* FModalLoop = nullptr;
    bool FToldMachineChangesLost = false;
    bool FToldCourtNotSet = false;
};
