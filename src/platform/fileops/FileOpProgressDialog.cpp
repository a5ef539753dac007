/*
 * Drives a modal progress dialog for a running copy or delete and puts the operation's questions
 * and failures into message boxes. Begin creates the dialog, Progress updates it and pumps the
 * event loop, and End destroys it. That pumping lets a click on the cancel button arrive, which
 * CancelRequested then reads. Outside Begin and End the dialog pointer is null, so progress is
 * ignored and message boxes take the owner window as parent.
 */
#include "platform/fileops/FileOpProgressDialog.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace {

// The bar runs in thousandths, so files beyond 2 GiB fit the dialog's int range.
constexpr int kScale = 1000;

// Bytes decide when a byte total is known, otherwise the file count does: 3 of 12 files gives 3 *
// 1000 / 12 = 250. With both totals zero the result is 0, which avoids a division by zero.
int Thousandths(const TFileOpProgress& p) {
    if (p.BytesTotal > 0) {
        return static_cast<int>(p.BytesDone * kScale / p.BytesTotal);
    }
    return p.FilesTotal > 0 ? p.FilesDone * kScale / p.FilesTotal : 0;
}

}  // namespace

TFileOpProgressDialog::~TFileOpProgressDialog() = default;

void TFileOpProgressDialog::Begin(TFileOpKind kind, const TFileOpProgress& total) {
    FDialog = std::make_unique<QProgressDialog>(FOwner);
    FDialog->setWindowTitle(kind == TFileOpKind::Copy ? QStringLiteral("Копіювання")
                                                      : QStringLiteral("Вилучення"));
    FDialog->setCancelButtonText(QStringLiteral("Відміна"));
    FDialog->setWindowModality(Qt::ApplicationModal);
    FDialog->setRange(0, kScale);
    FDialog->setMinimumDuration(0);
    // The bar can reach 1000 while the last file still has to be renamed into place, so reaching
    // the maximum must neither hide nor reset the dialog.
    FDialog->setAutoClose(false);
    FDialog->setAutoReset(false);
    FDialog->setValue(0);
}

void TFileOpProgressDialog::Progress(const TFileOpProgress& progress) {
    if (!FDialog) {
        return;
    }
    FDialog->setLabelText(QStringLiteral("%1\n%2 з %3")
                              .arg(QFileInfo(progress.CurrentFile).fileName())
                              .arg(progress.FilesDone)
                              .arg(progress.FilesTotal));
    FDialog->setValue(Thousandths(progress));
    // One thread does the work: let the dialog repaint and see its cancel button.
    QCoreApplication::processEvents();
}

bool TFileOpProgressDialog::CancelRequested() {
    return FDialog && FDialog->wasCanceled();
}

TOverwriteAnswer TFileOpProgressDialog::AskOverwrite(const QString& destination) {
    QMessageBox box(
        QMessageBox::Question, QStringLiteral("Запит"),
        QStringLiteral("Файл «%1» вже існує. Замінити його?").arg(destination),
        QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::Cancel,
        FDialog ? FDialog.get() : FOwner.data());
    switch (box.exec()) {
        case QMessageBox::Yes:
            return TOverwriteAnswer::Yes;
        case QMessageBox::YesToAll:
            return TOverwriteAnswer::YesToAll;
        case QMessageBox::No:
            return TOverwriteAnswer::No;
        // Closing the box with Escape also yields Cancel and lands here.
        default:
            return TOverwriteAnswer::Cancel;
    }
}

void TFileOpProgressDialog::ShowError(const QString& message) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Попередження"), message, QMessageBox::Ok,
                    FDialog ? FDialog.get() : FOwner.data());
    box.exec();
}

void TFileOpProgressDialog::End() {
    FDialog.reset();
}
