/*
 * Builds the dialog's widgets in code and hands what the user types to the find processor, which
 * does the searching and replacing. The action methods call TakeTexts() to copy texts, direction
 * and options into the processor before they run the search, and report its end through the host.
 * When FindNext() or Replace() runs out of matches, Reset() and Restart() make the next search
 * begin at the caret. The text lists are loaded from the processor by Activated() and stored back
 * by Deactivated(). Both tabs use the same widgets, which TabChanged() and UpdateButtons() show,
 * hide and enable.
 */
#include "editor/dialogs/FindDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>
#include <exception>

#include "editor/find/FindProcessor.h"
#include "editor/model/document/TextStorage.h"

namespace {

QPushButton* Button(const QString& text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    // With auto-default on, a push button in a dialog becomes the default as soon as it has the
    // focus. Off, the default stays with the button the constructor marks.
    button->setAutoDefault(false);
    return button;
}

QComboBox* TextBox(const char* name, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    // NoInsert keeps Qt from adding the typed text to the list on Enter; new entries come in
    // through Remember().
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(260);
    return box;
}

QStringList Items(const QComboBox& box) {
    QStringList items;
    for (int i = 0; i < box.count(); ++i) {
        items << box.itemText(i);
    }
    return items;
}

// A text not yet in the list joins it; the list goes back to the history.
void Remember(QComboBox& box, const QString& text, QStringList& history) {
    // The match is exact, so "Text" and "text" are two entries. Adding the first item to an empty
    // box makes that item current, so the edit text is set again afterwards.
    if (box.findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) {
        box.addItem(text);
        box.setEditText(text);
    }
    history = Items(box);
}

}  // namespace

TFFind::TFFind(TMvFindProcessor& processor, QWidget* editor)
    : QDialog(editor, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      FProcessor(processor),
      FEditor(editor) {
    setObjectName(QStringLiteral("FFind"));
    setWindowTitle(QStringLiteral("Знайти та замінити"));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose, false);

    // A bare tab bar without pages: changing the tab only emits currentChanged, and TabChanged()
    // then shows or hides the shared widgets.
    FTabs = new QTabBar(this);
    FTabs->setObjectName(QStringLiteral("tabs"));
    FTabs->addTab(QStringLiteral("Знайти"));
    FTabs->setExpanding(false);

    auto* texts = new QGridLayout;
    FFindText = TextBox("findText", this);
    FReplaceText = TextBox("replaceText", this);
    auto* findLabel = new QLabel(QStringLiteral("Знайти"), this);
    findLabel->setBuddy(FFindText);
    FReplaceLabel = new QLabel(QStringLiteral("Замінити на"), this);
    FReplaceLabel->setBuddy(FReplaceText);
    texts->addWidget(findLabel, 0, 0);
    texts->addWidget(FFindText, 0, 1);
    texts->addWidget(FReplaceLabel, 1, 0);
    texts->addWidget(FReplaceText, 1, 1);

    auto* options = new QGroupBox(QStringLiteral(" Опції "), this);
    auto* optionsLayout = new QVBoxLayout(options);
    FWholeWords = new QCheckBox(QStringLiteral("Слово цілком"), options);
    FWholeWords->setObjectName(QStringLiteral("wholeWords"));
    FCaseSensitive = new QCheckBox(QStringLiteral("Враховувати регістр"), options);
    FCaseSensitive->setObjectName(QStringLiteral("caseSensitive"));
    optionsLayout->addWidget(FWholeWords);
    optionsLayout->addWidget(FCaseSensitive);

    auto* direction = new QGroupBox(QStringLiteral(" Напрямок "), this);
    auto* directionLayout = new QVBoxLayout(direction);
    FForward = new QRadioButton(QStringLiteral("Вперед"), direction);
    FForward->setObjectName(QStringLiteral("forward"));
    FForward->setChecked(true);
    FBackward = new QRadioButton(QStringLiteral("Назад"), direction);
    FBackward->setObjectName(QStringLiteral("backward"));
    directionLayout->addWidget(FForward);
    directionLayout->addWidget(FBackward);

    auto* groups = new QHBoxLayout;
    groups->addWidget(options);
    groups->addWidget(direction);

    FFindNext = Button(QStringLiteral("Знайти далі"), "findNext", this);
    FFindNext->setDefault(true);
    FReplace = Button(QStringLiteral("Замінити"), "replace", this);
    FReplaceAll = Button(QStringLiteral("Замінити все"), "replaceAll", this);
    FCancel = Button(QStringLiteral("Відміна"), "cancel", this);
    FFindAll = Button(QStringLiteral("Знайти все"), "findAll", this);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {FFindNext, FReplace, FReplaceAll, FFindAll, FCancel}) {
        buttons->addWidget(button);
    }
    buttons->addStretch();

    auto* fields = new QVBoxLayout;
    fields->addLayout(texts);
    fields->addLayout(groups);
    fields->addStretch();
    auto* body = new QHBoxLayout;
    body->addLayout(fields, 1);
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FTabs);
    layout->addLayout(body);
    // The window follows its size hint, so it grows and shrinks when the replace widgets are shown
    // or hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The last texts are set before the signals are connected, so that no handler runs on a
    // half-built dialog.
    FFindText->setEditText(FProcessor.LastFindText);
    FReplaceText->setEditText(FProcessor.LastReplaceText);

    connect(FTabs, &QTabBar::currentChanged, this, [this] { TabChanged(); });
    connect(FFindText, &QComboBox::editTextChanged, this, [this] { UpdateButtons(); });
    connect(FReplaceText, &QComboBox::editTextChanged, this, [this] { UpdateButtons(); });
    // The two radio buttons exclude each other, so this one signal reports a change in either
    // direction. Only the start moves to the caret; the origin stays where it was.
    connect(FForward, &QRadioButton::toggled, this,
            [this] { FProcessor.SetStart(FProcessor.Host().FindCaret()); });
    connect(FFindNext, &QPushButton::clicked, this, &TFFind::FindNext);
    connect(FReplace, &QPushButton::clicked, this, &TFFind::Replace);
    connect(FReplaceAll, &QPushButton::clicked, this, &TFFind::ReplaceAll);
    connect(FFindAll, &QPushButton::clicked, this, &TFFind::FindAll);
    connect(FCancel, &QPushButton::clicked, this, &TFFind::reject);

    // The dialog sees Enter and Esc before its controls do.
    for (QWidget* child : findChildren<QWidget*>()) {
        // findChildren() searches recursively, so the line edits inside the combo boxes get the
        // filter too. A widget created after this loop would need it installed separately.
        child->installEventFilter(this);
    }
    // No tab change has been signalled yet, so TabChanged() is called by hand to give the replace
    // widgets and the buttons their first state.
    UpdateTabs();
    TabChanged();
}

