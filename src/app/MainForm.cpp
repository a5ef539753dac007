/*
 * Builds the main window and turns the user's input into changes of one session, held in FMeeting.
 * Commands connected through Bind check their action against fresh rules before they run and
 * update all actions afterwards; State gathers the facts and mainrules::Evaluate decides.
 * LoadMeeting replaces the session together with its lock, its read-only reason and the session
 * pointer in FJournal, and these have to stay in step. Journal edits go to FJournal first, then to
 * the table with WriteRow, and then to the temporary copy at once or after a short delay. Table
 * row i shows label i of the session, and FSelectingRow marks selections made by code so that they
 * are not taken for the user's. Closing asks about changes, writes what is pending, stops playback
 * and releases the lock last.
 */
#include "app/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScopedValueRollback>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/AboutBox.h"
#include "app/AppHelp.h"
#include "app/AppIcons.h"
#include "app/GeneralError.h"
#include "app/IdleUpdater.h"
#include "app/LastForm.h"
#include "app/NewForm.h"
#include "app/OptionsDialog.h"
#include "app/PressList.h"
#include "archive/ArchiveMarker.h"
#include "archive/ui/ArchiveWindowUi.h"
#include "archive/ui/SaveCdForm.h"
#include "audio/capture/Recorder.h"
#include "audio/indicator/Indicator.h"
#include "audio/playback/SimplePlayer.h"
#include "audio/wave/WaveFile.h"
#include "core/Error.h"
#include "core/SystemFormats.h"
#include "platform/fileops/Folders.h"
#include "protocol/ProtocolMerge.h"
#include "protocol/frames/EdFrame.h"
#include "protocol/frames/PreviewForm.h"
#include "session/Meeting.h"
#include "session/RecordingRecovery.h"
#include "session/Setting.h"
#include "session/Util.h"
#include "templates/ListFile.h"
#include "templates/TemplateList.h"
#include "templates/participants/EditActorForm.h"

namespace {

// Equal to the role in which QComboBox::addItem stores its user data, so itemData with this role
// and itemData without a role read the same value: the index of the template in FTemplates.
constexpr int kTemplateRole = Qt::UserRole;

// What MakeAction needs for one action. An empty shortcut assigns none, and a negative Image
// leaves the action without an icon.
struct TActionInfo {
    const char* Name;
    QString Caption;
    QString Hint;
    QKeySequence Shortcut;
    int Image;
};

// The action is a child of owner and is deleted with it. The hint serves as both tool tip and
// status tip; a caller that wants them to differ changes one afterwards, as CreateActions does for
// acVolume.
QAction* MakeAction(QObject* owner, const TActionInfo& info) {
    auto* action = new QAction(owner);
    action->setObjectName(QString::fromLatin1(info.Name));
    action->setText(info.Caption);
    action->setToolTip(info.Hint);
    action->setStatusTip(info.Hint);
    action->setShortcut(info.Shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    if (info.Image >= 0) {
        action->setIcon(appicons::Icon(info.Image));
    }
    return action;
}

QLabel* Caption(const QString& text, QWidget* parent) {
    return new QLabel(text, parent);
}

// A list keeps its selection visible while it has no focus.
void KeepSelectionVisible(QWidget* list) {
    QPalette palette = list->palette();
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText}) {
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    }
    list->setPalette(palette);
}

// The time is set before a caller can connect to the picker, so this first value is not reported
// as a change.
QTimeEdit* TimePicker(QWidget* parent, const char* name, const QString& hint) {
    auto* picker = new QTimeEdit(parent);
    picker->setObjectName(QString::fromLatin1(name));
    picker->setDisplayFormat(systemformats::LongTimeFormat());
    picker->setToolTip(hint);
    picker->setTime(QTime(0, 0));
    return picker;
}

// A key that changes the memo's text.
bool EditsText(const QKeyEvent& key) {
    if (key.matches(QKeySequence::Paste) || key.matches(QKeySequence::Cut) ||
        key.matches(QKeySequence::Undo) || key.matches(QKeySequence::Redo)) {
        return true;
    }
    switch (key.key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return true;
        default:
            return !key.text().isEmpty() && key.text().at(0).isPrint();
    }
}

// The characters a key adds to the memo's text as it is stored; 0 for a key that adds none.
int AddedLength(const QKeyEvent& key) {
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
        return 2;
    }
    if (key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Delete) {
        return 0;
    }
    return !key.text().isEmpty() && key.text().at(0).isPrint() ? static_cast<int>(key.text().size())
                                                               : 0;
}

// The program's and the sound settings live in the per-computer store, which only administrators
// may write: a failed write of either is told once per run, with the system's reason. An empty
// reason is a write that succeeded.
void TellMachineSettingsLost(const QString& reason, bool& told) {
    if (reason.isEmpty() || told) {
        return;
    }
    // The flag belongs to the caller. OptionsCommand, SaveSettings and closeEvent pass the same
    // one, so after a warning about one kind of settings a failure of the other stays silent.
    told = true;
    TUtil::ShowWarning(QStringLiteral("Налаштування комп'ютера не збережено: записати їх може "
                                      "лише адміністратор.\n%1")
                           .arg(reason));
}

// Compares the paths as text once they are absolute and cleaned: "/a/b/../c" equals "/a/c".
// Symbolic links are not resolved, so two names of one file through a link count as different.
bool SameFile(const QString& a, const QString& b) {
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) ==
           QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

// A session another program works on, as its latest autosave: without a question, and its copy
// left alone. A copy that cannot be read leaves the session file's state.
std::unique_ptr<TMeeting> WithNewerCopy(std::unique_ptr<TMeeting> meeting) {
    try {
        if (std::unique_ptr<TMeeting> copy = meeting->LoadNewerTemp()) {
            // Saving, the protocol path and the comparison with the held lock all go by FileName,
            // so the copy must carry the session's own path and not the place it was read from.
            // The lock state is likewise that of the session it stands in for.
            copy->FileName = meeting->FileName;
            copy->Locked = meeting->Locked;
            return copy;
        }
    } catch (const EError&) {
    }
    return meeting;
}

}  // namespace

using generalerror::Guarded;

TMainForm::TMainForm(TSetting& settings, TNewFrm& newForm, TLastFrm& lastForm,
                     TOptionsDialog* options, TEditActorForm& actorForm, QWidget* parent)
    : QMainWindow(parent),
      FSettings(settings),
      FNewFrm(newForm),
      FLastFrm(lastForm),
      FOptions(options),
      FEditActorForm(actorForm),
      FSaveCdForm(new TSaveCdForm(this)) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(mainrules::Caption(nullptr));
    setWindowIcon(appicons::ProgramIcon());
    resize(901, 658);

    // The actions come first because the menus, the tool bar and the buttons of both panels are
    // built from them.
    CreateActions();
    CreateMenus();
    CreateToolBar();

    FMainSplitter = new QSplitter(Qt::Horizontal, this);
    FMainSplitter->setObjectName(QStringLiteral("MainSplitter"));
    FMainSplitter->setChildrenCollapsible(false);
    FMainSplitter->addWidget(CreateLeftPart());
    FMainSplitter->addWidget(CreateRightPanel());
    // The right panel keeps its width as the window grows; the left part takes the rest.
    FMainSplitter->setStretchFactor(0, 1);
    FMainSplitter->setStretchFactor(1, 0);
    setCentralWidget(FMainSplitter);
    FPrintFrame = new TEdFrame(this);
    FPrintFrame->setObjectName(QStringLiteral("PrintFrame"));
    FPrintFrame->setGeometry(0, 0, 24, 24);
    FPrintFrame->hide();
    FPreviewForm = new TPreviewForm(this);

    tAutoSave.setObjectName(QStringLiteral("tAutoSave"));
    tInterval.setObjectName(QStringLiteral("tInterval"));
    tPlay.setObjectName(QStringLiteral("tPlay"));
    tPlay.setInterval(500);
    tSegmentEnd.setObjectName(QStringLiteral("tSegmentEnd"));
    tSegmentEnd.setInterval(20);
    connect(&tAutoSave, &QTimer::timeout, this, &TMainForm::AutoSaveTick);
    tTempCopy.setObjectName(QStringLiteral("tTempCopy"));
    // Each start gives one write. TempCopySoon starts the timer with a delay, and TempCopyAtOnce
    // starts it with none after a failed write.
    tTempCopy.setSingleShot(true);
    connect(&tTempCopy, &QTimer::timeout, this, [this] { Guarded([this] { AutoSaveTick(); }); });

    // The reader edition keeps the whole window but switches off the controls that edit. This
    // comes after the panels are built, as it needs the widgets, and the note counter goes too.
    if (!TUtil::IsFullEdition) {
        miContents->setVisible(false);
        miSeparator->setVisible(false);
        apphelp::SetHelpFile(QString());
        for (QWidget* control :
             std::initializer_list<QWidget*>{cbCourtTrialTypeList, lbAction, lbActors, mComment}) {
            control->setEnabled(false);
        }
        // A note that cannot be typed has no room to count.
        lblCommentLeft->hide();
    }

    FTemplates = std::make_unique<TTemplateList>(TUtil::ExeDir() + QStringLiteral("Templates"));
    FTemplates->Load();
    FillCourtTrialTypes();

    // The player and the recorder must exist before the first UpdateActions, because State asks
    // both of them without testing for null.
    FPlayer = std::make_unique<TSimplePlayer>();
    // While this is set, CurrentPlace gives no place in a phonogram, even if the recorder is
    // already running.
    FCanStart = true;
    // The options dialog may be absent. The input device and the format then keep their initial
    // values, and acOptions is kept disabled by CreateActions.
    if (FOptions) {
        FFormat = FOptions->Format();
        FDeviceId = FOptions->DeviceId();
    }
    // Its open, data and close events drive the recording control.
    FRecorder = std::make_unique<TRecorder>();
    FIndicator = new TIndicator(frIndicator);
    FIndicator->setObjectName(QStringLiteral("FIndicator"));
    frIndicator->layout()->addWidget(FIndicator);
    ConnectSoundControls();

    FExclamation = [] { QApplication::beep(); };
    mComment->setFocus();
    FIdle = std::make_unique<TIdleUpdater>([this] { UpdateActions(); });
    UpdateActions();
}

