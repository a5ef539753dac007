#pragma once

#include <QString>
#include <QVariant>
#include <vector>

#include "platform/registry/Hive.h"
#include "session/SettingBase.h"

// The program's settings for one run: where sessions are kept, autosave, the CD copy
// options, the storage limits, the default court trial type and hall number, the court's
// identity that protocols name, and the main window's panel sizes and journal column widths.
//
// Key \Software\Dravex\Tavrin under HKEY_CURRENT_USER holds the six layout values (per user);
// the same key under HKEY_LOCAL_MACHINE holds the others (per computer). Setting a value changes
// nothing in the store until Save.
// The court a computer serves, as its protocols name it; empty until set in "Настройка".
struct TCourtIdentity {
    QString Name;     // the court's full name, "Печерський районний суд міста Києва"
    QString City;     // the place of its hearings, "м. Київ"
    QString Address;  // optional

    bool operator==(const TCourtIdentity&) const = default;
};

class TSetting : public TSettingBase {
public:
    static const QString KeyPath;  // "\Software\Dravex\Tavrin"

    // One value as loaded, for listing: its name, key root, value (int, bool or QString) and
    // where it came from.
    struct TValue {
        QString Name;
        TRootKey Root;
        QVariant Value;
        TSettingOrigin Origin;
    };

    TSetting() = default;

    // Reads every value, with its default where the store has none.
    // systemCopyCdAvailable, whether the system CD-burning function is available, is the
    // default of SystemCopyCd. A value of the wrong type raises ERegistryError; that value and
    // the ones after it in the load order are not read and keep their defaults (Origin: Unread).
    // The reader edition reads nothing and keeps every default.
    void Load(bool systemCopyCdAvailable);
    // Writes every value that is missing or differs in the store. Errors in the per-computer key
    // are swallowed (LastMachineWriteError tells them); errors in the per-user key reach the
    // caller. Does nothing in the reader edition.
    void Save();
    // The swallowed error of the last Save's per-computer step; empty when it succeeded.
    const QString& LastMachineWriteError() const { return FLastMachineWriteError; }
    // True when the last Save's per-computer step failed while a per-computer value differed
    // from what the store holds (as loaded or last saved): a change the next run will not see.
    bool MachineChangesLost() const;

    // Every value in load order, the per-user ones first.
    std::vector<TValue> Values() const;

    // The defaults that depend on the machine.
    // ExeDir when it holds a *.tvr; else ExeDir+"Documents" when the user may write there, and
    // otherwise (an installed program) the user's documents folder + "/Tavrin".
    static QString DefaultDocumentsDir();
    static QString DefaultCdDir();  // the first CD drive, or empty

    // Per user: the main window's layout.
    int pGeneral() const { return FpGeneral; }
    void SetpGeneral(int value) { FpGeneral = value; }
    int pLeft() const { return FpLeft; }
    void SetpLeft(int value) { FpLeft = value; }
    int pRight() const { return FpRight; }
    void SetpRight(int value) { FpRight = value; }
    int lvLog0() const { return FlvLog0; }
    void SetlvLog0(int value) { FlvLog0 = value; }
    int lvLog1() const { return FlvLog1; }
    void SetlvLog1(int value) { FlvLog1 = value; }
    int lvLog2() const { return FlvLog2; }
    void SetlvLog2(int value) { FlvLog2 = value; }

    // Per computer.
    const QString& DocumentsDir() const { return FDocumentsDir; }
    void SetDocumentsDir(const QString& value) { FDocumentsDir = value; }
    bool AutoSaveDocuments() const { return FAutoSaveDocuments; }
    void SetAutoSaveDocuments(bool value) { FAutoSaveDocuments = value; }
    int AutoSaveDocumentsDuration() const { return FAutoSaveDocumentsDuration; }
    void SetAutoSaveDocumentsDuration(int value) { FAutoSaveDocumentsDuration = value; }
    const QString& CdDir() const { return FCdDir; }
    void SetCdDir(const QString& value) { FCdDir = value; }
    bool SystemCopyCd() const { return FSystemCopyCd; }
    void SetSystemCopyCd(bool value) { FSystemCopyCd = value; }
    int MinFreeSpace() const { return FMinFreeSpace; }
    void SetMinFreeSpace(int value) { FMinFreeSpace = value; }
    int MaxStoragePeriod() const { return FMaxStoragePeriod; }
    void SetMaxStoragePeriod(int value) { FMaxStoragePeriod = value; }
    int CourtTrialType() const { return FCourtTrialType; }  // -1: none
    void SetCourtTrialType(int value) { FCourtTrialType = value; }
    const QString& RoomNo() const { return FRoomNo; }
    void SetRoomNo(const QString& value) { FRoomNo = value; }
    const TCourtIdentity& Court() const { return FCourt; }
    void SetCourt(const TCourtIdentity& value) { FCourt = value; }

    // Sets the per-computer value of that name (as Values lists it) to a value of its type;
    // false for a name that is no per-computer value or a value of another type.
    bool SetMachineValue(const QString& name, const QVariant& value);

private:
    void SetDefaults(bool systemCopyCdAvailable);
    // The per-computer values, in load order.
    std::vector<QVariant> MachineValues() const;

    int FpGeneral = 489;
    int FpLeft = 139;
    int FpRight = 139;
    int FlvLog0 = 50;
    int FlvLog1 = 227;
    int FlvLog2 = 100;

    QString FDocumentsDir;
    bool FAutoSaveDocuments = true;
    int FAutoSaveDocumentsDuration = 25;
    QString FCdDir;
    bool FSystemCopyCd = false;
    int FMinFreeSpace = 150;
    int FMaxStoragePeriod = 5;
    int FCourtTrialType = 0;
    QString FRoomNo;
    TCourtIdentity FCourt;

    QString FLastMachineWriteError;
    std::vector<QVariant> FStoredMachineValues;
};
