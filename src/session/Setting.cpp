/*
 * Carries the settings between the registry and the fields of one object. Load fills the fields
 * with defaults and then with stored values, the per-user key first; the setters and
 * SetMachineValue change only the fields, and Save writes both keys back. The name constants tie
 * these steps together: Load, Save, Values and SetMachineValue use the same ones, so a new
 * per-computer setting needs an entry in each of the four. FStoredMachineValues, refreshed when a
 * load ends and when the per-computer writes succeed, lets MachineChangesLost tell a failed write
 * that costs nothing from a lost change.
 */
#include "session/Setting.h"

#include <QScopeGuard>
#include <QStandardPaths>
#include <variant>

#include "platform/fileops/Folders.h"
#include "platform/registry/Registry.h"
#include "session/Util.h"

const QString TSetting::KeyPath = QStringLiteral("\\Software\\Dravex\\Tavrin");

namespace {

// The value names, as stored.
const QString kpGeneral = QStringLiteral("pGeneral");
const QString kpLeft = QStringLiteral("pLeft");
const QString kpRight = QStringLiteral("pRight");
const QString klvLog0 = QStringLiteral("lvLog0");
const QString klvLog1 = QStringLiteral("lvLog1");
const QString klvLog2 = QStringLiteral("lvLog2");
// From here down the names belong to the per-computer key. settingchecks::MachineValueFromText
// spells the same names out as its own literals, so a rename has to be made in both places, and a
// value stored under the old name would then count as missing.
const QString kDocumentsDir = QStringLiteral("DocumentsDir");
const QString kAutoSaveDocuments = QStringLiteral("AutoSaveDocuments");
const QString kAutoSaveDocumentsDuration = QStringLiteral("AutoSaveDocumentsDuration");
const QString kCdDir = QStringLiteral("CdDir");
const QString kSystemCopyCd = QStringLiteral("SystemCopyCd");
const QString kMinFreeSpace = QStringLiteral("MinFreeSpace");
const QString kMaxStoragePeriod = QStringLiteral("MaxStoragePeriod");
const QString kCourtTrialType = QStringLiteral("CourtTrialType");
const QString kRoomNo = QStringLiteral("RoomNo");
const QString kCourtName = QStringLiteral("CourtName");
const QString kCourtCity = QStringLiteral("CourtCity");
const QString kCourtAddress = QStringLiteral("CourtAddress");

}  // namespace

// Tries the places in order of preference. Only the archive case returns a path ending in "/"; the
// other results have none, so code that appends a file name must cope with both forms.
QString TSetting::DefaultDocumentsDir() {
    const QString exeDir = TUtil::ExeDir();  // with its trailing "/"
    if (TUtil::HasFiles(exeDir, QStringLiteral("*.tvr"))) {
        return exeDir;  // running from an archive disc, beside its sessions
    }
    const QString beside = exeDir + QStringLiteral("Documents");
    if (folders::CanWrite(beside)) {
        return beside;
    }
    // An installed program lies in a folder the user may not write (/usr/bin, /opt/...): the
    // sessions go to the user's documents folder instead.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // With no documents location known, the folder beside the program is returned although the
    // write test refused it, so the result is never empty. Otherwise "/home/u/Documents" gives
    // "/home/u/Documents/Tavrin".
    return documents.isEmpty() ? beside : documents + QStringLiteral("/Tavrin");
}

QString TSetting::DefaultCdDir() {
    return TUtil::FirstCdDrive();
}

void TSetting::SetDefaults(bool systemCopyCdAvailable) {
    // Assigning a fresh object resets more than the settings: the last write error and the
    // remembered stored values go too, so MachineChangesLost is false after a load until a later
    // Save fails. The three defaults that depend on the computer have no initializer that could
    // supply them and are set afterwards.
    const TSetting fresh;
    *this = fresh;
    FDocumentsDir = DefaultDocumentsDir();
    FCdDir = DefaultCdDir();
    FSystemCopyCd = systemCopyCdAvailable;
}