// Defined here, where the types held by the window's smart pointers are complete.
TMainForm::~TMainForm() = default;

// Creates every action, connects the commands and then records which actions have none.
// FWithoutCommand has to be filled before the first UpdateActions, or the rules could enable an
// action that does nothing.
void TMainForm::CreateActions() {
    using namespace appicons;
    const QString none;
    acNew = MakeAction(this,
                       {"acNew", QStringLiteral("Нове засідання"), QStringLiteral("Нове засідання"),
                        QKeySequence(QStringLiteral("Ctrl+N")), New});
    acOpen = MakeAction(this, {"acOpen", QStringLiteral("Відкрити"), QStringLiteral("Відкрити"),
                               QKeySequence(QStringLiteral("Ctrl+O")), Open});
    acSave = MakeAction(this, {"acSave", QStringLiteral("Зберегти"), QStringLiteral("Зберегти"),
                               QKeySequence(QStringLiteral("Ctrl+S")), Save});
    acSaveCd = MakeAction(this, {"acSaveCd",
                                 QStringLiteral("Зберегти на компакт..."),
                                 QStringLiteral("Зберегти на компакт..."),
                                 {},
                                 SaveCd});
    acPreview = MakeAction(this, {"acPreview",
                                  QStringLiteral("Попередній перегляд"),
                                  QStringLiteral("Попередній перегляд"),
                                  {},
                                  Preview});
    acPrint = MakeAction(this, {"acPrint", QStringLiteral("Друк"), QStringLiteral("Друк"),
                                QKeySequence(QStringLiteral("Ctrl+P")), Print});
    acExit =
        MakeAction(this, {"acExit", QStringLiteral("Вихід"), QStringLiteral("Вихід"), {}, Exit});
    acActorList = MakeAction(this, {"acActorList", QStringLiteral("Список учасників"),
                                    QStringLiteral("Список учасників"),
                                    QKeySequence(QStringLiteral("Ctrl+E")), ActorList});
    acTemplate = MakeAction(
        this, {"acTemplate", QStringLiteral("Шаблон"), QStringLiteral("Шаблон"), {}, Template});
    acAdd = MakeAction(
        this, {"acAdd", QStringLiteral("Додати до журналу"), QStringLiteral("Додати до журналу"),
               QKeySequence(QStringLiteral("Ctrl+Ins")), Add});
    acDelete = MakeAction(this, {"acDelete", QStringLiteral("Видалити з журналу"),
                                 QStringLiteral("Видалити з журналу"),
                                 QKeySequence(QStringLiteral("Ctrl+Del")), Delete});
    acOptions = MakeAction(
        this, {"acOptions", QStringLiteral("Настройка"), QStringLiteral("Настройка"), {}, Options});
    acProperty = MakeAction(this, {"acProperty",
                                   QStringLiteral("Властивості фонограми"),
                                   QStringLiteral("Властивості фонограми"),
                                   {},
                                   Property});
    acLock = MakeAction(this, {"acLock",
                               QStringLiteral("Захист фонограми"),
                               QStringLiteral("Захист фонограми"),
                               {},
                               Lock});
    acLock->setCheckable(true);
    // The action has no hint of its own; its toolbar button's hint is this one.
    acVolume = MakeAction(
        this,
        {"acVolume", QStringLiteral("Звук"), QStringLiteral("Регулятор гучності"), {}, Volume});
    acVolume->setStatusTip(none);
    acRecord = MakeAction(this, {"acRecord", none, QStringLiteral("Записати"),
                                 QKeySequence(QStringLiteral("Ctrl+R")), Record});
    acRecord->setCheckable(true);
    acGo = MakeAction(this, {"acGo", none, QStringLiteral("Старт/Стоп"),
                             QKeySequence(QStringLiteral("Ctrl+G")), Play});
    acBack =
        MakeAction(this, {"acBack", none, QStringLiteral("Назад"), QKeySequence(Qt::Key_F5), Back});
    acStop = MakeAction(this, {"acStop", none, QStringLiteral("Зупинити"), {}, Stop});
    acAbout = MakeAction(this, {"acAbout",
                                QStringLiteral("Про программу..."),
                                QStringLiteral("Про программу..."),
                                {},
                                About});

    miContents = MakeAction(
        this, {"miContents", QStringLiteral("Зміст"), QStringLiteral("Зміст"), {}, Contents});
    // A named separator instead of addSeparator, so that the reader edition can hide it together
    // with the contents item.
    miSeparator = new QAction(this);
    miSeparator->setObjectName(QStringLiteral("miSeparator"));
    miSeparator->setSeparator(true);
    // The menu item has its own caption and runs acAbout.
    miAbout = new QAction(QStringLiteral("Про програму..."), this);
    miAbout->setObjectName(QStringLiteral("miAbout"));
    miAbout->setIcon(acAbout->icon());
    connect(miAbout, &QAction::triggered, acAbout, &QAction::trigger);
    // The menu item is an action of its own, so it has to follow the enabled state of acAbout; a
    // trigger passed on to a disabled action would be lost without a sign.
    connect(acAbout, &QAction::changed, miAbout,
            [this] { miAbout->setEnabled(acAbout->isEnabled()); });

    Bind(acNew, &TMainForm::NewCommand);
    Bind(acOpen, &TMainForm::OpenCommand);
    Bind(acSave, &TMainForm::SaveCommand);
    Bind(acSaveCd, &TMainForm::SaveCdCommand);
    Bind(acActorList, &TMainForm::ActorListCommand);
    Bind(acExit, &TMainForm::ExitCommand);
    Bind(acOptions, &TMainForm::OptionsCommand);
    Bind(acProperty, &TMainForm::PropertyCommand);
    Bind(acLock, &TMainForm::LockCommand);
    Bind(acVolume, &TMainForm::VolumeCommand);
    Bind(acStop, &TMainForm::StopCommand);
    Bind(acAbout, &TMainForm::AboutCommand);
    Bind(acAdd, &TMainForm::AddCommand);
    Bind(acDelete, &TMainForm::DeleteCommand);
    // Connected directly, because this item takes no part in the rules that UpdateActions applies.
    connect(miContents, &QAction::triggered, this, &TMainForm::ContentsCommand);

    Bind(acPrint, &TMainForm::PrintCommand);
    Bind(acPreview, &TMainForm::PreviewCommand);

    // The template editor has no command: it stays disabled.
    FWithoutCommand = {acTemplate};
    // OptionsCommand uses FOptions without a test, so without a dialog its action must stay
    // disabled.
    if (!FOptions) {
        FWithoutCommand.insert(acOptions);
    }

    // Adding the actions to the window itself lets their shortcuts work whether or not a menu or
    // the tool bar shows them; acRecord, acGo and acBack are in neither.
    addActions({acNew, acOpen, acSave, acSaveCd, acPreview, acPrint, acExit, acActorList,
                acTemplate, acAdd, acDelete, acOptions, acProperty, acLock, acVolume, acRecord,
                acGo, acBack, acStop});
}

void TMainForm::CreateMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("Файл"));
    file->addActions({acNew, acOpen});
    file->addSeparator();
    file->addActions({acSave, acSaveCd});
    file->addSeparator();
    file->addActions({acPreview, acPrint});
    file->addSeparator();
    file->addAction(acExit);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("Редагування"));
    edit->addActions({acActorList, acTemplate});
    edit->addSeparator();
    edit->addActions({acAdd, acDelete});

    QMenu* service = menuBar()->addMenu(QStringLiteral("Сервіс"));
    service->addAction(acOptions);

    QMenu* help = menuBar()->addMenu(QStringLiteral("Допомога"));
    help->addActions({miContents, miSeparator, miAbout});
    for (QMenu* menu : {file, edit, service, help}) {
        // Qt menus do not show the tool tips of their actions unless told to.
        menu->setToolTipsVisible(true);
    }
}

