#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "audio/codecs/WaveFormat.h"

class TSetting;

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
    // The recording device index (negative for none) and a copy of the format (none when not
    // chosen), which the main window keeps until the next confirmation.
    virtual int DeviceId() const = 0;
    virtual std::optional<TWaveFormat> Format() const = 0;
    // The maximum phonogram duration in minutes (0: no limit).
    virtual int MaxDuration() const = 0;
    // Writes the sound settings (at exit); the reason when they could not be written (they are
    // kept in the per-computer store), empty when they were.
    virtual QString SaveAudioSettings() = 0;
};

// The program's options dialog over the settings.
std::unique_ptr<TOptionsDialog> MakeOptionsDialog(TSetting& settings);
