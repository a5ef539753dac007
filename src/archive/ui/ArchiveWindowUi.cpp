/*
 * Forwards the archive procedures' warnings and questions to TUtil and gathers a disc copy's
 * settings into one value.
 */
#include "archive/ui/ArchiveWindowUi.h"

#include "session/Setting.h"
#include "session/Util.h"

void TArchiveWindowUi::ShowWarning(const QString& text) {
    TUtil::ShowWarning(text);
}

bool TArchiveWindowUi::Confirm(const QString& text) {
    return TUtil::Confirm(text);
}

bool TArchiveWindowUi::ConfirmDeletion(const QString& text) {
    return TUtil::Confirm(text, TMsgButton::Cancel);
}

TCdCopySettings CdCopySettingsOf(const TSetting& settings) {
    TCdCopySettings copy;
    copy.SystemCopyCd = settings.SystemCopyCd();
    copy.CdDir = settings.CdDir();
    copy.ExeDir = TUtil::ExeDir();
    // Looked up even when SystemCopyCd is false and the files go to CdDir.
    copy.Burner = TDiscBurner(TDiscBurner::FirstOpticalDrive());
    return copy;
}