void TMainForm::CreateToolBar() {
    tbGeneral = addToolBar(QStringLiteral("tbGeneral"));
    tbGeneral->setObjectName(QStringLiteral("tbGeneral"));
    tbGeneral->setMovable(false);
    tbGeneral->setFloatable(false);
    tbGeneral->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tbGeneral->setIconSize(QSize(24, 24));

    dtpLabel = TimePicker(this, "dtpLabel", QStringLiteral("Корегування часу поточної дії"));
    // 72 is the lower bound: if the system's time format asks for 88 pixels, the picker gets 88.
    dtpLabel->setFixedWidth(std::max(72, dtpLabel->sizeHint().width()));
    dtpLabel->setEnabled(false);
    // Each step of the picker is one change, so the entry travels while the time is turned.
    connect(dtpLabel, &QTimeEdit::timeChanged, this,
            [this](const QTime& time) { Guarded([&] { LabelTimeChanged(time); }); });

    tbGeneral->addActions({acNew, acOpen});
    tbGeneral->addSeparator();
    tbGeneral->addActions({acSave, acSaveCd});
    tbGeneral->addSeparator();
    tbGeneral->addActions({acPrint, acPreview});
    tbGeneral->addSeparator();
    tbGeneral->addAction(acActorList);
    tbGeneral->addSeparator();
    tbGeneral->addAction(acAdd);
    tbGeneral->addSeparator();
    tbGeneral->addWidget(dtpLabel);
    tbGeneral->addSeparator();
    tbGeneral->addAction(acDelete);
    tbGeneral->addSeparator();
    tbGeneral->addAction(acTemplate);
    tbGeneral->addSeparator();
    tbGeneral->addAction(acVolume);
    tbGeneral->addSeparator();
    tbGeneral->addAction(acOptions);
    tbGeneral->addSeparator();
    tbGeneral->addAction(acProperty);
    tbGeneral->addSeparator();
    tbGeneral->addAction(acLock);
}

// Builds the trial type box with the action list above and the participants below. A press in
// either list reaches ListPressed with the field it fills, so one method handles both. When the
// window grows, the upper part takes the height and the lower one keeps its own, which is the size
// that StoreLayout saves.
QWidget* TMainForm::CreateLeftPart() {
    auto* upper = new QWidget(this);
    cbCourtTrialTypeList = new QComboBox(upper);
    cbCourtTrialTypeList->setObjectName(QStringLiteral("cbCourtTrialTypeList"));
    cbCourtTrialTypeList->setEditable(false);
    auto* actions = new TPressList(upper);
    actions->setObjectName(QStringLiteral("lbAction"));
    actions->OnPress = [this](const QString& line, Qt::MouseButton button,
                              Qt::KeyboardModifiers modifiers) {
        ListPressed(TJournalEditing::TField::Action, line, button, modifiers);
    };
    lbAction = actions;
    auto* upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(4, 4, 2, 2);
    upperLayout->addWidget(Caption(QStringLiteral("Тип судового засідання:"), upper));
    upperLayout->addWidget(cbCourtTrialTypeList);
    upperLayout->addWidget(Caption(QStringLiteral("Дія:"), upper));
    upperLayout->addWidget(lbAction, 1);
    connect(cbCourtTrialTypeList, &QComboBox::currentIndexChanged, this,
            [this](int index) { Guarded([&] { CourtTrialTypeChanged(index); }); });

    pLeft = new QWidget(this);
    pLeft->setObjectName(QStringLiteral("pLeft"));
    sbActors = new QToolButton(pLeft);
    sbActors->setObjectName(QStringLiteral("sbActors"));
    sbActors->setDefaultAction(acActorList);
    sbActors->setAutoRaise(true);
    sbActors->setIconSize(QSize(16, 16));
    auto* actors = new TPressList(pLeft);
    actors->setObjectName(QStringLiteral("lbActors"));
    actors->OnPress = [this](const QString& line, Qt::MouseButton button,
                             Qt::KeyboardModifiers modifiers) {
        ListPressed(TJournalEditing::TField::Actor, line, button, modifiers);
    };
    lbActors = actors;
    auto* actorsTop = new QHBoxLayout;
    actorsTop->addWidget(Caption(QStringLiteral("Дійова особа:"), pLeft));
    actorsTop->addStretch();
    actorsTop->addWidget(sbActors);
    auto* leftLayout = new QVBoxLayout(pLeft);
    leftLayout->setContentsMargins(4, 2, 2, 4);
    leftLayout->addLayout(actorsTop);
    leftLayout->addWidget(lbActors, 1);

    FLeftSplitter = new QSplitter(Qt::Vertical, this);
    FLeftSplitter->setObjectName(QStringLiteral("LeftSplitter"));
    FLeftSplitter->setChildrenCollapsible(false);
    FLeftSplitter->addWidget(upper);
    FLeftSplitter->addWidget(pLeft);
    FLeftSplitter->setStretchFactor(0, 1);
    FLeftSplitter->setStretchFactor(1, 0);
    return FLeftSplitter;
}

// Builds the journal table above the note and playback panel. The lower part keeps its height when
// the window grows, and StoreLayout saves that height.
QWidget* TMainForm::CreateRightPanel() {
    pGeneral = new QWidget(this);
    pGeneral->setObjectName(QStringLiteral("pGeneral"));

    auto* upper = new QWidget(pGeneral);
    lvLog = new QTableWidget(0, 4, upper);
    lvLog->setObjectName(QStringLiteral("lvLog"));
    lvLog->setHorizontalHeaderLabels({QStringLiteral("Час"), QStringLiteral("Дія"),
                                      QStringLiteral("Дійова особа"), QStringLiteral("Примітки")});
    lvLog->verticalHeader()->setVisible(false);
    lvLog->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height taken from the font: a font height of 15 gives rows of 21 pixels.
    lvLog->verticalHeader()->setDefaultSectionSize(lvLog->fontMetrics().height() + 6);
    // The notes column takes what the others leave, without pushing the list into scrolling.
    lvLog->horizontalHeader()->setMinimumSectionSize(24);
    lvLog->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    lvLog->horizontalHeader()->setHighlightSections(false);
    lvLog->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lvLog->setShowGrid(true);
    lvLog->setWordWrap(false);
    lvLog->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvLog->setSelectionMode(QAbstractItemView::SingleSelection);
    lvLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvLog->setColumnWidth(1, 227);
    lvLog->setColumnWidth(2, 100);
    KeepSelectionVisible(lvLog);
    // The memo and the time picker follow the row chosen by mouse or keys, so that a note is
    // never typed into another entry than the one it shows.
    connect(lvLog, &QTableWidget::itemSelectionChanged, this,
            [this] { Guarded([this] { JournalRowChosen(); }); });
    connect(lvLog, &QTableWidget::cellClicked, this,
            [this] { Guarded([this] { JournalRowChosen(); }); });
    auto* upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(2, 4, 4, 2);
    upperLayout->addWidget(Caption(QStringLiteral("Журнал:"), upper));
    upperLayout->addWidget(lvLog, 1);

    FRightSplitter = new QSplitter(Qt::Vertical, pGeneral);
    FRightSplitter->setObjectName(QStringLiteral("RightSplitter"));
    FRightSplitter->setChildrenCollapsible(false);
    FRightSplitter->addWidget(upper);
    FRightSplitter->addWidget(CreatePlaybackPanel());
    FRightSplitter->setStretchFactor(0, 1);
    FRightSplitter->setStretchFactor(1, 0);

    auto* layout = new QVBoxLayout(pGeneral);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FRightSplitter);
    return pGeneral;
}

