/*
 * Shows the print setup for a printer view: the view's settings are copied into the widgets, the
 * user edits them, and OK copies them back. A member pointer to the view is set only near the end
 * of the filling and dropped after the dialog closes, so handlers that test it stay idle while the
 * widgets are filled. Some choices don't wait for OK: the printer name, the copy mode and the
 * page-number settings go to the view as soon as they are made. The box that shows page numbers is
 * stored however the dialog closes. Queue options are kept in the dialog, emptied when another
 * printer is picked, and reach the view only on OK.
 */
#include "editor/print/PrintSetupDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/Error.h"
#include "editor/model/document/Position.h"
#include "editor/print/PageNumDialog.h"
#include "editor/print/PrinterPropertiesDialog.h"
#include "editor/print/TextPrinter.h"

namespace {

// Three copies of two sheets as stacks: collated 1 2 | 1 2 | 1 2, or uncollated 1 1 1 | 2 2 2.
QPixmap CollationPicture(bool collated) {
    // Stacks start 40 pixels apart and each deeper sheet is shifted 6 right and 6 down. The
    // rightmost sheet, collated stack 2 with sheet 1, starts at 4 + 80 + 6 = 90 and ends near 110;
    // the lowest, uncollated sheet 2, starts at 4 + 12 = 16 and ends near 44. Both fit the 120 by
    // 48 picture, so more stacks or sheets would need a larger one.
    QPixmap pixmap(120, 48);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    for (int stack = 0; stack < (collated ? 3 : 2); ++stack) {
        const int sheets = collated ? 2 : 3;
        // Drawn from the back sheet to the front one, so that the white fill of a nearer sheet
        // covers the part of the sheet behind it.
        for (int sheet = sheets - 1; sheet >= 0; --sheet) {
            const QRect r(4 + stack * 40 + sheet * 6, 4 + sheet * 6, 20, 28);
            painter.setPen(Qt::black);
            painter.setBrush(Qt::white);
            painter.drawRect(r);
            const int number = collated ? sheet + 1 : stack + 1;
            painter.drawText(r, Qt::AlignCenter, QString::number(number));
        }
    }
    return pixmap;
}

// The state of a queue as the dialog shows it.
QString StateText(const QPrinterInfo& info) {
    // The states Aborted and Error have no text of their own and fall under the default one.
    switch (info.state()) {
        case QPrinter::Idle:
            return QStringLiteral("Свободен ");
        case QPrinter::Active:
            return QStringLiteral("Идет печать ");
        default:
            return QStringLiteral("Приостановлен ");
    }
}

}  // namespace