void TSetting::Load(bool systemCopyCdAvailable) {
    // Every field starts at its default, so that a load stopped by a faulty value leaves the
    // values after it at their defaults.
    SetDefaults(systemCopyCdAvailable);
    ResetOrigins();

    // What the store holds for the per-computer values once this load ends, also when a faulty
    // value stops it: the changes a failed save would lose are the differences from it.
    const auto rememberStored = qScopeGuard([this] { FStoredMachineValues = MachineValues(); });

    // The reader edition ignores the store: the read helpers give the defaults, and no hive is
    // opened, so that a broken hive on the reading machine cannot stop it either.
    {
        TRegistry user(TRootKey::CurrentUser);
        if (TUtil::IsFullEdition) {
            user.OpenKey(KeyPath, true);
        }
        // Each read passes the field's present value, still its default, as the fallback. A faulty
        // value throws before its assignment: if lvLog1 has the wrong type, the four values before
        // it are loaded, FlvLog1 stays 227, FlvLog2 stays 100, and the per-computer block below is
        // not reached.
        FpGeneral = ReadInteger(user, kpGeneral, FpGeneral);
        FpLeft = ReadInteger(user, kpLeft, FpLeft);
        FpRight = ReadInteger(user, kpRight, FpRight);
        FlvLog0 = ReadInteger(user, klvLog0, FlvLog0);
        FlvLog1 = ReadInteger(user, klvLog1, FlvLog1);
        FlvLog2 = ReadInteger(user, klvLog2, FlvLog2);
        user.CloseKey();
    }
    {
        // A missing key makes every value take its default.
        TRegistry machine(TRootKey::LocalMachine);
        if (TUtil::IsFullEdition) {
            machine.OpenKeyReadOnly(KeyPath);
        }
        FDocumentsDir = ReadString(machine, kDocumentsDir, FDocumentsDir);
        FAutoSaveDocuments = ReadBool(machine, kAutoSaveDocuments, FAutoSaveDocuments);
        FAutoSaveDocumentsDuration =
            ReadInteger(machine, kAutoSaveDocumentsDuration, FAutoSaveDocumentsDuration);
        FCdDir = ReadString(machine, kCdDir, FCdDir);
        // A stored value wins over the availability the caller passed in, which serves only as the
        // default.
        FSystemCopyCd = ReadBool(machine, kSystemCopyCd, FSystemCopyCd);
        FMinFreeSpace = ReadInteger(machine, kMinFreeSpace, FMinFreeSpace);
        FMaxStoragePeriod = ReadInteger(machine, kMaxStoragePeriod, FMaxStoragePeriod);
        FCourtTrialType = ReadInteger(machine, kCourtTrialType, FCourtTrialType);
        FRoomNo = ReadString(machine, kRoomNo, FRoomNo);
        FCourt.Name = ReadString(machine, kCourtName, FCourt.Name);
        FCourt.City = ReadString(machine, kCourtCity, FCourt.City);
        FCourt.Address = ReadString(machine, kCourtAddress, FCourt.Address);
        machine.CloseKey();
    }
}

void TSetting::Save() {
    // Cleared before anything can return or throw, so an error of an earlier Save is not taken for
    // one of this call.
    FLastMachineWriteError.clear();
    if (!TUtil::IsFullEdition) {
        return;
    }
    {
        // Kept outside the try below: an error here leaves Save at once, before any per-computer
        // value is written and with the remembered stored values unchanged.
        TRegistry user(TRootKey::CurrentUser);
        user.OpenKey(KeyPath, true);
        WriteInteger(user, kpGeneral, FpGeneral);
        WriteInteger(user, kpLeft, FpLeft);
        WriteInteger(user, kpRight, FpRight);
        WriteInteger(user, klvLog0, FlvLog0);
        WriteInteger(user, klvLog1, FlvLog1);
        WriteInteger(user, klvLog2, FlvLog2);
        user.CloseKey();
    }
    // The writes run in sequence and stop at the first that throws, so the values ahead of it may
    // already be in the store when the error is caught.
    try {
        TRegistry machine(TRootKey::LocalMachine);
        machine.OpenKey(KeyPath, true);
        WriteString(machine, kDocumentsDir, FDocumentsDir);
        WriteBool(machine, kAutoSaveDocuments, FAutoSaveDocuments);
        WriteInteger(machine, kAutoSaveDocumentsDuration, FAutoSaveDocumentsDuration);
        WriteString(machine, kCdDir, FCdDir);
        WriteBool(machine, kSystemCopyCd, FSystemCopyCd);
        WriteInteger(machine, kMinFreeSpace, FMinFreeSpace);
        WriteInteger(machine, kMaxStoragePeriod, FMaxStoragePeriod);
        // A negative type means none is chosen. Skipping the write keeps the type stored before,
        // which the next Load brings back.
        if (FCourtTrialType >= 0) {
            WriteInteger(machine, kCourtTrialType, FCourtTrialType);
        }
        WriteString(machine, kRoomNo, FRoomNo);
        WriteString(machine, kCourtName, FCourt.Name);
        WriteString(machine, kCourtCity, FCourt.City);
        WriteString(machine, kCourtAddress, FCourt.Address);
        machine.CloseKey();
        // Reached only when every write above went through; after a failure the older values stay
        // as the basis for MachineChangesLost.
        FStoredMachineValues = MachineValues();
    } catch (const EError& e) {
        // Typically a user without the right to write the per-computer hive: the per-computer
        // values are lost for the next run, the per-user ones are already written.
        FLastMachineWriteError = e.Message();
    }
}