// Builds the note memo, the track bar with its times, the playback controls, the level frame and
// the record button. The buttons take their icon, state and shortcut from the actions created
// earlier.
QWidget* TMainForm::CreatePlaybackPanel() {
    pRight = new QWidget(this);
    pRight->setObjectName(QStringLiteral("pRight"));

    mComment = new TCommentMemo(pRight);
    mComment->OnPasteRefused = [this](int left) {
        Guarded([this, left] { RefuseCommentPaste(left); });
    };
    mComment->setObjectName(QStringLiteral("mComment"));
    mComment->setTabChangesFocus(true);
    // The filter sees the memo's keys before the memo does, which lets eventFilter refuse a key on
    // a protected session or a full note.
    mComment->installEventFilter(this);
    connect(mComment, &QPlainTextEdit::textChanged, this,
            [this] { Guarded([this] { CommentChanged(); }); });

    tbPlay = new QSlider(Qt::Horizontal, pRight);
    tbPlay->setObjectName(QStringLiteral("tbPlay"));
    // The track stays without length until UpdateLength sets its maximum from a loaded session.
    tbPlay->setRange(0, 0);
    tbPlay->setSingleStep(100);
    tbPlay->setPageStep(1000);
    tbPlay->setTickPosition(QSlider::NoTicks);
    lblStart = new QLabel(pRight);
    lblStart->setObjectName(QStringLiteral("lblStart"));
    lblEnd = new QLabel(pRight);
    lblEnd->setObjectName(QStringLiteral("lblEnd"));
    lblEnd->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    dtpTime = TimePicker(pRight, "dtpTime", QStringLiteral("Встановлення часу відтворення"));
    sbGo = new QToolButton(pRight);
    sbGo->setObjectName(QStringLiteral("sbGo"));
    sbGo->setDefaultAction(acGo);
    udStepRewind = new QSpinBox(pRight);
    udStepRewind->setObjectName(QStringLiteral("udStepRewind"));
    udStepRewind->setRange(1, 3600);
    udStepRewind->setValue(10);
    // Only the arrows change the interval.
    udStepRewind->findChild<QLineEdit*>()->setReadOnly(true);
    udStepRewind->findChild<QLineEdit*>()->setObjectName(QStringLiteral("edStepRewind"));
    udStepRewind->setToolTip(QStringLiteral("Інтервал перемотки назад (сек)"));
    sbBack = new QToolButton(pRight);
    sbBack->setObjectName(QStringLiteral("sbBack"));
    sbBack->setDefaultAction(acBack);
    lblLength = new QLabel(pRight);
    lblLength->setObjectName(QStringLiteral("lblLength"));

    // The level indicator of the recording lies in this frame.
    frIndicator = new QFrame(pRight);
    frIndicator->setObjectName(QStringLiteral("frIndicator"));
    frIndicator->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The inner area is 87 by 16 pixels whatever the style's frame width is: with a frame of 1 the
    // outer size becomes 89 by 18.
    frIndicator->setFixedSize(87 + 2 * frIndicator->frameWidth(),
                              16 + 2 * frIndicator->frameWidth());
    auto* indicatorLayout = new QHBoxLayout(frIndicator);
    indicatorLayout->setContentsMargins(frIndicator->frameWidth(), frIndicator->frameWidth(),
                                        frIndicator->frameWidth(), frIndicator->frameWidth());

    sbRecord = new QToolButton(pRight);
    sbRecord->setObjectName(QStringLiteral("sbRecord"));
    sbRecord->setDefaultAction(acRecord);
    sbRecord->setCheckable(true);
    sbRecord->setIconSize(QSize(24, 24));

    // Under the track bar: its start, the length of the recording and its end.
    lblLength->setAlignment(Qt::AlignCenter);
    auto* times = new QHBoxLayout;
    times->addWidget(lblStart);
    times->addWidget(lblLength, 1);
    times->addWidget(lblEnd);

    auto* controls = new QHBoxLayout;
    controls->addWidget(dtpTime);
    controls->addWidget(sbGo);
    controls->addWidget(udStepRewind);
    controls->addWidget(sbBack);
    controls->addStretch(1);
    controls->addWidget(frIndicator);

    auto* track = new QVBoxLayout;
    track->setSpacing(0);
    track->addWidget(tbPlay);
    track->addLayout(times);

    auto* bottom = new QGridLayout;
    bottom->addLayout(track, 0, 0);
    bottom->addLayout(controls, 1, 0);
    // Spans both rows of the grid, beside the track bar and the controls.
    bottom->addWidget(sbRecord, 0, 1, 2, 1, Qt::AlignRight | Qt::AlignVCenter);
    bottom->setColumnStretch(0, 1);

    auto* layout = new QVBoxLayout(pRight);
    layout->setContentsMargins(2, 2, 4, 4);
    lblCommentLeft = new QLabel(pRight);
    lblCommentLeft->setObjectName(QStringLiteral("lblCommentLeft"));
    lblCommentLeft->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* commentTop = new QHBoxLayout;
    commentTop->addWidget(Caption(QStringLiteral("Примітка:"), pRight));
    commentTop->addStretch();
    commentTop->addWidget(lblCommentLeft);
    layout->addLayout(commentTop);
    layout->addWidget(mComment, 1);
    // Comes after both the memo and its counter label are made, since it reads one and writes the
    // other.
    ShowCommentLeft();
    layout->addLayout(bottom);
    return pRight;
}

void TMainForm::FillCourtTrialTypes() {
    // Filling the box and resetting its index would otherwise run CourtTrialTypeChanged, which
    // passes the type on to the journal.
    const QSignalBlocker blocker(cbCourtTrialTypeList);
    cbCourtTrialTypeList->clear();
    for (int i = 0; i < FTemplates->Count(); ++i) {
        // The index in FTemplates travels with the item, so the later lookups do not depend on its
        // position in the box.
        cbCourtTrialTypeList->addItem(FTemplates->Items(i).Name, i);
    }
    cbCourtTrialTypeList->setCurrentIndex(-1);
}

// The actions may be out of date when a trigger arrives, for example from a shortcut, so they are
// evaluated again first and the command is dropped if its action is now disabled. The second
// update shows what the command changed. Commands may therefore rely on the conditions under which
// UpdateActions enables their action.
void TMainForm::Bind(QAction* action, void (TMainForm::*command)()) {
    connect(action, &QAction::triggered, this, [this, action, command] {
        UpdateActions();
        if (!action->isEnabled()) {
            return;
        }
        (this->*command)();
        UpdateActions();
    });
}

// The rules can disable any action, but they cannot enable one that is listed in FWithoutCommand.
void TMainForm::SetEnabled(QAction* action, bool enabled) {
    action->setEnabled(enabled && !FWithoutCommand.contains(action));
}

// Takes one snapshot of everything the rules look at, so that they need no access to the window.
// Without a session the fields that describe it are false or keep their initial values.
mainrules::TMainState TMainForm::State() const {
    mainrules::TMainState state;
    state.Full = TUtil::IsFullEdition;
    state.Modified = FMeeting && FMeeting->Modified();
    state.Recording = Recording();
    state.Locked = FMeeting && FMeeting->Locked;
    state.ReadOnly = !FReadOnlyReason.isEmpty();
    const int row = SelectedRow();
    state.RowSelected = row >= 0;
    // The label is read only after the row is known to be selected; SelectedRow gives a row that
    // exists in the session or -1.
    state.RowIsMarker = state.RowSelected && FMeeting->Labels(row).IsRecordingLabel();
    // Recording needs a chosen input device, numbered from 0, and a format with at least one
    // channel.
    state.CanCapture = FDeviceId >= 0 && FFormat && FFormat->nChannels > 0;
    state.Playing = FPlayer->Playing();
    if (FMeeting) {
        state.Today = FMeeting->IsToday();
        state.InArchive = TUtil::LiesInFolder(FMeeting->FileName, FSettings.DocumentsDir());
        state.JournalEmpty = FMeeting->LabelCount() == 0;
        // A position of -1 means that the session has no sound at the time shown in the playback
        // picker.
        state.PlaybackTimeSound = FMeeting->TimeToPosition(PlaybackTime()) != -1;
    }
    return state;
}

// Brings the actions into line with the present state. Property, lock and record also require a
// session here, whatever the rules say. acStop is not touched: OpenCommand and closeEvent trigger
// it from code, and a disabled action would ignore that.
void TMainForm::UpdateActions() {
    const mainrules::TMainState state = State();
    const mainrules::TActionEnabling e = mainrules::Evaluate(state);
    SetEnabled(acNew, e.New);
    SetEnabled(acOpen, e.Open);
    SetEnabled(acSave, e.Save);
    SetEnabled(acSaveCd, e.SaveCd);
    SetEnabled(acPreview, e.Preview);
    SetEnabled(acPrint, e.Print);
    SetEnabled(acExit, e.Exit);
    SetEnabled(acActorList, e.ActorList);
    SetEnabled(acTemplate, e.Template);
    SetEnabled(acAdd, e.Add);
    SetEnabled(acDelete, e.Delete);
    SetEnabled(acOptions, e.Options);
    SetEnabled(acProperty, e.Property && FMeeting != nullptr);
    SetEnabled(acLock, e.Lock && FMeeting != nullptr);
    SetEnabled(acVolume, e.Volume);
    SetEnabled(acAbout, e.About);
    SetEnabled(acRecord, e.Record && FMeeting != nullptr);
    SetEnabled(acGo, e.Go);
    SetEnabled(acBack, e.Back);
    ShowPlayGlyph(state.Playing);
    // Qt flips a checkable action by itself when it is triggered, so the check mark is set back to
    // the session's real state here.
    acLock->setChecked(e.LockChecked);
    // The time picker edits the selected entry and shares the condition for deleting it, so
    // acDelete must be updated before this line.
    dtpLabel->setEnabled(acDelete->isEnabled());
}

bool TMainForm::Recording() const {
    return FRecorder->Recording();
}

