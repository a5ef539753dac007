#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

#include "app/SessionOrder.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class TMeeting;
class TSetting;

// The open dialog "Відкрити засідання": the sessions of a folder, one row each, sorted by a
// column; reused for the disc-to-disc copy with several rows selected.
class TLastFrm : public QDialog {
public:
    enum class TMode { Open, Copy };
    // The copy mode's "Копіювати": the chosen session files and the autostart box.
    using TCopyHandler = std::function<void(const QStringList& sessionFiles, bool autoStart)>;

    explicit TLastFrm(TSetting& settings, QWidget* parent = nullptr);
    ~TLastFrm() override;

    // Puts the dialog in a mode, lists its folder and shows it modally. The reader edition says
    // so when its folder does not exist.
    int Execute(TMode mode);
    void SetMode(TMode mode);
    TMode Mode() const { return FMode; }
    // The folder a showing starts with: the first CD drive's "Documents" in copy mode when there
    // is a CD drive, else DocumentsDir; without a trailing separator.
    QString StartFolder() const;

    // Lists the sessions of folder: one row per session file, and in open mode one per session
    // that exists only as its temporary copy; sorted by date, newest first, and the first row
    // selected (every row in copy mode). A file that cannot be read stops the
    // listing: its error is shown and the rows made so far stay, unsorted.
    void FillFolder(const QString& folder);

    // Sorts by a column as a click on its header does.
    void ClickColumn(int column);
    const sessionorder::TSortState& Sort() const { return FSort; }

    // The session of the last row selected, or none.
    TMeeting* Chosen() const { return FChosen; }
    // Hands the chosen session over to the caller.
    std::unique_ptr<TMeeting> TakeChosen();

    void SetCopyHandler(TCopyHandler handler) { FCopyHandler = std::move(handler); }

    QLineEdit* edPath = nullptr;
    QToolButton* sbPath = nullptr;
    QTreeWidget* lvProtocols = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    QCheckBox* cbAutoStart = nullptr;

private:
    void SortRows();
    void ShowRows();
    void SelectionChanged();
    void OkClicked();
    void RowDoubleClicked();
    void BrowseFolder();
    TMeeting* SessionOfRow(int row) const;

    TSetting& FSettings;
    TMode FMode = TMode::Open;
    sessionorder::TSortState FSort;
    std::vector<std::unique_ptr<TMeeting>> FSessions;
    TMeeting* FChosen = nullptr;
    TCopyHandler FCopyHandler;
};