// Builds the widgets and their connections only; values come from Fill, which must run before the
// dialog is shown.
TMvPrintSetupDialog::TMvPrintSetupDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Печать"));
    auto* layout = new QVBoxLayout(this);

    auto* printerBox = new QGroupBox(QStringLiteral("Принтер"), this);
    auto* printerForm = new QFormLayout(printerBox);
    FName = new QComboBox(printerBox);
    FName->setObjectName(QStringLiteral("printer"));
    FName->setMinimumWidth(260);
    FState = new QLabel(printerBox);
    FType = new QLabel(printerBox);
    FPort = new QLabel(printerBox);
    FComment = new QLabel(printerBox);
    FState->setObjectName(QStringLiteral("state"));
    auto* nameLabel = new QLabel(QStringLiteral("&назва"), printerBox);
    nameLabel->setBuddy(FName);
    auto* properties = new QPushButton(QStringLiteral("&Властивості..."), printerBox);
    properties->setObjectName(QStringLiteral("properties"));
    connect(properties, &QPushButton::clicked, this, [this] { ShowProperties(); });
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(FName, 1);
    nameRow->addWidget(properties);
    printerForm->addRow(nameLabel, nameRow);
    printerForm->addRow(QStringLiteral("стан:"), FState);
    printerForm->addRow(QStringLiteral("тип:"), FType);
    printerForm->addRow(QStringLiteral("порт:"), FPort);
    printerForm->addRow(QStringLiteral("примітки"), FComment);
    FToFile = new QCheckBox(QStringLiteral("Друк у &файл"), printerBox);
    FToFile->setObjectName(QStringLiteral("toFile"));
    printerForm->addRow(QString(), FToFile);
    connect(FName, &QComboBox::currentTextChanged, this, [this](const QString& name) {
        // Clearing and refilling the list in Fill also changes the current text; FPrinter is null
        // then, so the options and the button's caption are left alone.
        if (FPrinter && name != FPrinter->PrinterName()) {
            // Options belong to their queue.
            FQueueOptions.clear();
            ShowPrinter(name);
            // ShowPrinter has already given the new name to the printer view and rejecting the
            // dialog doesn't take it back, so the button now reads as closing rather than
            // cancelling. The text comes from Qt's own translation context.
            FCancel->setText(QCoreApplication::translate("QPlatformTheme", "&Close"));
        }
    });

    auto* pagesBox = new QGroupBox(QStringLiteral("Сторінки"), this);
    auto* pagesGrid = new QGridLayout(pagesBox);
    FAll = new QRadioButton(QStringLiteral("&усі"), pagesBox);
    FCurrent = new QRadioButton(QStringLiteral("&поточна"), pagesBox);
    FSelection = new QRadioButton(QStringLiteral("ви&ділений фрагмент"), pagesBox);
    FRange = new QRadioButton(QStringLiteral("но&мери з"), pagesBox);
    FRange->setObjectName(QStringLiteral("range"));
    FFrom = new QSpinBox(pagesBox);
    FTo = new QSpinBox(pagesBox);
    FFrom->setObjectName(QStringLiteral("from"));
    FTo->setObjectName(QStringLiteral("to"));
    auto* toLabel = new QLabel(QStringLiteral("п&о"), pagesBox);
    toLabel->setBuddy(FTo);
    pagesGrid->addWidget(FAll, 0, 0, 1, 4);
    pagesGrid->addWidget(FCurrent, 1, 0, 1, 4);
    pagesGrid->addWidget(FSelection, 2, 0, 1, 4);
    pagesGrid->addWidget(FRange, 3, 0);
    pagesGrid->addWidget(FFrom, 3, 1);
    pagesGrid->addWidget(toLabel, 3, 2);
    pagesGrid->addWidget(FTo, 3, 3);
    auto* typesLabel = new QLabel(QStringLiteral("Друкувати"), pagesBox);
    FPageTypes = new QComboBox(pagesBox);
    FPageTypes->setObjectName(QStringLiteral("pageTypes"));
    FPageTypes->addItems({QStringLiteral("Всі сторінки"), QStringLiteral("Парні сторінки"),
                          QStringLiteral("Непарні сторінки")});
    typesLabel->setBuddy(FPageTypes);
    pagesGrid->addWidget(typesLabel, 4, 0);
    pagesGrid->addWidget(FPageTypes, 4, 1, 1, 3);
    auto* rangeGroup = new QButtonGroup(this);
    for (QRadioButton* button : {FAll, FCurrent, FSelection, FRange}) {
        rangeGroup->addButton(button);
    }
    // Connected to the range button alone: it toggles both when chosen and when another button of
    // the group replaces it.
    auto enableRange = [this] {
        FFrom->setEnabled(FRange->isChecked());
        FTo->setEnabled(FRange->isChecked());
    };
    connect(FRange, &QRadioButton::toggled, this, enableRange);
    // Each bound holds the other: from ≤ to.
    connect(FFrom, &QSpinBox::valueChanged, this, [this](int from) {
        // Setting the other box fires its own handler, which then finds the bounds equal and
        // stops. With 2 to 5 shown, raising "from" to 7 sets "to" to 7, and the check 7 > 7 ends
        // the exchange.
        if (FTo->value() < from) {
            FTo->setValue(from);
        }
    });
    connect(FTo, &QSpinBox::valueChanged, this, [this](int to) {
        if (FFrom->value() > to) {
            FFrom->setValue(to);
        }
    });

    auto* copiesBox = new QGroupBox(QStringLiteral("Копії"), this);
    auto* copiesGrid = new QGridLayout(copiesBox);
    FCopies = new QSpinBox(copiesBox);
    FCopies->setObjectName(QStringLiteral("copies"));
    // The box clamps what Fill puts in, so a stored count of 0 is shown, and stored on OK, as 1.
    FCopies->setRange(1, 999);
    auto* copiesLabel = new QLabel(QStringLiteral("Кількість &копій"), copiesBox);
    copiesLabel->setBuddy(FCopies);
    FCollate = new QCheckBox(QStringLiteral("&Розібрати по копіям"), copiesBox);
    FCollate->setObjectName(QStringLiteral("collate"));
    FCollatePicture = new QLabel(copiesBox);
    copiesGrid->addWidget(copiesLabel, 0, 0);
    copiesGrid->addWidget(FCopies, 0, 1);
    copiesGrid->addWidget(FCollatePicture, 1, 0);
    copiesGrid->addWidget(FCollate, 1, 1);
    connect(FCollate, &QCheckBox::toggled, this, [this] { ShowCollation(); });

    auto* numbersBox = new QGroupBox(QStringLiteral("Нумерація сторінок"), this);
    auto* numbersLayout = new QHBoxLayout(numbersBox);
    FShowNumbers = new QCheckBox(QStringLiteral("Показувати"), numbersBox);
    FShowNumbers->setObjectName(QStringLiteral("showNumbers"));
    auto* numbersSetup = new QPushButton(QStringLiteral("Налаштування..."), numbersBox);
    numbersLayout->addWidget(FShowNumbers);
    numbersLayout->addStretch();
    numbersLayout->addWidget(numbersSetup);
    // The nested dialog works directly on the view's numbering, so its OK holds even if this
    // dialog is cancelled afterwards.
    connect(numbersSetup, &QPushButton::clicked, this, [this] {
        if (FPrinter) {
            TdlgPageNumSetup dialog(this);
            dialog.Execute(FPrinter->PageNum());
        }
    });

    FCopyMode = new QCheckBox(QStringLiteral("Копія"), this);
    FCopyMode->setObjectName(QStringLiteral("copyMode"));
    // The only place where the copy mode reaches the view; Store doesn't transfer it.
    connect(FCopyMode, &QCheckBox::toggled, this, [this](bool on) {
        if (FPrinter) {
            FPrinter->SetCopyMode(on);
        }
    });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    FCancel = buttons->button(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* middle = new QHBoxLayout;
    middle->addWidget(pagesBox);
    auto* right = new QVBoxLayout;
    right->addWidget(copiesBox);
    right->addWidget(numbersBox);
    right->addWidget(FCopyMode);
    right->addStretch();
    middle->addLayout(right);
    layout->addWidget(printerBox);
    layout->addLayout(middle);
    layout->addWidget(buttons);
    // Ties the window to the layout's size hint: the user can't resize it, and it adapts when a
    // printer with longer texts is shown.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TMvPrintSetupDialog::ShowPrinter(const QString& name) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    FState->setText(StateText(info));
    FType->setText(info.makeAndModel());
    FPort->setText(info.location());
    FComment->setText(info.description());
    // Besides showing the queue, this selects it in the view at once, without waiting for OK.
    if (FPrinter) {
        FPrinter->SetPrinterName(name);
    }
    QGuiApplication::restoreOverrideCursor();
}