// Takes over a session, with its lock if the caller already holds one, and shows it. The steps run
// in order: write what is pending for the old session, settle the access, choose between the file
// and its temporary copy, recover sound, replace the members, refill the window. Warnings come at
// the very end, when the window already shows the new session.
void TMainForm::LoadMeeting(std::unique_ptr<TMeeting> meeting, std::unique_ptr<TSessionLock> lock) {
    // The pending write belongs to the session still in FMeeting, so it has to happen before that
    // is replaced.
    FlushTempCopy();
    // The current session opened again keeps the lock it has.
    const bool keepsLock = !lock && FLock && SameFile(FLock->SessionFile(), meeting->FileName);
    TSessionAccess access;
    if (lock) {
        access.Lock = std::move(lock);
    } else if (TUtil::IsFullEdition && !keepsLock) {
        access = sessionlock::OpenForWork(meeting->FileName);
    }
    const bool readOnly = !access.ReadOnlyReason.isEmpty();
    // A temporary copy taken in the session's place is a new object, and so not locked. The
    // copy and the sound of a session another program works on are that program's.
    std::unique_ptr<TMeeting> current =
        readOnly ? WithNewerCopy(std::move(meeting)) : TUtil::RecoverTemp(std::move(meeting));
    const bool recovered =
        !readOnly && recordingrecovery::Recover(*current, current->FolderPath());
    // Recovered sound changes the session, and without this mark SaveMeeting and AutoSaveTick
    // would pass it over as unchanged.
    if (recovered) {
        current->SetModified(true);
    }
    FMeeting = std::move(current);
    // Assigning the new lock drops the one of the previous session. This comes after FMeeting is
    // replaced, so the old session is gone before others may work on its file.
    if (!keepsLock) {
        FLock = std::move(access.Lock);
    }
    FReadOnlyReason = access.ReadOnlyReason;
    FJournal.SetReadOnlyReason(FReadOnlyReason);
    // FJournal gets a plain pointer, so it has to be told of each new session at once; the old one
    // no longer exists.
    FJournal.SetMeeting(FMeeting.get());

    for (int i = 0; i < cbCourtTrialTypeList->count(); ++i) {
        const int entry = cbCourtTrialTypeList->itemData(i, kTemplateRole).toInt();
        if (FTemplates->Items(entry).Id == FMeeting->CourtTrialTypeId) {
            {
                const QSignalBlocker blocker(cbCourtTrialTypeList);
                cbCourtTrialTypeList->setCurrentIndex(i);
            }
            CourtTrialTypeChanged(i);
            break;
        }
    }

    // Set after the trial type has been put in place, so that this setup does not run the
    // callback; the caption and the actions are brought up to date directly below.
    FMeeting->OnChange = [this](TMeeting&) {
        UpdateCaption();
        UpdateActions();
    };
    FillJournal();
    FillActors();
    UpdateCaption();
    ShowComment(QString());
    UpdateLength();
    dtpTime->setTime(FMeeting->LabelCount() > 0 ? datetime::ToQTime(FMeeting->Labels(0).Time())
                                                : QTime(0, 0));
    // No entry is selected after loading, so typing in the memo does not change a note before the
    // user has chosen a row.
    ClearJournalSelection();
    UpdateActions();
    if (recovered) {
        TUtil::ShowWarning(recordingrecovery::RecoveredNotice);
    }
    if (readOnly) {
        TUtil::ShowWarning(FReadOnlyReason);
    }
}

void TMainForm::FillJournal() {
    // The table and the session may differ in length while it is refilled, so selection signals
    // must not reach JournalRowChosen.
    const QScopedValueRollback selecting(FSelectingRow, true);
    lvLog->clearContents();
    lvLog->setRowCount(FMeeting->LabelCount());
    for (int i = 0; i < FMeeting->LabelCount(); ++i) {
        WriteRow(i);
    }
}

// Copies one label into the table row of the same number. The row must already exist in both;
// missing cells are created and existing ones reused, so the same method serves new and changed
// entries.
void TMainForm::WriteRow(int row) {
    const TTimeLabel& label = FMeeting->Labels(row);
    const QString cells[] = {systemformats::FormatLongTime(label.Time()), label.Action, label.Actor,
                             label.Comment};
    for (int column = 0; column < 4; ++column) {
        QTableWidgetItem* item = lvLog->item(row, column);
        if (!item) {
            item = new QTableWidgetItem;
            lvLog->setItem(row, column, item);
        }
        item->setText(cells[column]);
        // A text cut off by its column is read whole in the tooltip.
        item->setToolTip(cells[column]);
    }
}

void TMainForm::FillActors() {
    lbActors->clear();
    if (!FMeeting) {
        return;
    }
    for (int i = 0; i < FMeeting->ActorCount(); ++i) {
        const TActor& actor = FMeeting->Actors(i);
        // Both values are put in by one arg call, so a "%1" or "%2" inside a role or name is not
        // taken for a placeholder.
        lbActors->addItem(QStringLiteral("%1: %2").arg(actor.Role, actor.Name));
    }
}

void TMainForm::UpdateCaption() {
    const QString caption = mainrules::Caption(FMeeting.get(), !FReadOnlyReason.isEmpty());
    setWindowTitle(caption);
    generalerror::SetApplicationTitle(caption);
}

// Needs a loaded session. The start and end under the track bar are the times of the first and
// last journal entries, so they are empty while the journal is.
void TMainForm::UpdateLength() {
    tbPlay->setMaximum(static_cast<int>(FMeeting->TotalDuration()));
    tbPlay->setEnabled(true);
    if (FMeeting->LabelCount() > 0) {
        lblStart->setText(systemformats::FormatLongTime(FMeeting->Labels(0).Time()));
        lblEnd->setText(
            systemformats::FormatLongTime(FMeeting->Labels(FMeeting->LabelCount() - 1).Time()));
        lblLength->setText(QStringLiteral("Тривалісь звукозапису: %1")
                               .arg(systemformats::FormatLongTime(FMeeting->TotalDurationTime())));
    } else {
        lblStart->clear();
        lblEnd->clear();
        lblLength->clear();
    }
}

// Runs for a choice by the user and, called directly, from LoadMeeting. An index of -1 means that
// nothing is chosen and is ignored. FCourtTypeId remembers the last accepted type, which is what a
// refused change falls back to. If the type has no action file, the action list stays empty.
void TMainForm::CourtTrialTypeChanged(int index) {
    if (index < 0) {
        return;
    }
    const TTemplate& entry = FTemplates->Items(cbCourtTrialTypeList->itemData(index).toInt());
    if (!FJournal.SetCourtTrialType(entry.Id)) {
        // A protected session keeps its type, and the box shows it again.
        ShowCourtTrialType(FCourtTypeId);
        return;
    }
    FCourtTypeId = entry.Id;
    lbAction->clear();
    if (!entry.ActionsFile.isEmpty() && QFileInfo::exists(entry.ActionsFile)) {
        lbAction->addItems(listfile::Read(entry.ActionsFile));
    }
}

// Puts the box on the template with this id without telling CourtTrialTypeChanged. If no template
// has the id, the box is left with nothing chosen.
void TMainForm::ShowCourtTrialType(const QString& id) {
    const QSignalBlocker blocker(cbCourtTrialTypeList);
    cbCourtTrialTypeList->setCurrentIndex(-1);
    for (int i = 0; i < cbCourtTrialTypeList->count(); ++i) {
        if (FTemplates->Items(cbCourtTrialTypeList->itemData(i, kTemplateRole).toInt()).Id == id) {
            cbCourtTrialTypeList->setCurrentIndex(i);
            return;
        }
    }
}

QString TMainForm::ProtocolPath() const {
    return protocolmerge::ProtocolPathOf(FMeeting->FileName);
}

// Writes a modified session and then renews its protocol document. An unmodified session, no
// session and the reader edition return quietly, so callers need not test for them. An error from
// writing the session goes on to the caller and skips the steps after it.
void TMainForm::SaveMeeting() {
    if (!FMeeting || !FMeeting->Modified() || !TUtil::IsFullEdition) {
        return;
    }
    if (!FReadOnlyReason.isEmpty()) {
        TUtil::ShowWarning(FReadOnlyReason);
        return;
    }
    // A fresh installation has no archive folder until its first session is saved.
    folders::Create(QFileInfo(FMeeting->FileName).absolutePath());
    FMeeting->Save();
    // A changed session is no longer the one on its archive disc.
    archivemarker::Unmark(FMeeting->FileName);
    // Comes after the session file has been written: if that fails, the temporary copy is still
    // there with the changes.
    FMeeting->DeleteTemp();
    const TTemplate* entry = FTemplates->FindById(FMeeting->CourtTrialTypeId);
    // Without a template for the trial type there is nothing to make a protocol from, and the
    // session counts as saved all the same.
    if (!entry || entry->TemplateFile.isEmpty()) {
        return;
    }
    // The protocol document is replaced whole, so that a failure leaves the old one in place; a
    // failure is not reported.
    try {
        protocolmerge::WriteProtocolDocument(entry->TemplateFile, FSettings.Court(),
                                             ProtocolPath());
    } catch (const EError&) {
    }
}