void TFFind::PlaceOverEditor() {
    if (!FEditor) {
        return;
    }
    // The width is settled first, because the centring below uses it. With an editor 800 wide
    // whose top left is at (100, 50) and a dialog 400 wide, the middle is at 500 and the dialog
    // goes to (300, 50).
    adjustSize();
    const QPoint top = FEditor->mapToGlobal(QPoint(FEditor->width() / 2, 0));
    move(top.x() - width() / 2, top.y());
}

bool TFFind::OnReplaceTab() const {
    return FTabs->currentIndex() == 1;
}

// Fits the tabs to the document. In a preview or a read-only editor the replace tab is taken away;
// in template mode it is added if it is not there. Removing the current tab signals a change,
// which runs TabChanged().
void TFFind::UpdateTabs() {
    const TMvTextMode mode = FProcessor.Host().FindDocument().TextMode();
    if (mode == tmPreview || FProcessor.Host().FindReadOnly()) {
        while (FTabs->count() > 1) {
            FTabs->removeTab(1);
        }
        FTabs->setCurrentIndex(0);
    } else if (FTabs->count() == 1 && mode == tmTemplate) {
        FTabs->addTab(QStringLiteral("Замінити"));
    }
}

// Runs each time the window becomes active, so a caret moved in the editor meanwhile becomes the
// new start and origin.
void TFFind::Activated() {
    Restart();
    FFindText->setFocus();
    FFindText->lineEdit()->selectAll();
    // The texts are kept aside because clear() empties the edit field and addItems() puts the
    // first entry into it. Setting the text again drops the selection, hence the second
    // selectAll() below.
    const QString findText = FFindText->currentText();
    const QString replaceText = FReplaceText->currentText();
    FFindText->clear();
    FFindText->addItems(FProcessor.FindList);
    FFindText->setEditText(findText);
    FReplaceText->clear();
    FReplaceText->addItems(FProcessor.ReplaceList);
    FReplaceText->setEditText(replaceText);
    FFindText->lineEdit()->selectAll();
    UpdateTabs();
    // The changes above have already fired the edit signals with passing texts; this call settles
    // the buttons on the final ones.
    UpdateButtons();
}

void TFFind::Deactivated() {
    FProcessor.FindList = Items(*FFindText);
    FProcessor.ReplaceList = Items(*FReplaceText);
}

void TFFind::Restart() {
    const TMvPosition caret = FProcessor.Host().FindCaret();
    FProcessor.SetStart(caret);
    FProcessor.SetOrigin(caret);
}

void TFFind::TabChanged() {
    FProcessor.Reset();
    Restart();
    const bool replacing = OnReplaceTab();
    FReplaceLabel->setVisible(replacing);
    FReplaceText->setVisible(replacing);
    FReplace->setVisible(replacing);
    FReplaceAll->setVisible(replacing);
    UpdateButtons();
}

