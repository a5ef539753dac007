#pragma once

#include <QDialog>
#include <QString>
#include <memory>
#include <optional>

#include "audio/codecs/WaveFormat.h"
#include "audio/mixer/LineControl.h"
#include "audio/settings/AudioSetting.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSlider;
class QToolButton;
class QPushButton;
class TAudioCompressMan;
class TMixer;
class TMixers;
class TSetting;
class TSingleControl;
class TUpDownField;

// The dialog "Настройка": the recording set-up (device, input and its volume, format, maximum
// phonogram duration), the archive and autosave settings, the default trial type and the storage
// limits. Made once at program start and kept for the whole run; the mixer and the format lists
// it owns live as long.
//
// The main window's use:
//   - once at start: TOptionsForm options(setting);
//   - action "Настройка": if (options.exec() == QDialog::Accepted) {
//   options.CopyToSettings(setting);
//     keep DeviceId() and Format() for the next recording; set the autosave timer; }
//   - each new segment: MaxDuration();
//   - at exit: options.SaveAudioSettings().
// Mixer changes (input, volume) reach the server at once, also when the dialog is cancelled.
// Mixer errors raise EError with the mixer's texts. While the sound server is gone the device and
// input lists stay empty and the device and input choice is kept as it was; each showing of the
// dialog connects again.
class TOptionsForm : public QDialog {
    Q_OBJECT

public:
    static constexpr int HelpContext = 400;

    // Fills the lists and applies the stored audio settings and the application settings (full
    // edition only; the reader edition leaves the dialog empty). `setting` must outlive the
    // dialog; the trial types come from a catalogue of the dialog's own in templatesFolder
    // (empty: the "Templates" folder beside the program).
    explicit TOptionsForm(TSetting& setting, const QString& templatesFolder = QString(),
                          QWidget* parent = nullptr);
    ~TOptionsForm() override;

    // Confirmation: the archive, autosave, copy, court, space, storage and trial type controls
    // into the settings fields (written to the store when the main window closes).
    void CopyToSettings(TSetting& setting) const;

    // The recording device as last chosen: the capture device number.
    int DeviceId() const { return FDeviceId; }
    // The chosen recording format, a copy: the main window keeps its own, so that a choice in a
    // cancelled showing does not change the format of its next recording. None until chosen.
    const std::optional<TWaveFormat>& Format() const { return FFormat; }
    // The maximum phonogram duration in minutes (0: no limit): the stored value, which the field
    // becomes only when the audio settings are saved at exit.
    int MaxDuration() const { return FMaxDuration; }
    // Writes the dialog's state to the audio settings: the device as last chosen, the selected
    // source, format tag and format, and the duration field. Errors are swallowed: the reason a
    // changed value could not be written, empty when everything was kept.
    QString SaveAudioSettings();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    // Fixes the dialog at its client size, or larger where the desktop's font needs more room.
    void FixSize();
    QWidget* BuildRecordingGroup();
    QWidget* BuildArchiveGroup();
    QWidget* BuildCourtGroup();
    QWidget* BuildOtherGroup();
    void Create(const QString& templatesFolder);
    void ApplyAudioSettings();
    // Fills the device and input lists from the mixers and selects the device and input choice;
    // empty lists while there is no server.
    void ShowMixers();
    // Empties the device and input lists, keeping the choice they showed.
    void ServerLost();
    // Drops the mixers of a server that is gone and connects again.
    void Reconnect();
    // Lets go of the shown mixer and its controls and empties the input list and volume bars.
    void ReleaseMixer();
    // The audio settings as the dialog's controls have them now.
    TAudioSettingValues AudioValues() const;

    void FillFormats(int tagIndex);
    void ChooseFormat(int formatIndex);
    void ChooseDevice(int deviceIndex);
    void ChooseSource(int sourceIndex);
    void ControlChanged(TMixerHandle mixer, std::uint32_t controlId);
    void ShowSourceVolume(int sourceIndex);
    void LoadVolumePositions();
    void WriteVolume();
    void ResetVolumeBars();
    void BrowseFolder(QLineEdit* field);

    TSetting& FSetting;
    std::unique_ptr<TAudioCompressMan> FFormats;
    std::unique_ptr<TMixers> FMixers;
    int FDeviceId = 0;
    std::optional<TWaveFormat> FFormat;
    int FMaxDuration = 15;
    // The audio settings as the next start will find them: applied at creation or last written.
    TAudioSettingValues FKeptAudioValues;
    // True while no input has been chosen here or stored: recording follows the desktop's
    // default input, and the saved source stays "not chosen".
    bool FFollowsDesktopInput = false;
    // True while there is no sound server: the lists are empty and FHeldSource is the input choice.
    bool FServerDown = false;
    int FHeldSource = -1;
    TMixer* FMixer = nullptr;
    std::unique_ptr<TLineControl> FMux;
    std::unique_ptr<TSingleControl> FVolume;

    QComboBox* cbDevice = nullptr;
    QComboBox* cbSource = nullptr;
    QSlider* tbLeft = nullptr;
    QSlider* tbRight = nullptr;
    QComboBox* cbFormatTag = nullptr;
    QComboBox* cbFormat = nullptr;
    TUpDownField* udMaxDuration = nullptr;
    QLineEdit* edDocumentsDir = nullptr;
    QToolButton* sbDocumentsDir = nullptr;
    QCheckBox* chAutoSave = nullptr;
    QComboBox* cbAutoSave = nullptr;
    QLineEdit* edCdDir = nullptr;
    QToolButton* sbCdDir = nullptr;
    QCheckBox* chSystemCopyCd = nullptr;
    QLineEdit* edCourtName = nullptr;
    QLineEdit* edCourtCity = nullptr;
    QLineEdit* edCourtAddress = nullptr;
    QComboBox* cbCourtTrialType = nullptr;
    TUpDownField* udMinFreeSpace = nullptr;
    TUpDownField* udMaxStoragePeriod = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
};