// Has three outcomes: true lets the caller go on, false means the user cancelled, and EAbort ends
// the command while a recording runs. closeEvent treats the last two alike and stays open. If
// saving fails after the answer "yes", the error leaves from here and the caller does not go on to
// replace the session.
bool TMainForm::CanCloseMeeting() {
    if (Recording()) {
        TUtil::ShowWarning(
            QStringLiteral("Перед закриттям засідання необхідно зупинити звукозапис!"));
        throw EAbort();
    }
    // The reader edition saves nothing, so it has nothing to ask.
    if (!FMeeting || !FMeeting->Modified() || !TUtil::IsFullEdition) {
        return true;
    }
    switch (TUtil::AskSaveChanges()) {
        case TMsgButton::Yes:
            SaveMeeting();
            return true;
        case TMsgButton::No:
            return true;
        default:
            return false;
    }
}

// Returns a session together with the lock on its file, or an empty result if the user cancels the
// dialog or no file is agreed on. The room number is stored once the dialog is accepted, even if
// the file is then given up.
TNewSession TMainForm::AskNewSession() {
    FNewFrm.PrepareNew(FSettings.RoomNo(), FSettings.DocumentsDir());
    if (FNewFrm.exec() != QDialog::Accepted) {
        return {};
    }
    FSettings.SetRoomNo(FNewFrm.RoomNumber());
    std::optional<TNewSessionFile> file = TUtil::ConfirmNewSession(
        FSettings.DocumentsDir(), FNewFrm.CaseNumber(), FNewFrm.HearingDate());
    if (!file) {
        return {};
    }
    auto meeting = TUtil::NewSession(FSettings.DocumentsDir(), FNewFrm.CaseNumber(),
                                     FNewFrm.RoomNumber(), FNewFrm.ArchiveSerial(),
                                     FNewFrm.Description(), FNewFrm.HearingDate());
    // The path comes from ConfirmNewSession, because the lock returned with it was taken for
    // exactly that file.
    meeting->FileName = file->Path;
    // The setting is an index into the template list and may not fit the templates now loaded.
    // With three templates 0 to 2 are used, and another value leaves the type as NewSession set
    // it.
    const int type = FSettings.CourtTrialType();
    if (type >= 0 && type < FTemplates->Count()) {
        meeting->CourtTrialTypeId = FTemplates->Items(type).Id;
    }
    return {std::move(meeting), std::move(file->Lock)};
}

// The question about unsaved changes comes before the dialog. Cancelling either one leaves the
// present session loaded.
void TMainForm::NewCommand() {
    if (!CanCloseMeeting()) {
        return;
    }
    if (TNewSession fresh = AskNewSession(); fresh.Meeting) {
        LoadMeeting(std::move(fresh.Meeting), std::move(fresh.Lock));
    }
}

void TMainForm::OpenCommand() {
    if (!CanCloseMeeting()) {
        return;
    }
    if (FLastFrm.Execute(TLastFrm::TMode::Open) != QDialog::Accepted) {
        return;
    }
    std::unique_ptr<TMeeting> chosen = FLastFrm.TakeChosen();
    if (!chosen) {
        return;
    }
    // Playback belongs to the session still loaded, so it is stopped before LoadMeeting replaces
    // that.
    acStop->trigger();
    // A session opened from the list starts protected, and LockCommand lifts this.
    chosen->Locked = true;
    LoadMeeting(std::move(chosen));
}

void TMainForm::ActorListCommand() {
    // A locked session gets the write-protection notice and stays as it is.
    if (FEditActorForm.Execute(*FMeeting, FTemplates->FindById(FCourtTypeId),
                               FSettings.DocumentsDir())) {
        FillActors();
    }
}

void TMainForm::SaveCommand() {
    SaveMeeting();
}

// The session goes to an archive disc saved: unsaved changes are saved first, or the copy is
// not made.
void TMainForm::SaveCdCommand() {
    if (!SaveAfterQuestion()) {
        return;
    }
    // No value means that the user cancelled. FMeeting can be used here because SaveAfterQuestion
    // returns false without a session.
    const auto choice = FSaveCdForm->Execute(FMeeting->ArchiveSerial);
    if (!choice) {
        return;
    }
    TArchiveWindowUi ui(this);
    // The copy works from the file name and not from the session in memory, which is why the
    // changes had to be written first.
    TCdArchive(ui).CopySessionsToCd({FMeeting->FileName}, choice->Autorun,
                                    CdCopySettingsOf(FSettings));
}

// Returns true if the session's file may be used as it stands. That is so without a question if
// nothing was modified, since SaveMeeting then returns at once; a refused question or no session
// gives false.
bool TMainForm::SaveAfterQuestion() {
    if (!FMeeting) {
        return false;
    }
    if (FMeeting->Modified() &&
        !TUtil::Confirm(QStringLiteral("Зроблені зміни не записані. Записати?"))) {
        return false;
    }
    SaveMeeting();
    return true;
}

namespace {

// The document a session's protocol is made from: its protocol document, or while it has none
// its trial type's template, as saving would copy it.
QString ProtocolSource(const TMeeting& meeting, const TTemplateList& templates) {
    const TTemplate* entry = templates.FindById(meeting.CourtTrialTypeId);
    return protocolmerge::ProtocolSourceOf(meeting.FileName,
                                           entry ? entry->TemplateFile : QString());
}

}  // namespace

// A computer whose court is not set yet prints protocols without the court's name: said once a
// run, at the first print or preview, with where it is set. The reader edition keeps no
// settings: its protocols name the court their protocol document holds.
void TMainForm::TellIfCourtNotSet() {
    if (!TUtil::IsFullEdition || FToldCourtNotSet || !FSettings.Court().Name.isEmpty()) {
        return;
    }
    FToldCourtNotSet = true;
    TUtil::ShowWarning(QStringLiteral(
        "Назву суду ще не задано, тож у протоколі її не буде. Назву суду, місто та адресу "
        "задають у «Настройка», група «Суд (для протоколів)»."));
}

// The protocol is made from the saved session: its protocol document filled with its data.
void TMainForm::PrintCommand() {
    if (SaveAfterQuestion()) {
        TellIfCourtNotSet();
        FPrintFrame->PrintProtocol(ProtocolSource(*FMeeting, *FTemplates),
                                   protocolmerge::ProtocolDataOf(*FMeeting, FSettings.Court()));
    }
}

void TMainForm::PreviewCommand() {
    if (!SaveAfterQuestion()) {
        return;
    }
    TellIfCourtNotSet();
    // A missing or unreadable protocol document is shown here by the general error handler, so
    // that the failure does not unwind through the action's signal.
    generalerror::Guarded([this] {
        FPreviewForm->Execute(ProtocolSource(*FMeeting, *FTemplates),
                              protocolmerge::ProtocolDataOf(*FMeeting, FSettings.Court()),
                              protocolmerge::TextCopyPathOf(FMeeting->FileName), this);
    });
}

void TMainForm::OptionsCommand() {
    if (!FOptions->Execute()) {
        return;
    }
    // The choices reach FSettings first, and then the members that State and the auto-save timer
    // work from, so they take effect without a restart. The sound settings are stored separately
    // by the dialog, hence the two writes below.
    FOptions->TakeSettings(FSettings);
    FDeviceId = FOptions->DeviceId();
    FFormat = FOptions->Format();
    ApplyAutoSave();
    // Written at once, so that a crash does not lose the choices (the input among them).
    SaveSettings();
    TellMachineSettingsLost(FOptions->SaveAudioSettings(), FToldMachineChangesLost);
}

// Uses the same dialog as a new session, prepared with the values of this one. They are copied
// back only after the dialog is accepted.
void TMainForm::PropertyCommand() {
    FNewFrm.PrepareProperties(*FMeeting);
    if (FNewFrm.exec() != QDialog::Accepted) {
        return;
    }
    FMeeting->CaseDescription = FNewFrm.Description();
    FMeeting->ArchiveSerial = FNewFrm.ArchiveSerial();
    FMeeting->RoomNumber = FNewFrm.RoomNumber();
    // The three fields are plain assignments, so the change has to be marked here; without it
    // SaveMeeting would take the session for unchanged and not write it.
    FMeeting->SetModified(true);
}

// Changes just the flag. Bind calls UpdateActions afterwards, which brings the check mark and the
// other actions into line.
void TMainForm::LockCommand() {
    FMeeting->Locked = !FMeeting->Locked;
}

void TMainForm::VolumeCommand() {
    // The desktop's volume control; a desktop without one simply shows nothing.
    QProcess::startDetached(QStringLiteral("pavucontrol"), {});
}

void TMainForm::StopCommand() {
    // With nothing playing or paused, the next playback starts from the beginning.
    const QString mode = FPlayer->Status();
    if (mode == u"playing" || mode == u"paused") {
        // The follow-up stops too, or it would go on with the next phonogram.
        StopPlayback();
    } else {
        FPlayPosition = 0;
    }
}

void TMainForm::AboutCommand() {
    TAboutBox box(this);
    box.exec();
}

void TMainForm::ContentsCommand() {
    apphelp::ShowContents();
}

void TMainForm::ExitCommand() {
    close();
}

// Writes the temporary copy if there is something to write. The periodic timer, the delayed timer,
// TempCopyAtOnce and FlushTempCopy all come here, so the conditions for a copy stand in one place.
void TMainForm::AutoSaveTick() {
    // The temporary copy of a session another program works on is that program's.
    if (TUtil::IsFullEdition && FMeeting && FMeeting->Modified() && FReadOnlyReason.isEmpty()) {
        FMeeting->SaveTemp();
    }
}

