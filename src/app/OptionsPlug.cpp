#include "app/OptionsDialog.h"

// The options dialog of the sound part is not part of this build yet: the main window keeps
// "Настройка" disabled while it has no dialog.
std::unique_ptr<TOptionsDialog> MakeOptionsDialog(TSetting&, QWidget*) {
    return nullptr;
}
