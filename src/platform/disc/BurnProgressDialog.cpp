/*
 * Shows a burn in a dialog that lives from BurnStarted to BurnFinished; outside that span
 * BurnProgress moves no bar but still processes events.
 */
#include "platform/disc/BurnProgressDialog.h"

#include <QCoreApplication>

TBurnProgressDialog::~TBurnProgressDialog() = default;

void TBurnProgressDialog::BurnStarted(const QString& drive) {
    FDialog = std::make_unique<QProgressDialog>(FOwner);
    FDialog->setWindowTitle(QStringLiteral("Запис компакт-диска"));
    FDialog->setLabelText(QStringLiteral("Запис на %1...").arg(drive));
    FDialog->setCancelButton(nullptr);
    FDialog->setWindowModality(Qt::ApplicationModal);
    // The range counts tenths of a percent: 14.0 is shown as 140.
    FDialog->setRange(0, 1000);
    FDialog->setMinimumDuration(0);
    // Otherwise reaching 1000 would reset and hide the dialog before BurnFinished.
    FDialog->setAutoClose(false);
    FDialog->setAutoReset(false);
    FDialog->setValue(0);
}

void TBurnProgressDialog::BurnProgress(double percent) {
    if (FDialog) {
        FDialog->setValue(static_cast<int>(percent * 10));
    }
    QCoreApplication::processEvents();
}

void TBurnProgressDialog::BurnWaiting() {
    QCoreApplication::processEvents();
}

void TBurnProgressDialog::BurnFinished(bool) {
    FDialog.reset();
}
