/*
 * Adapts the sound part's options form to the interface the main window knows, so that only this
 * code depends on both. Calls are forwarded unchanged, apart from Execute, which reduces the
 * dialog's result code to confirmed or not.
 */
#include <QDialog>

#include "app/OptionsDialog.h"
#include "audio/options/OptionsForm.h"

namespace {

// The sound part's dialog "Настройка" behind the main window's view of it.
class TOptionsFormDialog : public TOptionsDialog {
public:
    explicit TOptionsFormDialog(TSetting& settings) : FForm(settings) {}

    bool Execute() override { return FForm.exec() == QDialog::Accepted; }
    void TakeSettings(TSetting& settings) const override { FForm.CopyToSettings(settings); }
    int DeviceId() const override { return FForm.DeviceId(); }
    std::optional<TWaveFormat> Format() const override { return FForm.Format(); }
    int MaxDuration() const override { return FForm.MaxDuration(); }
    QString SaveAudioSettings() override { return FForm.SaveAudioSettings(); }

private:
    // One form serves the adapter's whole life, so the getters ask the same object that Execute
    // showed.
    TOptionsForm FForm;
};

}  // namespace

std::unique_ptr<TOptionsDialog> MakeOptionsDialog(TSetting& settings) {
    return std::make_unique<TOptionsFormDialog>(settings);
}