// An error alone is not a loss, since a user without write rights may have changed nothing. With
// an interval loaded as 25 and set to 60, a failed Save gives true; set back to 25, it gives
// false. On an object that was never loaded the remembered list is empty, so any failed
// per-computer step counts as a loss.
bool TSetting::MachineChangesLost() const {
    return !FLastMachineWriteError.isEmpty() && MachineValues() != FStoredMachineValues;
}

// The result carries no names: two lists are compared position by position, which works because
// both come from this method and so share the order of Values.
std::vector<QVariant> TSetting::MachineValues() const {
    std::vector<QVariant> values;
    for (const TValue& value : Values()) {
        if (value.Root == TRootKey::LocalMachine) {
            values.push_back(value.Value);
        }
    }
    return values;
}

// The order must follow the reads in Load, because callers are promised load order. Origin
// describes the last load only: a value changed since by a setter, or written by Save, keeps the
// origin it had.
std::vector<TSetting::TValue> TSetting::Values() const {
    const auto user = TRootKey::CurrentUser;
    const auto machine = TRootKey::LocalMachine;
    // The QVariant takes its type from the field, int, bool or QString, and SetMachineValue
    // expects that same type back.
    auto value = [this](const QString& name, TRootKey root, QVariant v) {
        return TValue{name, root, std::move(v), Origin(name)};
    };
    return {
        value(kpGeneral, user, FpGeneral),
        value(kpLeft, user, FpLeft),
        value(kpRight, user, FpRight),
        value(klvLog0, user, FlvLog0),
        value(klvLog1, user, FlvLog1),
        value(klvLog2, user, FlvLog2),
        value(kDocumentsDir, machine, FDocumentsDir),
        value(kAutoSaveDocuments, machine, FAutoSaveDocuments),
        value(kAutoSaveDocumentsDuration, machine, FAutoSaveDocumentsDuration),
        value(kCdDir, machine, FCdDir),
        value(kSystemCopyCd, machine, FSystemCopyCd),
        value(kMinFreeSpace, machine, FMinFreeSpace),
        value(kMaxStoragePeriod, machine, FMaxStoragePeriod),
        value(kCourtTrialType, machine, FCourtTrialType),
        value(kRoomNo, machine, FRoomNo),
        value(kCourtName, machine, FCourt.Name),
        value(kCourtCity, machine, FCourt.City),
        value(kCourtAddress, machine, FCourt.Address),
    };
}

// Changes only the field in memory, and only after the type has matched, so a false result leaves
// the object untouched. Ranges are not checked here; MachineValueFromText does that for values
// given as text.
bool TSetting::SetMachineValue(const QString& name, const QVariant& value) {
    struct TField {
        const QString& Name;
        std::variant<QString*, int*, bool*> Target;
    };
    // The pointer type in each entry selects the type check below. The pointers lead into this
    // object, so the table is built anew for each call.
    const TField fields[] = {
        {kDocumentsDir, &FDocumentsDir},
        {kAutoSaveDocuments, &FAutoSaveDocuments},
        {kAutoSaveDocumentsDuration, &FAutoSaveDocumentsDuration},
        {kCdDir, &FCdDir},
        {kSystemCopyCd, &FSystemCopyCd},
        {kMinFreeSpace, &FMinFreeSpace},
        {kMaxStoragePeriod, &FMaxStoragePeriod},
        {kCourtTrialType, &FCourtTrialType},
        {kRoomNo, &FRoomNo},
        {kCourtName, &FCourt.Name},
        {kCourtCity, &FCourt.City},
        {kCourtAddress, &FCourt.Address},
    };
    for (const TField& field : fields) {
        if (field.Name != name) {
            continue;
        }
        if (auto* text = std::get_if<QString*>(&field.Target)) {
            if (value.typeId() != QMetaType::QString) {
                return false;
            }
            **text = value.toString();
        } else if (auto* number = std::get_if<int*>(&field.Target)) {
            // The type must match exactly, with no conversion: toInt would quietly turn the text
            // "abc" into 0. Even the text "25" is refused.
            if (value.typeId() != QMetaType::Int) {
                return false;
            }
            **number = value.toInt();
        } else {
            // Only bool* is left of the three alternatives, so the std::get below cannot throw.
            if (value.typeId() != QMetaType::Bool) {
                return false;
            }
            *std::get<bool*>(field.Target) = value.toBool();
        }
        return true;
    }
    // Unknown names end here, and so do the per-user ones such as pLeft, which the table leaves
    // out.
    return false;
}