void TMainForm::TempCopyAtOnce() {
    // The write made now covers the change that was waiting too, so the pending one is dropped.
    tTempCopy.stop();
    try {
        AutoSaveTick();
    } catch (...) {
        // The caller is in the middle of a recording's step: the write is tried again from the
        // event loop, where its error is shown.
        tTempCopy.start(0);
    }
}

// Steady typing gives one write per TempCopyDelayMs and not one per key, since later changes do
// not restart a running timer.
void TMainForm::TempCopySoon() {
    // A write already pending takes this change too, and comes no later for it.
    if (!tTempCopy.isActive()) {
        tTempCopy.start(TempCopyDelayMs);
    }
}

// Makes a waiting write happen now and does nothing if none waits. LoadMeeting and closeEvent call
// it while FMeeting is still the session concerned. The write is guarded, so its failure does not
// stop either of them.
void TMainForm::FlushTempCopy() {
    if (tTempCopy.isActive()) {
        tTempCopy.stop();
        Guarded([this] { AutoSaveTick(); });
    }
}

void TMainForm::SaveSettings() {
    FSettings.Save();
    if (FSettings.MachineChangesLost()) {
        TellMachineSettingsLost(FSettings.LastMachineWriteError(), FToldMachineChangesLost);
    }
}

void TMainForm::ApplyAutoSave() {
    const int seconds = FSettings.AutoSaveDocumentsDuration();
    tAutoSave.stop();
    // The setting is in seconds and the timer in milliseconds: 60 becomes 60000.
    tAutoSave.setInterval(seconds * 1000);
    // An interval of 0 never fires.
    if (FSettings.AutoSaveDocuments() && seconds > 0) {
        tAutoSave.start();
    }
}

// Gives the second pane of each splitter its stored size and the first one the rest, at least 100.
// A splitter 900 wide with 300 stored gets 600 and 300. At a width of 250 the sizes asked for are
// 100 and 300, which QSplitter scales down to the room it has.
void TMainForm::ApplyLayout() {
    const int width = std::max(FMainSplitter->width(), FSettings.pGeneral() + 100);
    FMainSplitter->setSizes({width - FSettings.pGeneral(), FSettings.pGeneral()});
    const int leftHeight = std::max(FLeftSplitter->height(), FSettings.pLeft() + 100);
    FLeftSplitter->setSizes({leftHeight - FSettings.pLeft(), FSettings.pLeft()});
    const int rightHeight = std::max(FRightSplitter->height(), FSettings.pRight() + 100);
    FRightSplitter->setSizes({rightHeight - FSettings.pRight(), FSettings.pRight()});
    // The stored width of a Windows font may be too narrow for this desktop's font: the time
    // column is at least as wide as a time.
    const int timeWidth =
        lvLog->fontMetrics().horizontalAdvance(systemformats::FormatLongTime(0.9999)) + 12;
    // A stored width of 50 with a time that needs 74 gives 74; a stored 90 stays 90.
    lvLog->setColumnWidth(0, std::max(FSettings.lvLog0(), timeWidth));
    lvLog->setColumnWidth(1, FSettings.lvLog1());
    lvLog->setColumnWidth(2, FSettings.lvLog2());
}

// Saves the size of the second pane of each splitter, the same value that ApplyLayout reads back.
// The notes column is left out because it stretches over what the others leave.
void TMainForm::StoreLayout() {
    FSettings.SetpGeneral(FMainSplitter->sizes().value(1));
    FSettings.SetpLeft(FLeftSplitter->sizes().value(1));
    FSettings.SetpRight(FRightSplitter->sizes().value(1));
    FSettings.SetlvLog0(lvLog->columnWidth(0));
    FSettings.SetlvLog1(lvLog->columnWidth(1));
    FSettings.SetlvLog2(lvLog->columnWidth(2));
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored. Applying the stored layout then would undo what the user has moved since.
    if (event->spontaneous()) {
        return;
    }
    ApplyAutoSave();
    ApplyLayout();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // Refused from the start, so that each early return below leaves the window open; it is
    // accepted once all questions are settled.
    event->ignore();
    try {
        if (!CanCloseMeeting()) {
            return;
        }
    } catch (const EAbort&) {
        // The user has already been told to stop the recording, so nothing more is shown here.
        return;
    }
    // A session closed unsaved keeps its last changes in its copy, offered at the next opening.
    FlushTempCopy();
    StoreLayout();
    try {
        SaveSettings();
    } catch (const EError&) {
        // The layout is lost for the next run, but the program still ends.
        generalerror::ShowCurrent();
    }
    if (FOptions) {
        TellMachineSettingsLost(FOptions->SaveAudioSettings(), FToldMachineChangesLost);
    }
    // Goes through Bind to StopCommand, so sound that is playing or paused ends with the window.
    acStop->trigger();
    // Stopped before the lock is released, so that the periodic timer does not write a temporary
    // copy when another program may already have the session.
    tAutoSave.stop();
    event->accept();
    // The session is closed: another program may work on it now.
    FLock.reset();
    if (FModalLoop) {
        FModalLoop->quit();
    }
}

// Shows the window and returns when closeEvent ends the loop. FModalLoop points to a local object,
// so it is cleared before that goes out of scope; a null pointer tells closeEvent that there is no
// loop to end.
void TMainForm::ShowModal() {
    setWindowModality(Qt::ApplicationModal);
    setWindowState(windowState() | Qt::WindowMaximized);
    show();
    QEventLoop loop;
    FModalLoop = &loop;
    loop.exec(QEventLoop::DialogExec);
    FModalLoop = nullptr;
}

// Journal editing.

std::optional<TRecordingPlace> TMainForm::CurrentPlace() const {
    // Only an open phonogram gives a place: between the start of the capture and its opening
    // the last phonogram's name would misplace the entry.
    if (!Recording() || FCanStart || FSegmentName.isEmpty()) {
        return std::nullopt;
    }
    // The sound captured up to now: what the phonogram holds, and what the capture has not yet
    // handed on (the buffer still filling and the buffers on their way here).
    const qint32 offset = FSegmentClock.OffsetMs(FRecorder->UndeliveredFrames());
    // The time is worked out from the same offset instead of reading the clock again, so the
    // entry's time and its place in the phonogram belong to one moment.
    return TRecordingPlace{datetime::TimeOf(FSegmentClock.TimeAt(offset)), FSegmentName, offset};
}

// Gives the row to edit, or -1. The current row alone is not enough: Qt keeps it after the
// selection is cleared, so the row must also be selected, and it must exist in the session.
int TMainForm::SelectedRow() const {
    const int row = lvLog->currentRow();
    const bool selected = FMeeting && row >= 0 && row < FMeeting->LabelCount() &&
                          lvLog->selectionModel()->isRowSelected(row, QModelIndex());
    return selected ? row : -1;
}

// The journal takes the entry first and says which row it got; the table follows. The guard covers
// the moment of insertion, when the new table row has no cells yet, and SelectJournalItem sets its
// own. The memo gets the focus so that a note can be typed straight away.
void TMainForm::AddJournalLabel(std::unique_ptr<TTimeLabel> entry) {
    const int row = FJournal.Append(std::move(entry));
    {
        const QScopedValueRollback selecting(FSelectingRow, true);
        lvLog->insertRow(row);
    }
    WriteRow(row);
    SelectJournalItem(row, false);
    FocusComment();
}

// As AddJournalLabel, but the entries from the place onwards move down. The row returned by the
// journal is used from here on, not the index asked for.
void TMainForm::InsertJournalLabel(int index, std::unique_ptr<TTimeLabel> entry) {
    const int row = FJournal.Insert(index, std::move(entry));
    {
        const QScopedValueRollback selecting(FSelectingRow, true);
        lvLog->insertRow(row);
    }
    WriteRow(row);
    SelectJournalItem(row, false);
    FocusComment();
}

// Selects an entry and shows its note and time; a row outside the journal is ignored. With follow
// set, an end label directly before a start label gives way to it: if row 4 ends one phonogram and
// row 5 starts the next, a call for 4 selects 5.
void TMainForm::SelectJournalItem(int row, bool follow) {
    if (!FMeeting || row < 0 || row >= FMeeting->LabelCount()) {
        return;
    }
    if (follow && row + 1 < FMeeting->LabelCount() && FMeeting->Labels(row).IsEndLabel() &&
        FMeeting->Labels(row + 1).IsStartLabel()) {
        ++row;
    }
    const TTimeLabel& entry = FMeeting->Labels(row);
    // The memo changes while the previous row is still selected. ShowComment blocks the memo's
    // signals, so the new text is not stored as that row's note.
    ShowComment(entry.Comment);
    const QTime time = datetime::ToQTime(entry.Time());
    // Setting the picker is no correction; an unchanged value keeps the section being typed.
    if (dtpLabel->time() != time) {
        const QSignalBlocker blocker(dtpLabel);
        dtpLabel->setTime(time);
    }
    // setCurrentCell emits the selection signal, which would lead through JournalRowChosen back
    // into this method and also change the playback time.
    const QScopedValueRollback selecting(FSelectingRow, true);
    lvLog->setCurrentCell(row, 0);
    lvLog->scrollToItem(lvLog->item(row, 0));
}

