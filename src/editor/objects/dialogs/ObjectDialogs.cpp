/*
 * Builds the property dialogs for input fields and reproduction regions, and carries values
 * between their boxes and the document object. LoadFrom fills the boxes from an object and StoreTo
 * writes them back; in between, edits stay in the boxes and the object is untouched. Both run base
 * class first, so a derived dialog adds just its own values. StoreTo rests on the virtual Takes,
 * which refuses an object of the wrong type before anything is written. Register ties each dialog
 * to the name it is asked for by, and fills the hooks through which fields ask a question or beep.
 */
#include "editor/objects/dialogs/ObjectDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "editor/model/document/Units.h"
#include "editor/objects/DateInputObject.h"
#include "editor/objects/ListObjects.h"
#include "editor/objects/ReproductingObject.h"
#include "platform/dialogs/MessageBox.h"

namespace {

// Counterpart of Kept: a text goes into a box through this one and comes back through Kept. The
// two must be used as a pair, otherwise a field would be given the form meant for the box.
// Comments and links are not converted in either direction.
QString Shown(const QString& text) {
    return mvunits::FromInternal(text);
}

QString Kept(const QLineEdit* box) {
    return mvunits::ToInternal(box->text());
}

// The range also acts on values set by code: QSpinBox pulls them to the nearest limit. With
// 1..100, a stored 0 shows as 1, and StoreTo then writes 1.
QSpinBox* SpinBox(int low, int high) {
    auto* box = new QSpinBox;
    box->setRange(low, high);
    return box;
}

}  // namespace

// ---- the base ----