void TMvPrintSetupDialog::ShowProperties() {
    const QString queue = FName->currentText();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Asked anew for the queue now selected each time the button is pressed. The earlier choices
    // go into the dialog with them and are replaced only on its OK.
    const std::vector<mvqueueoptions::TOption> options = mvqueueoptions::Options(queue);
    QGuiApplication::restoreOverrideCursor();
    TMvPrinterPropertiesDialog dialog(queue, options, FQueueOptions, this);
    if (dialog.exec() == QDialog::Accepted) {
        FQueueOptions = dialog.Choices();
    }
}

void TMvPrintSetupDialog::ShowCollation() {
    FCollatePicture->setPixmap(CollationPicture(FCollate->isChecked()));
}

void TMvPrintSetupDialog::Fill(TMvTextPrinter& printer) {
    // The handlers of the two page bounds don't test the pointer and do run during the filling,
    // keeping from ≤ to.
    FPrinter = nullptr;  // no reactions to the filling itself
    const QStringList names = printer.PrinterNames();
    // Thrown before a widget is touched, so Execute ends here and the dialog never appears.
    if (names.isEmpty()) {
        throw EError(TMvTextPrinter::NoPrinterMessage());
    }
    QString current = printer.PrinterName();
    // The view's own printer comes first, then the system default, then the first in the list. The
    // default is checked too, since its name may be empty or not among the names offered.
    if (!names.contains(current)) {
        current = QPrinterInfo::defaultPrinterName();
        if (!names.contains(current)) {
            current = names.first();
        }
    }
    FName->clear();
    FName->addItems(names);
    FName->setCurrentText(current);
    // An earlier run of the same dialog may have left the caption changed by a printer switch.
    FCancel->setText(QCoreApplication::translate("QPlatformTheme", "Cancel"));
    FToFile->setChecked(printer.PrintToFile);

    const TMvSelection* selection = printer.EditorSelection();
    // Without a selection object neither choice is possible; with a bare caret the current page
    // is, but the fragment is not.
    FCurrent->setEnabled(selection != nullptr);
    FSelection->setEnabled(selection != nullptr && !selection->IsEmpty());
    // Page 1 stays available even if the view counts no pages, which keeps the ranges from being 1
    // to 0.
    const int count = std::max(1, printer.PageCount());
    FFrom->setRange(1, count);
    FTo->setRange(1, count);
    FFrom->setValue(1);
    FTo->setValue(count);
    // Indexed by the value of PrintRange, so the order here must follow that enumeration. A choice
    // that is disabled for this document falls back to all pages.
    QRadioButton* range[] = {FAll, FCurrent, FSelection, FRange};
    QRadioButton* checked = range[std::clamp(static_cast<int>(printer.PrintRange), 0, 3)];
    if (!checked->isEnabled()) {
        checked = FAll;
    }
    checked->setChecked(true);
    if (printer.PrintRange == prRange) {
        // The upper bound is set first and then limits the lower one. Of 10 pages, a stored range
        // of 8 to 5 gives "to" 5 and "from" 5; a stored 3 to 40 gives 3 to 10.
        FTo->setValue(std::clamp(printer.ToPage, 1, count));
        FFrom->setValue(std::clamp(printer.FromPage, 1, FTo->value()));
    }
    // Set here as well because toggled fires only on a change: on a first filling with all pages
    // chosen, the range button never toggles and the boxes would stay enabled.
    FFrom->setEnabled(FRange->isChecked());
    FTo->setEnabled(FRange->isChecked());
    FCopies->setValue(printer.Copies);
    FCollate->setChecked(printer.Collate);
    // Needed for the same reason: with collation off at the first filling, no signal comes and the
    // picture would be missing.
    ShowCollation();
    // The entries must stay in the order of the page type values, as Store casts the index back.
    FPageTypes->setCurrentIndex(static_cast<int>(printer.PageTypes));
    FShowNumbers->setChecked(printer.PageNum().Show);
    FCopyMode->setChecked(false);
    // Must come before ShowPrinter, which hands the name to the view only through this pointer; a
    // fallback printer is thus selected in the view already now.
    FPrinter = &printer;
    ShowPrinter(current);
    // Read after the name is set, so these are the options the view holds with the printer shown.
    FQueueOptions = printer.QueueOptions;
    FName->setFocus();
}

