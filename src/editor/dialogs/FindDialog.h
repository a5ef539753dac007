#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabBar;
class TMvFindProcessor;

// The find and replace dialog of an editor's find processor: a small window that stays on top
// and is not modal. The tab "Знайти" searches (and marks every occurrence), the tab "Замінити"
// (only in template text) replaces. Enter anywhere presses "Знайти далі", Esc closes the
// dialog, and closing it closes the processor. Its widgets are named after what they hold
// ("findText", "replaceText", "findNext", "replace", "replaceAll", "findAll", "cancel",
// "wholeWords", "caseSensitive", "forward", "backward", "tabs").
class TFFind : public QDialog {
public:
    // The dialog for a processor of the editor widget `editor` (placement, and the window it
    // stays over).
    TFFind(TMvFindProcessor& processor, QWidget* editor);

    // Places the dialog on the screen with its top at the editor's top and its centre over the
    // editor's.
    void PlaceOverEditor();
    // What activation does: start and origin at the caret, the lists and the tabs filled in.
    void Activated();

    void FindNext();
    void Replace();
    void ReplaceAll();
    void FindAll();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    bool OnReplaceTab() const;
    void TabChanged();
    void UpdateButtons();
    void UpdateTabs();
    // Start and origin at the caret, as after opening.
    void Restart();
    void TakeTexts(bool replacing);
    void Deactivated();
    void Message(const QString& text);

    TMvFindProcessor& FProcessor;
    QWidget* FEditor;
    QTabBar* FTabs;
    QLabel* FReplaceLabel;
    QComboBox* FFindText;
    QComboBox* FReplaceText;
    QCheckBox* FWholeWords;
    QCheckBox* FCaseSensitive;
    QRadioButton* FForward;
    QRadioButton* FBackward;
    QPushButton* FFindNext;
    QPushButton* FReplace;
    QPushButton* FReplaceAll;
    QPushButton* FCancel;
    QPushButton* FFindAll;
    bool FClosing = false;
};
