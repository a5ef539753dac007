/*
 * Builds a form with one drop-down per option of a print queue and reads the user's picks back as
 * job options. The constructor fills the lists, preselecting earlier choices, and Choices later
 * turns what is shown into a map by option name. OK and Cancel just close the dialog, so the
 * caller decides whether to read the result.
 */
#include "editor/print/PrinterPropertiesDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

TMvPrinterPropertiesDialog::TMvPrinterPropertiesDialog(
    const QString& queue, const std::vector<mvqueueoptions::TOption>& options,
    const mvqueueoptions::TChoices& chosen, QWidget* parent)
    : QDialog(parent), FOptions(options) {
    setWindowTitle(QStringLiteral("Властивості: %1").arg(queue));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    for (const mvqueueoptions::TOption& option : FOptions) {
        auto* list = new QComboBox(this);
        list->setObjectName(option.name);
        for (const QString& value : option.values) {
            list->addItem(mvqueueoptions::ValueCaption(option.name, value), value);
        }
        // An earlier choice counts while the queue still offers that keyword; otherwise the
        // default is shown, so findData below looks for a listed value.
        const auto before = chosen.find(option.name);
        const QString shown = before != chosen.end() && option.values.contains(before->second)
                                  ? before->second
                                  : option.defaultValue;
        list->setCurrentIndex(list->findData(shown));
        form->addRow(mvqueueoptions::OptionCaption(option.name) + u':', list);
        // Kept in step with FOptions: Choices pairs the two by index.
        FLists.push_back(list);
    }
    if (FOptions.empty()) {
        auto* none = new QLabel(
            QStringLiteral("Система друку не повідомляє параметрів цього принтера."), this);
        none->setObjectName(QStringLiteral("none"));
        layout->addWidget(none);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

mvqueueoptions::TChoices TMvPrinterPropertiesDialog::Choices() const {
    mvqueueoptions::TChoices choices;
    for (size_t i = 0; i < FOptions.size(); ++i) {
        const QString value = FLists[i]->currentData().toString();
        // A default is left out: with "one-sided" as default, picking "two-sided-long-edge" gives
        // one entry, picking "one-sided" gives none.
        if (value != FOptions[i].defaultValue) {
            choices[FOptions[i].name] = value;
        }
    }
    return choices;
}
