/*
 * Runs the opening dialog and hands the chosen session to the main window. The constructor reads
 * the settings first, because the folder whose disk is measured comes from them, then builds the
 * widgets and starts the clock. SetWindows has to be called before the dialog is shown: the button
 * handlers use both window pointers without a null check. Showing the dialog queues Showing, which
 * cleans the archive in the full edition and goes straight to the past sessions in the other one.
 * New and past sessions both end in RunMainWindow, which closes the dialog after the main window
 * returns.
 */
#include "app/StartForm.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStorageInfo>
#include <QVBoxLayout>

#include "app/AppIcons.h"
#include "app/GeneralError.h"
#include "app/IdleUpdater.h"
#include "app/LastForm.h"
#include "app/MainForm.h"
#include "archive/ui/ArchiveWindowUi.h"
#include "archive/CdArchive.h"
#include "core/Error.h"
#include "core/SystemFormats.h"
#include "platform/disc/DiscBurner.h"
#include "session/Meeting.h"
#include "session/Setting.h"
#include "session/Util.h"

namespace {

constexpr qint64 kMegabyte = 1024 * 1024;

QLabel* ValueLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// Enter presses the button that has the focus, as Space does.
QPushButton* Button(QWidget* parent, const char* name, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(true);
    return button;
}

}  // namespace

qint64 TStartForm::SystemFreeSpace(const QString& folder) {
    // A folder not made yet (a fresh installation's archive) lies on the disk of its nearest
    // existing parent.
    QFileInfo info(QDir::cleanPath(QDir(folder).absolutePath()));
    // The root test ends the climb when even the drive is absent: the parent of a root is the root
    // itself, so the loop would not stop without it.
    while (!info.exists() && !info.isRoot()) {
        info = QFileInfo(info.absolutePath());
    }
    const QStorageInfo storage(info.absoluteFilePath());
    // A volume that cannot be read counts as 0 bytes, which is shown as "0 Мб" and lies below any
    // positive minimum in Showing.
    return storage.isValid() ? storage.bytesAvailable() : 0;
}

QString TStartForm::FreeSpaceText(qint64 megabytes) {
    return QStringLiteral("%1 Мб").arg(megabytes);
}

QString TStartForm::NowText() {
    // One reading of the clock serves both halves, so the text cannot join the date before
    // midnight to a time after it.
    const TDateTime now = datetime::Now();
    return systemformats::FormatShortDate(now) + u' ' + systemformats::FormatLongTime(now);
}

TStartForm::TStartForm(TFreeSpaceSource freeSpace, QWidget* parent)
    : QDialog(parent), FSettings(std::make_unique<TSetting>()) {
    setObjectName(QStringLiteral("StartForm"));
    setWindowTitle(QStringLiteral("Вибір режиму роботи"));
    setWindowIcon(appicons::ProgramIcon());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    try {
        FSettings->Load(TDiscBurner::BurningInstalled());
    } catch (const EError&) {
        // The values read before the faulty one stand; the program goes on starting.
        generalerror::ShowCurrent();
    }

    lblNow = ValueLabel(this, "lblNow");
    lblDiskFree = ValueLabel(this, "lblDiskFree");
    btnNew = Button(this, "btnNew", QStringLiteral("Нове засідання"));
    btnLast = Button(this, "btnLast", QStringLiteral("Минуле засідання"));
    btnCopy = Button(this, "btnCopy", QStringLiteral("Копіювання з CD на CD"));
    btnExit = Button(this, "btnExit", QStringLiteral("Вийти з програми"));
    connect(btnNew, &QPushButton::clicked, this, &TStartForm::NewClicked);
    connect(btnLast, &QPushButton::clicked, this, &TStartForm::LastClicked);
    connect(btnCopy, &QPushButton::clicked, this, &TStartForm::CopyClicked);
    // Esc rejects the dialog as "Вийти з програми" does; both end the program.
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);

    auto* facts = new QGridLayout;
    facts->addWidget(new QLabel(QStringLiteral("Поточні дата та час:"), this), 0, 0);
    facts->addWidget(lblNow, 0, 1);
    facts->addWidget(new QLabel(QStringLiteral("Розмір вільного місця на диску:"), this), 1, 0);
    facts->addWidget(lblDiskFree, 1, 1);
    facts->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(facts);
    layout->addSpacing(6);
    for (QPushButton* button : {btnNew, btnLast, btnCopy, btnExit}) {
        button->setMinimumHeight(30);
        layout->addWidget(button);
    }

    // Integer division drops the part megabyte: 5 767 168 bytes (5.5 MB) give 5.
    FFreeMegabytes = freeSpace(FSettings->DocumentsDir()) / kMegabyte;
    lblDiskFree->setText(FreeSpaceText(FFreeMegabytes));
    lblNow->setText(NowText());

    // The callback reaches lblNow through this. As a member, the updater is destroyed before the
    // QDialog destructor deletes the child label.
    FIdle = std::make_unique<TIdleUpdater>([this] { lblNow->setText(NowText()); });
    // The clock also moves while nothing else happens.
    FClock.setInterval(1000);
    // No slot is connected to the timeout here; the tick serves to wake the event loop once a
    // second.
    FClock.start();

    // The size hint counts only once the layout is filled. A hint of 300 x 180 gives 300 x 189, so
    // longer texts widen the dialog instead of being cut.
    setFixedSize(QSize(273, 189).expandedTo(sizeHint()));
    // The dialog is worked from the keyboard as much as with the mouse: the focused button
    // shows its focus frame from the start, not only after the first Tab.
    setAttribute(Qt::WA_KeyboardFocusChange);
    btnNew->setFocus();
}

