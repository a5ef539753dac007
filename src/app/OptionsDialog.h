#pragma once

#include <memory>

class QWidget;
class TSetting;
struct TWaveFormat;

// What the main window needs of the options dialog "Настройка": showing it, taking its values
// over on confirmation, the recording device and format it holds for the program, and saving
// the sound settings at exit. The program's options dialog is plugged in behind this in one
// place (OptionsPlug.cpp).
class TOptionsDialog {
public:
    virtual ~TOptionsDialog() = default;

    // Shows the dialog modally; true when it was confirmed ("Готово").
    virtual bool Execute() = 0;
    // The confirmation: DocumentsDir, AutoSaveDocuments, AutoSaveDocumentsDuration, CdDir,
    // SystemCopyCd, MinFreeSpace, MaxStoragePeriod and CourtTrialType from the dialog's fields.
    virtual void TakeSettings(TSetting& settings) const = 0;
    // The recording device index (negative for none) and format (none when not chosen).
    virtual int DeviceId() const = 0;
    virtual const TWaveFormat* Format() const = 0;
    // Writes the sound settings (at exit).
    virtual void SaveAudioSettings() = 0;
};

// The program's options dialog over the settings, or none while the program has none to offer.
std::unique_ptr<TOptionsDialog> MakeOptionsDialog(TSetting& settings, QWidget* owner);