void TMainForm::RefreshJournalItem(int row) {
    WriteRow(row);
    SelectJournalItem(row, false);
}

// Clears the current cell as well as the selection, because Qt holds them apart and the current
// cell would remain.
void TMainForm::ClearJournalSelection() {
    const QScopedValueRollback selecting(FSelectingRow, true);
    lvLog->clearSelection();
    lvLog->setCurrentCell(-1, -1);
}

// Reacts to rows chosen by the user and ignores those selected by code. It alone moves the
// playback time to the entry, so adding or retiming an entry does not disturb the time set for
// playback.
void TMainForm::JournalRowChosen() {
    if (FSelectingRow) {
        return;
    }
    const int row = SelectedRow();
    if (row < 0) {
        return;
    }
    SelectJournalItem(row, false);
    dtpTime->setTime(datetime::ToQTime(FMeeting->Labels(row).Time()));
}

// A press in the action or participant list either makes a new entry or changes the field of an
// existing one; FJournal.Click decides from the Ctrl key and the selected row. If it returns
// neither, the journal stays as it is. A new entry is copied to the temporary file at once, a
// changed one after the delay.
void TMainForm::ListPressed(TJournalEditing::TField field, const QString& line,
                            Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    if (button != Qt::LeftButton) {
        return;
    }
    TJournalEditing::TClick click =
        FJournal.Click(field, line, modifiers.testFlag(Qt::ControlModifier), SelectedRow());
    if (click.NewEntry) {
        AddJournalLabel(std::move(click.NewEntry));
        TempCopyAtOnce();
    } else if (click.RelabelledRow >= 0) {
        WriteRow(click.RelabelledRow);
        FocusComment();
        TempCopySoon();
    }
    // The lists do not go through Bind, so the actions have to be updated here.
    UpdateActions();
}

// Inserts at the selected row, so the new entry takes its place and that row moves down. A null
// entry means that there is nothing to insert.
void TMainForm::AddCommand() {
    const int row = SelectedRow();
    if (std::unique_ptr<TTimeLabel> entry = FJournal.EntryToInsert(row)) {
        InsertJournalLabel(row, std::move(entry));
        TempCopyAtOnce();
    }
}

void TMainForm::DeleteCommand() {
    const int row = SelectedRow();
    // The journal decides first; if it refuses, the table is not touched and the two stay in step.
    if (!FJournal.Delete(row)) {
        return;
    }
    {
        const QScopedValueRollback selecting(FSelectingRow, true);
        lvLog->removeRow(row);
    }
    // After the removal the next entry has moved up into this row. Clearing the selection and the
    // memo keeps further typing from going into that entry.
    ClearJournalSelection();
    ShowComment(QString());
    TempCopySoon();
}

// Stores the corrected time of the selected entry, which may move it among the others. No move
// returned means that nothing changed, and the table is left alone.
void TMainForm::LabelTimeChanged(const QTime& time) {
    const int row = SelectedRow();
    if (row < 0) {
        return;
    }
    const std::optional<TJournalEditing::TMove> move =
        FJournal.SetTime(row, datetime::FromQTime(time));
    if (!move) {
        return;
    }
    // Every row between the old place and the new one shows its entry again.
    const int step = move->To >= move->From ? 1 : -1;
    for (int r = move->From; r != move->To + step; r += step) {
        WriteRow(r);
    }
    // The selection goes with the entry, so the next step of the picker corrects the same one.
    SelectJournalItem(move->To, false);
    TempCopySoon();
}

// Shows a note without storing it: with the signals blocked, CommentChanged does not run and
// cannot write the text into the selected row. The counter is normally updated there, so it is
// updated by hand here.
void TMainForm::ShowComment(const QString& comment) {
    const QSignalBlocker blocker(mComment);
    mComment->setPlainText(TJournalEditing::MemoFromComment(comment));
    mComment->moveCursor(QTextCursor::End);
    ShowCommentLeft();
}

void TMainForm::ShowCommentLeft() {
    lblCommentLeft->setText(QStringLiteral("Залишилось символів: %1").arg(mComment->Left()));
}

void TMainForm::RefuseCommentPaste(int left) {
    FExclamation();
    TUtil::ShowWarning(QStringLiteral("Текст не вставлено: примітка вміщує не більше %1 символів, "
                                      "вільних лишилося %2.")
                           .arg(TJournalEditing::MaxCommentLength)
                           .arg(left));
}

// The memo is disabled in the reader edition and then gets no focus. Otherwise the caret goes to
// the end, so typing continues the note.
void TMainForm::FocusComment() {
    if (!mComment->isEnabled()) {
        return;
    }
    mComment->moveCursor(QTextCursor::End);
    mComment->setFocus();
}

// The text is cut to the limit before the counter is shown and before FJournal gets it, so a
// stored note does not exceed the limit. Without a selected row the text stays in the memo and is
// not stored.
void TMainForm::CommentChanged() {
    LimitComment();
    ShowCommentLeft();
    const int row = SelectedRow();
    if (row < 0) {
        return;
    }
    if (FJournal.SetComment(row, mComment->toPlainText())) {
        WriteRow(row);
        TempCopySoon();
    } else {
        // A protected session keeps its note, and the memo shows it again.
        ShowComment(FMeeting->Labels(row).Comment);
    }
}

void TMainForm::LimitComment() {
    // A paste beyond the limit keeps only what fits: the characters just before the caret,
    // the ones it inserted, go.
    QString text = mComment->toPlainText();
    if (TJournalEditing::StoredLength(text) <= TJournalEditing::MaxCommentLength) {
        return;
    }
    int caret = mComment->textCursor().position();
    // If the text is two ordinary characters over and the caret stands at 8, the characters at 7
    // and 6 go and the caret ends at 6. The stored length is worked out again each time, because a
    // line break counts for more than one character.
    while (caret > 0 && TJournalEditing::StoredLength(text) > TJournalEditing::MaxCommentLength) {
        text.remove(--caret, 1);
    }
    // Reached when everything before the caret is gone and the text is still too long; the rest is
    // taken from the end.
    while (TJournalEditing::StoredLength(text) > TJournalEditing::MaxCommentLength) {
        text.chop(1);
    }
    // Setting the text would otherwise run CommentChanged again from inside itself. It also moves
    // the caret to the start, so the caret is put back below.
    const QSignalBlocker blocker(mComment);
    mComment->setPlainText(text);
    QTextCursor cursor = mComment->textCursor();
    cursor.setPosition(std::min(caret, static_cast<int>(text.size())));
    mComment->setTextCursor(cursor);
}

// Returns true to swallow the key before the memo sees it. Keys that do not edit pass, so a
// protected note can still be read and copied from. With one character left a letter fits exactly,
// but Enter needs two and is refused with the sound.
bool TMainForm::CommentKeyPressed(const QKeyEvent& key) {
    if (!FMeeting || !EditsText(key)) {
        return false;
    }
    if (!FJournal.MayEdit()) {
        return true;
    }
    const int added = AddedLength(key);
    // A key that replaces selected text may well shorten the note, so it is let through;
    // LimitComment cuts the result if it is still too long.
    const bool replaces = mComment->textCursor().hasSelection();
    if (added > 0 && !replaces &&
        TJournalEditing::StoredLength(mComment->toPlainText()) + added >
            TJournalEditing::MaxCommentLength) {
        FExclamation();
        return true;
    }
    return false;
}

// Handles three cases: the release of the track bar, keys typed into the memo, and the memo's
// claim on the journal shortcuts. Everything else goes on to the base class.
bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tbPlay && event->type() == QEvent::MouseButtonRelease &&
        static_cast<const QMouseEvent&>(*event).button() == Qt::LeftButton) {
        // The slider takes the release first, then playback starts where it was left.
        const bool handled = QMainWindow::eventFilter(watched, event);
        // A timer of zero runs from the event loop, after the slider has dealt with this release.
        QTimer::singleShot(0, this, [this] { Guarded([this] { TrackReleased(); }); });
        return handled;
    }
    if (watched == mComment && event->type() == QEvent::KeyPress) {
        return CommentKeyPressed(static_cast<const QKeyEvent&>(*event));
    }
    // The memo would take Ctrl+Ins (copy) and Ctrl+Del (delete a word) for itself; they are
    // the journal's add and delete, and the memo has the focus after every new entry.
    if (watched == mComment && event->type() == QEvent::ShortcutOverride) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        const QKeySequence pressed(key.keyCombination());
        if (pressed == acAdd->shortcut() || pressed == acDelete->shortcut()) {
            // Qt offers a key as ShortcutOverride first, and a widget that accepts it gets the key
            // instead of the shortcut. Leaving the event ignored and returning true keeps the memo
            // from accepting it, so the action runs.
            event->ignore();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
