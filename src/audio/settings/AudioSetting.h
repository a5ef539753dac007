#pragma once

#include <QString>

#include "session/SettingBase.h"

// The recording set-up as the options dialog keeps it between runs. All values but the duration
// are positions in lists built at run time (mixers, sources, format tags, formats), not hardware
// or format identifiers.
struct TAudioSettingValues {
    int DeviceId = 0;      // FDeviceId: index in the mixer list; also the capture device number
    int SourceId = -1;     // FSourceId: index in that mixer's source list; -1 = not chosen
    int MaxDuration = 15;  // udMaxDuration: maximum phonogram duration in minutes; 0 = no limit
    int Format = 1;        // cbFormat: index in the mono format list of the tag
    int FormatTag = -1;    // cbFormatTag: index in the format tag list; -1 = not chosen

    bool operator==(const TAudioSettingValues&) const = default;
};

// The audio settings in the per-computer key \Software\Dravex\Recorder, as 32-bit integers.
// Reading never fails (a missing key, value or hive, or a value of the wrong type, gives the
// default); writing fails silently (typically no right to write the per-computer hive). The
// reader edition reads and writes nothing.
class TAudioSetting : public TSettingBase {
public:
    static const QString KeyPath;  // "\Software\Dravex\Recorder"

    TAudioSettingValues ReadSettings();
    // Whether the last ReadSettings found a recording device in the store: none on a computer
    // where the program has not kept its sound settings yet.
    bool DeviceStored() const;
    // Writes FDeviceId, FSourceId, cbFormatTag, cbFormat, udMaxDuration in this order, each only
    // when it is missing or differs from the stored one.
    void WriteSettings(const TAudioSettingValues& values);

    // The swallowed error of the last WriteSettings; empty when it succeeded.
    const QString& LastWriteError() const { return FLastWriteError; }

private:
    QString FLastWriteError;
};
