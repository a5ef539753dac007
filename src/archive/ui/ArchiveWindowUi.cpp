#include "archive/ui/ArchiveWindowUi.h"

#include "session/Util.h"

void TArchiveWindowUi::ShowWarning(const QString& text) {
    TUtil::ShowWarning(text);
}

bool TArchiveWindowUi::Confirm(const QString& text) {
    return TUtil::Confirm(text);
}
