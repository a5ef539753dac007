#pragma once

#include <QDialog>

#include "editor/print/QueueOptions.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TMvTextPrinter;

// The print setup: the printer from the print system's list, the pages (all, the current one,
// the selection, a range; all, even or odd), the copies and their collation, the page
// numbering, copy mode and printing to a file, and the chosen printer's own options
// ("&Властивості..."). Its widgets are named after what they hold ("printer", "range",
// "copies", "properties" ...).
class TMvPrintSetupDialog : public QDialog {
public:
    explicit TMvPrintSetupDialog(QWidget* parent = nullptr);

    // Fills the dialog from the printer, shows it and, on OK, stores it into the printer. The
    // page numbering's "Показувати" is stored however it closes. Raises "Відсутній або
    // некоректно встановлений принтер." when the print system has no printer.
    bool Execute(TMvTextPrinter& printer);

    // The two halves of Execute, for tests.
    void Fill(TMvTextPrinter& printer);
    void Store(TMvTextPrinter& printer) const;
    void StoreShowNumbers(TMvTextPrinter& printer) const;

private:
    void ShowPrinter(const QString& name);
    void ShowCollation();
    // The chosen printer's own options, as the print system reports them for its queue.
    void ShowProperties();

    TMvTextPrinter* FPrinter = nullptr;
    QComboBox* FName;
    QLabel* FState;
    QLabel* FType;
    QLabel* FPort;
    QLabel* FComment;
    QRadioButton* FAll;
    QRadioButton* FCurrent;
    QRadioButton* FSelection;
    QRadioButton* FRange;
    QSpinBox* FFrom;
    QSpinBox* FTo;
    QSpinBox* FCopies;
    QCheckBox* FCollate;
    QLabel* FCollatePicture;
    QComboBox* FPageTypes;
    QCheckBox* FShowNumbers;
    QCheckBox* FCopyMode;
    QCheckBox* FToFile;
    QPushButton* FCancel;
    // The queue options chosen in the properties since the dialog was filled, for Store.
    mvqueueoptions::TChoices FQueueOptions;
};
