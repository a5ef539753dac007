/*
 * Lists the sessions of a folder in a modal dialog and yields either one session to open or a list
 * of file names to copy. Execute sets the mode, fills the list from the start folder and runs the
 * dialog; the mode comes first because it decides what is listed and which rows are selected.
 * FSessions owns the loaded sessions, and each row carries the index of its session there, so a
 * sort of FSessions has to be followed by ShowRows. FChosen is a plain pointer into FSessions,
 * kept current by SelectionChanged. After an accepted dialog in open mode the caller takes that
 * session out with TakeChosen, while copy mode passes the file names to FCopyHandler and leaves
 * the dialog open.
 */
#include "app/LastForm.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/SelectDir.h"
#include "core/SystemFormats.h"
#include "session/Meeting.h"
#include "session/SessionFolder.h"
#include "session/Setting.h"
#include "session/Util.h"

namespace {

// Data role on column 0 that holds the row's index into FSessions; ShowRows writes it and
// SessionOfRow reads it.
constexpr int kSessionRole = Qt::UserRole;

// Chops every "/" from the end but leaves a lone root: "/media/cd//" becomes "/media/cd", and "/"
// stays "/" because of the size test.
QString WithoutTrailingSeparator(QString folder) {
    while (folder.size() > 1 && folder.endsWith(u'/')) {
        folder.chop(1);
    }
    return folder;
}

}  // namespace