TObjProperties::TObjProperties(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Властивості поля"));
    setModal(true);
    setMinimumWidth(460);
    auto* layout = new QVBoxLayout(this);
    FPages = new QTabWidget;
    // This page is left without a layout because each derived constructor installs its own, and Qt
    // refuses a second layout on the same widget. The look page does get its form here, and
    // derived dialogs append rows to it.
    FGeneral = new QWidget;
    FLook = new QWidget;
    FPages->addTab(FGeneral, QStringLiteral("Загальні"));
    FPages->addTab(FLook, QStringLiteral("Оформлення"));
    auto* look = new QFormLayout(FLook);
    edComment = new QLineEdit;
    look->addRow(QStringLiteral("Комментар"), edComment);
    layout->addWidget(FPages);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btOk = new QPushButton(QStringLiteral("OK"));
    // Enter in a line edit presses the default button, so it accepts the dialog as a click on OK
    // does.
    btOk->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("Відмінити"));
    btHelp = new QPushButton(QStringLiteral("Допомога"));
    btHelp->setEnabled(false);
    for (QPushButton* b : {btOk, btCancel, btHelp}) {
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TObjProperties::LoadFrom(const TMvTextObject& object, bool readOnly) {
    edComment->setText(object.Comment());
    // Read-only is enforced at OK alone: the boxes still take typing, but the dialog can then be
    // left by Cancel and not by accepting.
    btOk->setEnabled(!readOnly);
    // A dialog loaded again starts on the general page, whichever page was open before.
    FPages->setCurrentIndex(0);
}

// Takes is virtual, so the check made here is that of the most derived dialog. Derived versions
// call this first and return on false; that is what makes their static_cast valid, and it means a
// refused object has not been changed in part.
bool TObjProperties::StoreTo(TMvTextObject& object) {
    if (!Takes(object)) {
        return false;
    }
    object.SetComment(edComment->text());
    return true;
}

// Remembers the box last worked in, as the target of the line break button. Selecting, moving the
// cursor and typing each count. The first box watched is the target until another is touched, so
// the order of the calls decides where an early click goes.
void TObjProperties::WatchTextBox(QLineEdit* box) {
    connect(box, &QLineEdit::selectionChanged, this, [this, box] { FLastTextBox = box; });
    connect(box, &QLineEdit::cursorPositionChanged, this, [this, box] { FLastTextBox = box; });
    connect(box, &QLineEdit::textEdited, this, [this, box] { FLastTextBox = box; });
    if (!FLastTextBox) {
        FLastTextBox = box;
    }
}

QPushButton* TObjProperties::LineBreakButton(const QString& caption) {
    auto* button = new QPushButton(caption);
    button->setFocusPolicy(Qt::NoFocus);  // the text box keeps the focus and its cursor
    connect(button, &QPushButton::clicked, this, [this] {
        if (FLastTextBox) {
            // insert puts the marker at the cursor and replaces any selected text. It is the form
            // shown in the box; Kept converts the whole text when it is stored.
            FLastTextBox->insert(QStringLiteral("^|"));
            // The user may have gone on to a check box or another page box since, so typing is
            // brought back to the box that was changed.
            FLastTextBox->setFocus();
        }
    });
    return button;
}

// ---- text fields ----

TEditProperties::TEditProperties(QWidget* parent) : TObjProperties(parent) {
    setWindowTitle(QStringLiteral("Власивості поля вводу"));
    FGeneralLayout = new QVBoxLayout(GeneralPage());
    auto* texts = new QFormLayout;
    edPrefix = new QLineEdit;
    edSuffix = new QLineEdit;
    edDefault = new QLineEdit;
    texts->addRow(QStringLiteral("Префікс"), edPrefix);
    texts->addRow(QStringLiteral("Суфікс"), edSuffix);
    texts->addRow(QStringLiteral("Текст за умовчанням"), edDefault);
    udMaxLength = SpinBox(0, 512);
    texts->addRow(QStringLiteral("Максимальна довжина"), udMaxLength);
    // This form has to stay the first item of the layout: TDateProperties finds it by itemAt(0) to
    // take rows out of it.
    FGeneralLayout->addLayout(texts);
    auto* lineBreak = new QHBoxLayout;
    lineBreak->addStretch();
    lineBreak->addWidget(LineBreakButton(QStringLiteral("Кінець рядка")));
    FGeneralLayout->addLayout(lineBreak);
    cbNoTab = new QCheckBox(QStringLiteral("Заборонити вхід по табуляції (Tab)"));
    cbNoEdit = new QCheckBox(QStringLiteral("Заборонити редагування"));
    cbPrevious = new QCheckBox(QStringLiteral("Попередне значення"));
    for (QCheckBox* box : {cbNoTab, cbNoEdit, cbPrevious}) {
        FGeneralLayout->addWidget(box);
    }
    // The stretch has to stay the last item: derived dialogs insert their check boxes at count() -
    // 1, which is the place just before it.
    FGeneralLayout->addStretch();
    // The link boxes on the third page are not watched, so a line break never goes into them.
    // edPrefix comes first and is the starting target; it also outlives the row removal in
    // TDateProperties, which edDefault does not.
    for (QLineEdit* box : {edPrefix, edSuffix, edDefault}) {
        WatchTextBox(box);
    }
    // editingFinished comes on Enter or loss of focus, not on each digit, so typing 12 is not
    // judged when just the 1 is there.
    connect(udMaxLength, &QSpinBox::editingFinished, this, &TEditProperties::CheckMaxLength);

    // Оформлення: how an empty field looks.
    auto* look = static_cast<QFormLayout*>(LookPage()->layout());
    gbEmpty = new QGroupBox(QStringLiteral("Пусте поле:"));
    auto* empty = new QFormLayout(gbEmpty);
    cbFiller = new QComboBox;
    cbFiller->addItems({QStringLiteral("."), QStringLiteral("-"), QStringLiteral("="),
                        QStringLiteral("_")});
    empty->addRow(QStringLiteral("Заповнювач"), cbFiller);
    udLength = SpinBox(0, 512);
    empty->addRow(QStringLiteral("Довжина"), udLength);
    cbNoPrint = new QCheckBox(QStringLiteral("Не друкувати"));
    empty->addRow(cbNoPrint);
    // The base constructor gave this page a QFormLayout, which the cast above relies on. The group
    // is added below the comment row.
    look->addRow(gbEmpty);

    // Додатково: links and controls.
    FMore = new QWidget;
    auto* more = new QVBoxLayout(FMore);
    auto* links = new QGroupBox(QStringLiteral("Зв'язок з іншими полями:"));
    auto* linkForm = new QFormLayout(links);
    edDirect = new QLineEdit;
    edNotDirect = new QLineEdit;
    linkForm->addRow(QStringLiteral("Обов'язковий"), edDirect);
    linkForm->addRow(QStringLiteral("Необов'язковий"), edNotDirect);
    more->addWidget(links);
    cbReproduct = new QCheckBox(QStringLiteral("Контроль розмноження"));
    cbDeletion = new QCheckBox(QStringLiteral("Контроль видалення"));
    more->addWidget(cbReproduct);
    more->addWidget(cbDeletion);
    more->addStretch();
    Pages()->addTab(FMore, QStringLiteral("Додатково"));
}

bool TEditProperties::Takes(const TMvTextObject& object) const {
    return dynamic_cast<const TMvEditObject*>(&object) != nullptr;
}

// Keeps a nonzero limit from being shorter than the default text. The text is measured in its
// internal form, since that is what the field stores. With a default text of 8 characters, a limit
// of 5 is raised to 8, while 0 passes without a check.
void TEditProperties::CheckMaxLength() {
    const int textLength = static_cast<int>(Kept(edDefault).size());
    const int value = udMaxLength->value();
    if (value > 0 && value < textLength) {
        if (TMessageBox* box = TMessageBox::Installed()) {
            box->Show({QStringLiteral("Максимальна довжина не може бути менша, ніж довжина "
                                      "тексту за умовчанням."),
                       QStringLiteral("Попередження"), TMsgIcon::Error, {TMsgButton::Ok}});
        }
        // The limit is corrected even when no message box is installed; only the notice depends on
        // one.
        udMaxLength->setValue(textLength);
    }
}

void TEditProperties::LoadFrom(const TMvTextObject& object, bool readOnly) {
    TObjProperties::LoadFrom(object, readOnly);
    const auto* field = dynamic_cast<const TMvEditObject*>(&object);
    if (!field) {
        return;
    }
    // The box states a ban and the field keeps a permission, so the value is inverted here and
    // again in StoreTo. The same goes for cbNoEdit.
    cbNoTab->setChecked(!field->TabStop());
    edDefault->setText(Shown(field->DefaultText()));
    cbNoEdit->setChecked(!field->AllowEdit());
    cbPrevious->setChecked(false);  // not kept by the field
    const int filler = cbFiller->findText(field->EmptyChar());
    // findText gives -1 for a character that is not in the list; the box then shows "_", and OK
    // stores "_" in place of the old character.
    cbFiller->setCurrentIndex(filler >= 0 ? filler : cbFiller->findText(QStringLiteral("_")));
    cbNoPrint->setChecked(field->PrintEmpty());
    // A length of 0 or less is shown as 10, and OK then stores 10. The user can still enter 0,
    // which shows as 10 the next time.
    udLength->setValue(field->EmptyLength() > 0 ? field->EmptyLength() : 10);
    udMaxLength->setValue(field->MaxLength());
    edPrefix->setText(Shown(field->Prefix()));
    edSuffix->setText(Shown(field->Suffix()));
    edDirect->setText(field->DirectLink());
    edNotDirect->setText(field->NotDirectLink());
    cbReproduct->setChecked(field->ReproductControl());
    cbDeletion->setChecked(field->ControlDeletion());
}

bool TEditProperties::StoreTo(TMvTextObject& object) {
    if (!TObjProperties::StoreTo(object)) {
        return false;
    }
    // Takes has already passed in the base call. For the dialogs derived from this one it tests
    // their own field type, so those types must be TMvEditObject too.
    auto& field = static_cast<TMvEditObject&>(object);
    field.SetTabStop(!cbNoTab->isChecked());
    field.SetDefaultText(Kept(edDefault));
    field.SetAllowEdit(!cbNoEdit->isChecked());
    // The fallback covers a box with nothing selected, whose current text is empty.
    field.SetEmptyChar(cbFiller->currentText().isEmpty() ? QStringLiteral("_")
                                                         : cbFiller->currentText());
    field.SetPrintEmpty(cbNoPrint->isChecked());
    field.SetEmptyLength(udLength->value());
    field.SetMaxLength(udMaxLength->value());
    field.SetPrefix(Kept(edPrefix));
    field.SetSuffix(Kept(edSuffix));
    field.SetDirectLink(edDirect->text());
    field.SetNotDirectLink(edNotDirect->text());
    field.SetReproductControl(cbReproduct->isChecked());
    field.StoreControlDeletion(cbDeletion->isChecked());
    return true;
}

// ---- date fields ----

TDateProperties::TDateProperties(QWidget* parent) : TEditProperties(parent) {
    setWindowTitle(QStringLiteral("Настройка поля Дата"));
    gbEmpty->setTitle(QStringLiteral("Пустая дата:"));
    // No default text and no maximum length for a date.
    auto* texts = static_cast<QFormLayout*>(GeneralLayout()->itemAt(0)->layout());
    // removeRow deletes the label and the box along with the row, so both pointers are invalid
    // until they are set again below.
    texts->removeRow(udMaxLength);
    texts->removeRow(edDefault);
    edDefault = new QLineEdit(this);
    edDefault->hide();
    udMaxLength = SpinBox(0, 512);
    // Without a parent the spin box would be a window of its own and would not be deleted with the
    // dialog.
    udMaxLength->setParent(this);
    udMaxLength->hide();
    cbToday = new QCheckBox(QStringLiteral("\"Сегодня\""));
    cbControlDate = new QCheckBox(QStringLiteral("Перевірка дати"));
    // Places the box before the closing stretch. The layout has 6 items here, so cbToday goes in
    // at 5; then there are 7 and cbControlDate goes in at 6, below it.
    GeneralLayout()->insertWidget(GeneralLayout()->count() - 1, cbToday);
    GeneralLayout()->insertWidget(GeneralLayout()->count() - 1, cbControlDate);
}

bool TDateProperties::Takes(const TMvTextObject& object) const {
    return dynamic_cast<const TMvDateInputObject*>(&object) != nullptr;
}

void TDateProperties::LoadFrom(const TMvTextObject& object, bool readOnly) {
    TEditProperties::LoadFrom(object, readOnly);
    // An object of another type leaves these two boxes as they were; StoreTo would refuse it
    // through Takes.
    if (const auto* date = dynamic_cast<const TMvDateInputObject*>(&object)) {
        cbToday->setChecked(date->DefaultToday());
        cbControlDate->setChecked(date->ControlDate());
    }
}

bool TDateProperties::StoreTo(TMvTextObject& object) {
    if (!TEditProperties::StoreTo(object)) {
        return false;
    }
    auto& date = static_cast<TMvDateInputObject&>(object);
    date.SetDefaultToday(cbToday->isChecked());
    date.SetControlDate(cbControlDate->isChecked());
    return true;
}

// ---- list fields ----

TPopupProperties::TPopupProperties(QWidget* parent) : TEditProperties(parent) {
    setWindowTitle(QStringLiteral("Выпадающий список"));
    cbListCheck = new QCheckBox(QStringLiteral("Контроль ввода"));
    GeneralLayout()->insertWidget(GeneralLayout()->count() - 1, cbListCheck);
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Отредактируйте список:")));
    mmList = new QPlainTextEdit;
    layout->addWidget(mmList);
    btClear = new QPushButton(QStringLiteral("Очистить"));
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(btClear);
    layout->addLayout(row);
    connect(btClear, &QPushButton::clicked, mmList, &QPlainTextEdit::clear);
    // The base constructors have added their pages by now, so the list is the fourth tab.
    Pages()->addTab(page, QStringLiteral("Список"));
}

bool TPopupProperties::Takes(const TMvTextObject& object) const {
    return dynamic_cast<const TMvComboBoxObject*>(&object) != nullptr;
}

void TPopupProperties::LoadFrom(const TMvTextObject& object, bool readOnly) {
    TEditProperties::LoadFrom(object, readOnly);
    if (const auto* list = dynamic_cast<const TMvComboBoxObject*>(&object)) {
        cbListCheck->setChecked(list->ListCheck());
        // One list entry per line; StoreTo splits at the same character, so an entry that itself
        // held a line break would come back as two.
        mmList->setPlainText(list->List().join(u'\n'));
    }
}

bool TPopupProperties::StoreTo(TMvTextObject& object) {
    if (!TEditProperties::StoreTo(object)) {
        return false;
    }
    auto& list = static_cast<TMvComboBoxObject&>(object);
    list.SetListCheck(cbListCheck->isChecked());
    const QString text = mmList->toPlainText();
    // Splitting an empty text would give a list with one empty entry, hence the separate case.
    // Blank lines are kept as entries: "a", "b" and a final line break give three, the last one
    // empty.
    list.SetList(text.isEmpty() ? QStringList() : text.split(u'\n'));
    return true;
}

// ---- reference-list fields ----

TDbGridProps::TDbGridProps(QWidget* parent) : TEditProperties(parent) {
    setWindowTitle(QStringLiteral("Справочник"));
    cbListCheck = new QCheckBox(QStringLiteral("Контроль ввода"));
    GeneralLayout()->insertWidget(GeneralLayout()->count() - 1, cbListCheck);
}

bool TDbGridProps::Takes(const TMvTextObject& object) const {
    return dynamic_cast<const TMvDBGridObject*>(&object) != nullptr;
}

// ---- reproduction regions ----

TReproductProperties::TReproductProperties(QWidget* parent) : TObjProperties(parent) {
    setWindowTitle(QStringLiteral("Властивості розмноження"));
    auto* layout = new QVBoxLayout(GeneralPage());
    auto* minimum = new QFormLayout;
    // The minimum starts at 1 because the first row is the one further rows are copied from, and a
    // region has to keep it.
    udMinimum = SpinBox(1, 100);
    minimum->addRow(QStringLiteral("Минимум размножений"), udMinimum);
    layout->addLayout(minimum);
    auto* texts = new QGroupBox(QStringLiteral("Текст слева, справа и внутри:"));
    auto* form = new QFormLayout(texts);
    edPrefix = new QLineEdit;
    edSuffix = new QLineEdit;
    edSeparator = new QLineEdit;
    form->addRow(QStringLiteral("Префикс"), edPrefix);
    form->addRow(QStringLiteral("Суффикс"), edSuffix);
    form->addRow(QStringLiteral("Разделитель"), edSeparator);
    // The separator is watched first so that the line break button starts with the box that
    // LoadFrom gives the focus.
    for (QLineEdit* box : {edSeparator, edPrefix, edSuffix}) {
        WatchTextBox(box);
    }
    auto* lineBreak = new QHBoxLayout;
    lineBreak->addStretch();
    lineBreak->addWidget(LineBreakButton(QStringLiteral("Разделитель строки")));
    form->addRow(lineBreak);
    layout->addWidget(texts);
    cbDeletion = new QCheckBox(QStringLiteral("Контроль видалення"));
    layout->addWidget(cbDeletion);
    layout->addStretch();
}

bool TReproductProperties::Takes(const TMvTextObject& object) const {
    return dynamic_cast<const TMvReproductingObject*>(&object) != nullptr;
}

void TReproductProperties::LoadFrom(const TMvTextObject& object, bool readOnly) {
    TObjProperties::LoadFrom(object, readOnly);
    if (const auto* region = dynamic_cast<const TMvReproductingObject*>(&object)) {
        udMinimum->setValue(region->MinReproducts());
        edPrefix->setText(Shown(region->Prefix()));
        edSuffix->setText(Shown(region->Suffix()));
        edSeparator->setText(Shown(region->Separator()));
        cbDeletion->setChecked(region->ControlDeletion());
    }
    // The base LoadFrom has already turned to the general page, where this box stands, so the
    // focus lands on a visible box.
    edSeparator->setFocus();
}

bool TReproductProperties::StoreTo(TMvTextObject& object) {
    if (!TObjProperties::StoreTo(object)) {
        return false;
    }
    // The region's TableRow setting has no box in this dialog and stays as it was.
    auto& region = static_cast<TMvReproductingObject&>(object);
    region.SetMinReproducts(udMinimum->value());
    region.SetPrefix(Kept(edPrefix));
    region.SetSuffix(Kept(edSuffix));
    region.SetSeparator(Kept(edSeparator));
    region.StoreControlDeletion(cbDeletion->isChecked());
    return true;
}

namespace mvobjectdialogs {

// Has to run before a dialog is asked for by name. The names must match what GetPropertiesDialog
// returns, as "TReproductProperties" does for a region. Each factory call makes a new dialog,
// owned by the caller.
void Register() {
    mvobjectprops::RegisterDialog("TEditProperties", [] { return std::make_unique<TEditProperties>(); });
    mvobjectprops::RegisterDialog("TDateProperties", [] { return std::make_unique<TDateProperties>(); });
    mvobjectprops::RegisterDialog("TPopupProperties",
                                  [] { return std::make_unique<TPopupProperties>(); });
    mvobjectprops::RegisterDialog("TDbGridProps", [] { return std::make_unique<TDbGridProps>(); });
    mvobjectprops::RegisterDialog("TReproductProperties",
                                  [] { return std::make_unique<TReproductProperties>(); });
    mvdate::AskQuestion = [](const QString& question) {
        // With no message box installed there is nobody to ask, and the answer counts as Yes.
        TMessageBox* box = TMessageBox::Installed();
        // Enter keeps the field for another date: the date goes in only on a deliberate Yes.
        return !box || box->Show({question,
                                  QApplication::applicationName(),
                                  TMsgIcon::Question,
                                  {TMsgButton::Yes, TMsgButton::No},
                                  TMsgButton::No}) == TMsgButton::Yes;
    };
    mvinput::Beep = [] { QApplication::beep(); };
}

}  // namespace mvobjectdialogs
