/*
 * Builds a small modal dialog in code and returns what the user chose. The constructor creates the
 * widgets once; Execute resets them, runs the dialog and reads them back, so the same form can be
 * shown again without carrying over an earlier choice.
 */
#include "archive/ui/SaveCdForm.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSaveCdForm::TSaveCdForm(QWidget* parent)
    : QDialog(parent), FSerial(new QLineEdit(this)), FAutorun(new QCheckBox(this)) {
    setObjectName(QStringLiteral("SaveCdForm"));
    setWindowTitle(QStringLiteral("Копіювання на компакт-диск"));
    FSerial->setObjectName(QStringLiteral("edSerial"));
    FAutorun->setObjectName(QStringLiteral("cbAutorun"));
    FAutorun->setText(QStringLiteral("Робити диск з автостартом"));

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("Готово"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Відміна"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    // The button box only emits signals; these two connections close the dialog and give exec its
    // result.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Введіть серійний номер носія (компакт-диска):"), this));
    layout->addWidget(FSerial);
    layout->addWidget(FAutorun);
    layout->addWidget(buttons);
}

std::optional<TSaveCdForm::TChoice> TSaveCdForm::Execute(const QString& serial) {
    FSerial->setText(serial);
    FAutorun->setChecked(false);
    FSerial->setFocus();
    // Esc and the window's close button reject the dialog too, so they also end here without a
    // choice.
    if (exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return TChoice{FSerial->text(), FAutorun->isChecked()};
}