TLastFrm::TLastFrm(TSetting& settings, QWidget* parent) : QDialog(parent), FSettings(settings) {
    setObjectName(QStringLiteral("LastFrm"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeGripEnabled(true);

    edPath = new QLineEdit(this);
    edPath->setObjectName(QStringLiteral("edPath"));
    edPath->setReadOnly(true);
    sbPath = new QToolButton(this);
    sbPath->setObjectName(QStringLiteral("sbPath"));
    sbPath->setText(QStringLiteral("..."));
    connect(sbPath, &QToolButton::clicked, this, &TLastFrm::BrowseFolder);

    lvProtocols = new QTreeWidget(this);
    lvProtocols->setObjectName(QStringLiteral("lvProtocols"));
    lvProtocols->setRootIsDecorated(false);
    lvProtocols->setUniformRowHeights(true);
    lvProtocols->setAllColumnsShowFocus(true);
    lvProtocols->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvProtocols->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvProtocols->setHeaderLabels({QStringLiteral("Справа №"), QStringLiteral("Засідання від"),
                                  QStringLiteral("За обвинуваченням / За позовом")});
    lvProtocols->setColumnWidth(0, 65);
    lvProtocols->setColumnWidth(1, 80);
    lvProtocols->header()->setStretchLastSection(true);
    lvProtocols->header()->setSectionsClickable(true);
    lvProtocols->header()->setSortIndicatorShown(false);
    // The selection stays visible while the list has no focus.
    QPalette palette = lvProtocols->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    lvProtocols->setPalette(palette);
    connect(lvProtocols->header(), &QHeaderView::sectionClicked, this, &TLastFrm::ClickColumn);
    connect(lvProtocols, &QTreeWidget::itemSelectionChanged, this, &TLastFrm::SelectionChanged);
    connect(lvProtocols, &QTreeWidget::itemDoubleClicked, this, &TLastFrm::RowDoubleClicked);

    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    // Nothing is listed yet; SelectionChanged enables the button once a row is selected.
    btnOk->setEnabled(false);
    btnCancel = new QPushButton(QStringLiteral("Відміна"), this);
    connect(btnOk, &QPushButton::clicked, this, &TLastFrm::OkClicked);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    cbAutoStart = new QCheckBox(QStringLiteral("Робити диск з автостартом"), this);
    cbAutoStart->setObjectName(QStringLiteral("cbAutoStart"));

    auto* path = new QHBoxLayout;
    path->addWidget(edPath, 1);
    path->addWidget(sbPath);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cbAutoStart);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(path);
    layout->addWidget(lvProtocols, 1);
    layout->addLayout(buttons);

    resize(550, 558);
    SetMode(TMode::Open);
}

// Defined here because the header merely declares TMeeting, and destroying the unique_ptr elements
// of FSessions needs the complete type.
TLastFrm::~TLastFrm() = default;

// Changes the widgets but does not reload the list, so a change of mode needs FillFolder after it,
// as Execute does. The autostart box is cleared on each call, so a tick does not carry over to the
// next showing.
void TLastFrm::SetMode(TMode mode) {
    FMode = mode;
    const bool open = mode == TMode::Open;
    setWindowTitle(open ? QStringLiteral("Відкрити засідання")
                        : QStringLiteral("Копіювання засідань на компакт-диск"));
    lvProtocols->setSelectionMode(open ? QAbstractItemView::SingleSelection
                                       : QAbstractItemView::ExtendedSelection);
    btnOk->setText(open ? QStringLiteral("OK") : QStringLiteral("Копіювати"));
    cbAutoStart->setVisible(!open);
    cbAutoStart->setChecked(false);
}

// "Documents" is joined to the drive path as it is, so that path has to bring its own separator:
// "/media/cd/" gives "/media/cd/Documents".
QString TLastFrm::StartFolder() const {
    const QString cd = TUtil::FirstCdDrive();
    const QString folder = FMode == TMode::Copy && !cd.isEmpty() ? cd + QStringLiteral("Documents")
                                                                 : FSettings.DocumentsDir();
    return WithoutTrailingSeparator(folder);
}

int TLastFrm::Execute(TMode mode) {
    SetMode(mode);
    const QString folder = StartFolder();
    FillFolder(folder);
    // The reader edition has nothing to show but what lies in its folder: an empty list with no
    // word would look like a disc without sessions. (A new installation of the full edition
    // makes its archive folder with the first session.)
    if (!TUtil::IsFullEdition && !QFileInfo(folder).isDir()) {
        TUtil::ShowWarning(
            QStringLiteral("Теки «%1» немає. Виберіть теку із засіданнями кнопкою «...».")
                .arg(folder));
    }
    lvProtocols->setFocus();
    return exec();
}

void TLastFrm::FillFolder(const QString& folder) {
    edPath->setText(folder);
    FSort = sessionorder::TSortState();
    // Cleared before the sessions are destroyed, since it points at one of them.
    FChosen = nullptr;
    FSessions.clear();
    lvProtocols->clear();
    btnOk->setEnabled(false);

    // A hearing that was never saved is there only as its temporary copy, which opening it
    // offers. A disc copy needs a session file, so copying lists none of them.
    sessionfolder::TListing listing = sessionfolder::Load(folder, FMode == TMode::Open);
    FSessions = std::move(listing.Sessions);
    SortRows();
    ShowRows();
    // ShowRows has lifted its signal block by now, so selecting here runs SelectionChanged, which
    // sets FChosen and enables the OK button. With an empty folder both stay as they were reset
    // above.
    if (lvProtocols->topLevelItemCount() > 0) {
        if (FMode == TMode::Copy) {
            lvProtocols->selectAll();
        } else {
            lvProtocols->setCurrentItem(lvProtocols->topLevelItem(0));
        }
    }
    // The files that could not be read are named in a warning once the list is made, so that
    // the list it leaves behind is the whole, sorted one.
    if (!listing.Damaged.empty()) {
        TUtil::ShowWarning(listing.DamageReport());
    }
}

// The rows are built anew, so the selection is remembered as TMeeting pointers and not as row
// numbers. Sorting moves the owning pointers about inside FSessions, but the sessions themselves
// stay at their addresses.
void TLastFrm::ClickColumn(int column) {
    FSort.Click(column);
    // The sessions chosen so far stay chosen in their new places.
    std::vector<TMeeting*> selected;
    for (QTreeWidgetItem* item : lvProtocols->selectedItems()) {
        selected.push_back(SessionOfRow(lvProtocols->indexOfTopLevelItem(item)));
    }
    TMeeting* chosen = FChosen;
    SortRows();
    ShowRows();
    for (int row = 0; row < lvProtocols->topLevelItemCount(); ++row) {
        if (std::find(selected.begin(), selected.end(), SessionOfRow(row)) != selected.end()) {
            lvProtocols->topLevelItem(row)->setSelected(true);
        }
    }
    // Selecting the rows again ran SelectionChanged, which may have settled on another of them.
    FChosen = chosen;
}

// Moves the session out and leaves its slot null, so the indexes held by the other rows still fit.
// Sorting and showing dereference every slot, so the list has to be filled again before it is used
// further; Execute does that.
std::unique_ptr<TMeeting> TLastFrm::TakeChosen() {
    for (auto& session : FSessions) {
        // The test for an empty slot also keeps a null FChosen from matching a session already
        // taken.
        if (session && session.get() == FChosen) {
            FChosen = nullptr;
            return std::move(session);
        }
    }
    return nullptr;
}

// The sort is stable: sessions that are equal in the new column keep the order the previous sort
// gave them.
void TLastFrm::SortRows() {
    std::stable_sort(FSessions.begin(), FSessions.end(), [this](const auto& a, const auto& b) {
        return sessionorder::Compare(*a, *b, FSort.Column, FSort.Direction) < 0;
    });
}

void TLastFrm::ShowRows() {
    // Clearing the list would otherwise run SelectionChanged halfway and change FChosen, which
    // ClickColumn reads before the rebuild and restores after it.
    const QSignalBlocker blocker(lvProtocols);
    lvProtocols->clear();
    for (size_t i = 0; i < FSessions.size(); ++i) {
        const TMeeting& session = *FSessions[i];
        auto* item = new QTreeWidgetItem(lvProtocols);
        item->setText(0, session.CaseNumber);
        item->setText(1, systemformats::FormatShortDate(session.HearingDate));
        // A description of several lines is joined with spaces, because a row has the height of
        // one line.
        item->setText(
            2,
            QString(session.CaseDescription).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
        item->setData(0, kSessionRole, static_cast<qulonglong>(i));
    }
    // The case number and the date are not cut: the columns widen to their texts.
    const int designWidths[] = {65, 80};
    // The design width is the lower bound: in column 0 a content width of 50 gives 65, and one of
    // 92 gives 92.
    for (int column = 0; column < 2; ++column) {
        lvProtocols->resizeColumnToContents(column);
        lvProtocols->setColumnWidth(
            column, std::max(designWidths[column], lvProtocols->columnWidth(column)));
    }
}

TMeeting* TLastFrm::SessionOfRow(int row) const {
    QTreeWidgetItem* item = lvProtocols->topLevelItem(row);
    if (!item) {
        return nullptr;
    }
    return FSessions.at(item->data(0, kSessionRole).toULongLong()).get();
}

// The current row wins if it is part of the selection. Otherwise the last selected row is taken,
// which covers a selection made in code without a current row, such as selectAll in copy mode.
void TLastFrm::SelectionChanged() {
    const QList<QTreeWidgetItem*> selected = lvProtocols->selectedItems();
    QTreeWidgetItem* current = lvProtocols->currentItem();
    if (current && current->isSelected()) {
        FChosen = SessionOfRow(lvProtocols->indexOfTopLevelItem(current));
    } else if (!selected.isEmpty()) {
        FChosen = SessionOfRow(lvProtocols->indexOfTopLevelItem(selected.last()));
    }
    // Copying needs the disc archive's copy procedure attached.
    const bool canConfirm = FMode == TMode::Open || FCopyHandler != nullptr;
    btnOk->setEnabled(FChosen != nullptr && !selected.isEmpty() && canConfirm);
}

// In copy mode the dialog is not accepted, so it stays open after the handler returns. The files
// are gathered in row order, that is, in the order of the present sort and not of the clicks.
void TLastFrm::OkClicked() {
    if (FMode == TMode::Open) {
        accept();
        return;
    }
    QStringList files;
    for (int row = 0; row < lvProtocols->topLevelItemCount(); ++row) {
        if (lvProtocols->topLevelItem(row)->isSelected()) {
            files << SessionOfRow(row)->FileName;
        }
    }
    if (FCopyHandler) {
        FCopyHandler(files, cbAutoStart->isChecked());
    }
}

// In copy mode a double click does nothing, as it would start a copy from what is meant as a
// selection.
void TLastFrm::RowDoubleClicked() {
    if (FMode == TMode::Open && btnOk->isEnabled()) {
        accept();
    }
}

// A cancelled choice leaves the list and its selection as they are; an accepted one lists the
// folder anew, even if it is the same one.
void TLastFrm::BrowseFolder() {
    TSelectDir browser;
    browser.Directory = edPath->text();
    if (browser.Execute(this)) {
        FillFolder(WithoutTrailingSeparator(browser.Directory));
    }
}