// Replacing needs both texts, so an empty replacement leaves both replace buttons disabled.
// Marking every occurrence is offered only on the find tab and not in protected text.
void TFFind::UpdateButtons() {
    const bool protectedText = FProcessor.Host().FindDocument().TextMode() == tmProtected;
    const bool findText = !FFindText->currentText().isEmpty();
    const bool both = findText && !FReplaceText->currentText().isEmpty();
    FFindNext->setEnabled(findText);
    FFindAll->setEnabled(findText && !protectedText);
    FFindAll->setVisible(!protectedText && !OnReplaceTab());
    FReplace->setEnabled(both);
    FReplaceAll->setEnabled(both);
    FReplaceAll->setVisible(OnReplaceTab());
}

// Copies the dialog's state into the processor; the replacement text and its history are touched
// only when `replacing` is true. Direction and options are read afresh on each call, so changing
// them needs no handler here.
void TFFind::TakeTexts(bool replacing) {
    const QString findText = FFindText->currentText();
    FProcessor.SetFindText(findText);
    FProcessor.LastFindText = findText;
    Remember(*FFindText, findText, FProcessor.FindList);
    if (replacing) {
        const QString replaceText = FReplaceText->currentText();
        FProcessor.SetReplaceText(replaceText);
        FProcessor.LastReplaceText = replaceText;
        Remember(*FReplaceText, replaceText, FProcessor.ReplaceList);
    }
    FProcessor.FindDirection = FForward->isChecked() ? fdForward : fdBack;
    FProcessor.Options = (FWholeWords->isChecked() ? foWholeWords : 0) |
                         (FCaseSensitive->isChecked() ? foCaseSensitive : 0);
}

void TFFind::Message(const QString& text) {
    FProcessor.Host().FindMessage(text);
}

void TFFind::FindNext() {
    // Enter arrives here directly from eventFilter(), past the button's disabled state, so the
    // empty text is tested again.
    if (FFindText->currentText().isEmpty()) {
        return;
    }
    TakeTexts(false);
    if (FProcessor.Search()) {
        return;
    }
    IMvFindHost& host = FProcessor.Host();
    // Nothing more was found: the caret goes back to where the search began, if that place is set
    // and can be edited. This comes before Restart(), which takes the new start and origin from
    // the caret.
    if (FProcessor.Origin().IsPlaced() && host.FindDocument().IsEditable(FProcessor.Origin())) {
        host.FindMoveCaret(FProcessor.Origin());
    }
    Message(FProcessor.FinishMessage);
    FProcessor.Reset();
    Restart();
}

void TFFind::Replace() {
    if (!FReplace->isEnabled()) {
        return;
    }
    TakeTexts(true);
    if (!FProcessor.ReplaceNext()) {
        // The number of replacements is read for the message before Reset() is called.
        Message(FProcessor.FinishMessage +
                TMvFindProcessor::ReplacementsMessage(FProcessor.Replacements()));
        FProcessor.Reset();
        Restart();
    }
}

// Replaces every match in one go. An exception ends in the error message instead of leaving the
// slot.
void TFFind::ReplaceAll() {
    if (!FReplaceAll->isEnabled()) {
        return;
    }
    TakeTexts(true);
    try {
        if (FProcessor.ReplaceAll()) {
            Message(FProcessor.FinishMessage +
                    TMvFindProcessor::ReplacementsMessage(FProcessor.Replacements()));
            FProcessor.Reset();
            Restart();
        } else {
            Message(FProcessor.FinishMessage + TMvFindProcessor::NotFoundMessage());
        }
    } catch (const std::exception&) {
        Message(TMvFindProcessor::ErrorMessage());
    }
}

void TFFind::FindAll() {
    // The visibility test also makes a direct call do nothing while the dialog itself is not
    // shown.
    if (!FFindAll->isEnabled() || !FFindAll->isVisible()) {
        return;
    }
    try {
        // Marks of the previous search go first. The texts are taken after Reset(), so the search
        // runs with what the dialog holds now.
        FProcessor.ClearFoundMarks();
        FProcessor.Reset();
        TakeTexts(false);
        FProcessor.FindAll();
    } catch (const std::exception&) {
        Message(TMvFindProcessor::ErrorMessage());
    }
}

bool TFFind::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        Activated();
    } else if (event->type() == QEvent::WindowDeactivate) {
        Deactivated();
    }
    return QDialog::event(event);
}

bool TFFind::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            FindNext();
            // Returning true swallows the key, so that the focused control or the default button
            // does not act on it a second time.
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFFind::reject() {
    // Esc and the cancel button both become a close event, so that each way out passes through
    // closeEvent().
    close();
}

void TFFind::closeEvent(QCloseEvent* event) {
    QDialog::closeEvent(event);
    // A second close event that arrives while the processor is closing stops here, so the lists
    // are stored and Close() is called only once.
    if (FClosing) {
        return;
    }
    FClosing = true;
    // The lists are read while the widgets still exist; no member may be used after Close().
    Deactivated();
    // Closing the processor forgets (and frees) this dialog.
    FProcessor.Close();
}
