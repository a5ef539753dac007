/*
 * Loads and stores the recording choices under one key of the per-computer registry hive. Reading
 * starts from the defaults and replaces each value it can read; writing stops at the first error
 * and keeps its text. Outside the full edition neither one opens the registry.
 */
#include "audio/settings/AudioSetting.h"

#include "core/Error.h"
#include "platform/registry/Registry.h"
#include "session/Util.h"

const QString TAudioSetting::KeyPath = QStringLiteral("\\Software\\Dravex\\Recorder");

namespace {

// These are the names in the store: after a change here, values kept under the old name are no
// longer found.
const QString kDeviceId = QStringLiteral("FDeviceId");
const QString kSourceId = QStringLiteral("FSourceId");
const QString kFormatTag = QStringLiteral("cbFormatTag");
const QString kFormat = QStringLiteral("cbFormat");
const QString kMaxDuration = QStringLiteral("udMaxDuration");

}  // namespace

TAudioSettingValues TAudioSetting::ReadSettings() {
    TAudioSettingValues values;
    // Comes before the edition check, so DeviceStored does not answer from an earlier read.
    ResetOrigins();
    if (!TUtil::IsFullEdition) {
        return values;
    }
    // Every value is read on its own: a faulty one takes its default and the others still count.
    auto read = [this](const TRegistry& key, const QString& name, int& value) {
        try {
            // The assignment happens only if ReadInteger returns: when cbFormat throws, Format
            // stays 1 and cbFormatTag is still read.
            value = ReadInteger(key, name, value);
        } catch (const EError&) {
        }
    };
    try {
        TRegistry machine(TRootKey::LocalMachine);
        machine.OpenKeyReadOnly(KeyPath);
        read(machine, kDeviceId, values.DeviceId);
        read(machine, kSourceId, values.SourceId);
        read(machine, kMaxDuration, values.MaxDuration);
        read(machine, kFormat, values.Format);
        read(machine, kFormatTag, values.FormatTag);
    } catch (const EError&) {
        // An unreadable hive: every value keeps its default.
    }
    return values;
}

bool TAudioSetting::DeviceStored() const {
    return Origin(kDeviceId) == TSettingOrigin::Stored;
}

void TAudioSetting::WriteSettings(const TAudioSettingValues& values) {
    FLastWriteError.clear();
    if (!TUtil::IsFullEdition) {
        return;
    }
    // One try covers all five writes: if cbFormatTag fails, the two values before it stay written
    // and the two after it are skipped.
    try {
        TRegistry machine(TRootKey::LocalMachine);
        machine.OpenKey(KeyPath, true);
        WriteInteger(machine, kDeviceId, values.DeviceId);
        WriteInteger(machine, kSourceId, values.SourceId);
        WriteInteger(machine, kFormatTag, values.FormatTag);
        WriteInteger(machine, kFormat, values.Format);
        WriteInteger(machine, kMaxDuration, values.MaxDuration);
        machine.CloseKey();
    } catch (const EError& e) {
        FLastWriteError = e.Message();
    }
}