// Defined here because the header only declares TSetting and TIdleUpdater, and unique_ptr needs
// the complete types to delete them.
TStartForm::~TStartForm() = default;

// Both windows are borrowed, not owned, and must outlive their use here. The handler keeps a plain
// this, so lastForm must not call it once the dialog is gone.
void TStartForm::SetWindows(TMainForm& mainForm, TLastFrm& lastForm) {
    FMainForm = &mainForm;
    FLastForm = &lastForm;
    FLastForm->SetCopyHandler([this](const QStringList& sessionFiles, bool autoStart) {
        CopySessions(sessionFiles, autoStart);
    });
}

void TStartForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore after minimizing, and must
    // not repeat the start steps.
    if (!event->spontaneous()) {
        // After the dialog has appeared, so that its questions stand over it.
        QTimer::singleShot(0, this, [this] { Showing(); });
    }
}

void TStartForm::Showing() {
    if (!TUtil::IsFullEdition) {
        btnNew->setEnabled(false);
        // click() emits its signal synchronously, so LastClicked has run to its end before the
        // return.
        btnLast->click();
        return;
    }
    CleanArchive();
    if (FFreeMegabytes < FSettings->MinFreeSpace()) {
        TUtil::ShowWarning(
            QStringLiteral("Кількість вільного місця на диску менше мінімально допустимого!"));
    }
}

void TStartForm::CleanArchive() {
    TArchiveWindowUi ui(this);
    TCdArchive(ui).CleanArchive(FSettings->DocumentsDir(), FSettings->MaxStoragePeriod());
}

void TStartForm::NewClicked() {
    TNewSession fresh = FMainForm->AskNewSession();
    // No meeting means there is nothing to open, and the dialog stays up for another choice.
    if (!fresh.Meeting) {
        return;
    }
    hide();
    RunMainWindow(std::move(fresh.Meeting), std::move(fresh.Lock));
}

// Without a chosen session the full edition falls back to the dialog, while the other edition ends
// it, since a past session is what it starts with.
void TStartForm::LastClicked() {
    if (FLastForm->Execute(TLastFrm::TMode::Open) != QDialog::Accepted) {
        if (!TUtil::IsFullEdition) {
            reject();
        }
        return;
    }
    std::unique_ptr<TMeeting> chosen = FLastForm->TakeChosen();
    if (!chosen) {
        return;
    }
    if (TUtil::IsFullEdition) {
        hide();
    }
    // Set before the meeting is handed over, as it is moved away in the next call. No session lock
    // goes with it, unlike NewClicked, which passes on the one it received.
    chosen->Locked = true;
    RunMainWindow(std::move(chosen));
}

void TStartForm::CopyClicked() {
    // The result is not needed: the copying itself runs through the handler installed by
    // SetWindows.
    FLastForm->Execute(TLastFrm::TMode::Copy);
}

void TStartForm::CopySessions(const QStringList& sessionFiles, bool autoStart) {
    // CopySessionsToCd does not stop at an empty list by itself; when burning, it would go on to
    // empty the burn area.
    if (sessionFiles.isEmpty()) {
        return;
    }
    TArchiveWindowUi ui(FLastForm);
    TCdArchive(ui).CopySessionsToCd(sessionFiles, autoStart, CdCopySettingsOf(*FSettings));
}

// Takes over the meeting and the lock. The dialog may already be hidden, so a failed load shows it
// again before the exception goes on to the caller.
void TStartForm::RunMainWindow(std::unique_ptr<TMeeting> meeting,
                               std::unique_ptr<TSessionLock> lock) {
    try {
        FMainForm->LoadMeeting(std::move(meeting), std::move(lock));
    } catch (...) {
        // The program must keep a window to go on from.
        show();
        throw;
    }
    FMainForm->ShowModal();
    accept();
}