void TMvPrintSetupDialog::Store(TMvTextPrinter& printer) const {
    printer.SetPrinterName(FName->currentText());
    printer.QueueOptions = FQueueOptions;
    printer.PrintToFile = FToFile->isChecked();
    // The bounds are written only for a page range; the other choices leave the view's earlier
    // FromPage and ToPage as they were.
    printer.PrintRange = FRange->isChecked()       ? prRange
                         : FSelection->isChecked() ? prSelection
                         : FCurrent->isChecked()   ? prCurrent
                                                   : prAllPages;
    if (printer.PrintRange == prRange) {
        printer.FromPage = FFrom->value();
        printer.ToPage = FTo->value();
    }
    printer.PageTypes = static_cast<TMvPageTypes>(FPageTypes->currentIndex());
    printer.Copies = FCopies->value();
    printer.Collate = FCollate->isChecked();
}

void TMvPrintSetupDialog::StoreShowNumbers(TMvTextPrinter& printer) const {
    // Kept apart from Store because Execute calls it on Cancel too.
    printer.PageNum().Show = FShowNumbers->isChecked();
}

bool TMvPrintSetupDialog::Execute(TMvTextPrinter& printer) {
    Fill(printer);
    // Blocks until the dialog closes; the handlers may change the view meanwhile.
    const bool ok = exec() == QDialog::Accepted;
    StoreShowNumbers(printer);
    if (ok) {
        Store(printer);
    }
    // From here the widgets no longer act on the view, so the dialog may outlast it.
    FPrinter = nullptr;
    return ok;
}
