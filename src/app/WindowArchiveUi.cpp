/*
 * Shows the archive's prompts and disc writing in windows; the burn dialog exists from BurnStarted
 * to BurnFinished, and progress outside that span just processes events.
 */
#include "app/WindowArchiveUi.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include "session/Util.h"

TWindowArchiveUi::TWindowArchiveUi(QWidget* owner) : FOwner(owner), FFileProgress(owner) {}

TWindowArchiveUi::~TWindowArchiveUi() = default;

void TWindowArchiveUi::ShowWarning(const QString& text) {
    TUtil::ShowWarning(text);
}

bool TWindowArchiveUi::Confirm(const QString& text) {
    return TUtil::Confirm(text);
}

void TWindowArchiveUi::BurnStarted(const QString& drive) {
    FBurnDialog = std::make_unique<QProgressDialog>(QStringLiteral("Запис диска %1").arg(drive),
                                                    QString(), 0, 100, FOwner.data());
    FBurnDialog->setWindowModality(Qt::ApplicationModal);
    FBurnDialog->setMinimumDuration(0);
    FBurnDialog->setValue(0);
}

void TWindowArchiveUi::BurnProgress(double percent) {
    if (FBurnDialog) {
        // The cast cuts the fraction, so 99.9 shows as 99: by default a progress dialog resets and
        // hides at its maximum, here 100.
        FBurnDialog->setValue(static_cast<int>(percent));
    }
    QCoreApplication::processEvents();
}

void TWindowArchiveUi::BurnFinished(bool) {
    FBurnDialog.reset();
}
