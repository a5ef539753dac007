#pragma once

#include <QDialog>

#include "editor/model/document/ObjectProperties.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QVBoxLayout;

// The properties dialogs of the input fields and reproduction regions. Each shows an object's
// properties when it opens and copies them back on OK; texts of the prefix, suffix, default text
// and separator boxes are in caret notation ("^|" a line break).

// The base of all: the pages "Загальні" and "Оформлення", the comment, and the buttons "OK",
// "Відмінити" and "Допомога" (which has no help to give).
class TObjProperties : public QDialog, public TMvPropertiesDialog {
    Q_OBJECT
public:
    explicit TObjProperties(QWidget* parent = nullptr);

    void LoadFrom(const TMvTextObject& object, bool readOnly) override;
    bool Execute() override { return exec() == QDialog::Accepted; }
    bool StoreTo(TMvTextObject& object) override;

    QLineEdit* edComment = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;
    QPushButton* btHelp = nullptr;

protected:
    QTabWidget* Pages() const { return FPages; }
    QWidget* GeneralPage() const { return FGeneral; }
    QWidget* LookPage() const { return FLook; }
    // Whether an object is of the dialog's class.
    virtual bool Takes(const TMvTextObject& object) const { return true; }
    // A button that puts "^|" at the cursor of the text box that had the focus last.
    QPushButton* LineBreakButton(const QString& caption);
    void WatchTextBox(QLineEdit* box);

private:
    QTabWidget* FPages;
    QWidget* FGeneral;
    QWidget* FLook;
    QLineEdit* FLastTextBox = nullptr;
};

// "Власивості поля вводу": a text field.
class TEditProperties : public TObjProperties {
    Q_OBJECT
public:
    explicit TEditProperties(QWidget* parent = nullptr);

    void LoadFrom(const TMvTextObject& object, bool readOnly) override;
    bool StoreTo(TMvTextObject& object) override;

    QCheckBox* cbNoTab = nullptr;
    QLineEdit* edDefault = nullptr;
    QCheckBox* cbNoEdit = nullptr;
    QCheckBox* cbPrevious = nullptr;
    QGroupBox* gbEmpty = nullptr;
    QComboBox* cbFiller = nullptr;
    QCheckBox* cbNoPrint = nullptr;
    QSpinBox* udLength = nullptr;
    QSpinBox* udMaxLength = nullptr;
    QLineEdit* edPrefix = nullptr;
    QLineEdit* edSuffix = nullptr;
    QLineEdit* edDirect = nullptr;
    QLineEdit* edNotDirect = nullptr;
    QCheckBox* cbReproduct = nullptr;
    QCheckBox* cbDeletion = nullptr;

    // Leaving "Максимальна довжина" with a length above 0 below that of the default text.
    void CheckMaxLength();

protected:
    bool Takes(const TMvTextObject& object) const override;
    QWidget* MoreOptions() const { return FMore; }
    QVBoxLayout* GeneralLayout() const { return FGeneralLayout; }

private:
    QWidget* FMore;
    QVBoxLayout* FGeneralLayout;
};

// "Настройка поля Дата": a date field.
class TDateProperties : public TEditProperties {
    Q_OBJECT
public:
    explicit TDateProperties(QWidget* parent = nullptr);

    void LoadFrom(const TMvTextObject& object, bool readOnly) override;
    bool StoreTo(TMvTextObject& object) override;

    QCheckBox* cbToday = nullptr;
    QCheckBox* cbControlDate = nullptr;

protected:
    bool Takes(const TMvTextObject& object) const override;
};

// "Выпадающий список": a list field with its list on the page "Список".
class TPopupProperties : public TEditProperties {
    Q_OBJECT
public:
    explicit TPopupProperties(QWidget* parent = nullptr);

    void LoadFrom(const TMvTextObject& object, bool readOnly) override;
    bool StoreTo(TMvTextObject& object) override;

    QCheckBox* cbListCheck = nullptr;
    QPlainTextEdit* mmList = nullptr;
    QPushButton* btClear = nullptr;

protected:
    bool Takes(const TMvTextObject& object) const override;
};

// "Справочник": a reference-list field.
class TDbGridProps : public TEditProperties {
    Q_OBJECT
public:
    explicit TDbGridProps(QWidget* parent = nullptr);

    // Shown, not transferred: the program has no data source to check against.
    QCheckBox* cbListCheck = nullptr;

protected:
    bool Takes(const TMvTextObject& object) const override;
};

// "Властивості розмноження": a reproduction region.
class TReproductProperties : public TObjProperties {
    Q_OBJECT
public:
    explicit TReproductProperties(QWidget* parent = nullptr);

    void LoadFrom(const TMvTextObject& object, bool readOnly) override;
    bool StoreTo(TMvTextObject& object) override;

    QSpinBox* udMinimum = nullptr;
    QLineEdit* edPrefix = nullptr;
    QLineEdit* edSuffix = nullptr;
    QLineEdit* edSeparator = nullptr;
    QCheckBox* cbDeletion = nullptr;

protected:
    bool Takes(const TMvTextObject& object) const override;
};

namespace mvobjectdialogs {
// Files the dialogs under the names the objects give, and lets the date field ask its question
// in the installed message box and beep through the desktop.
void Register();
}  // namespace mvobjectdialogs
