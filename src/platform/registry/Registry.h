#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "core/Error.h"
#include "platform/registry/Hive.h"
#include "platform/registry/RegFile.h"

// A registry error: a value of the wrong type or a missing value read, a write to a key opened
// for reading only, a name a hive cannot hold. (Errors of the hive file itself, unreadable,
// malformed or not writable, are EError with the file system's message: Hive.h.)
class ERegistryError : public EError {
public:
    using EError::EError;
};

// The registry as the program uses it, on the hive files of Hive.h: one open key at a time under
// the chosen root, 32-bit integer and string values, names compared case-insensitively.
//
//     TRegistry reg(TRootKey::LocalMachine);
//     if (reg.OpenKeyReadOnly(QStringLiteral("\\Software\\Dravex\\Tavrin"))) {
//         if (reg.ValueExists(QStringLiteral("MinFreeSpace"))) ...reg.ReadInteger(...)
//     }
//
// Opening a key reads its hive; reads answer from that reading, and each write brings it up to
// date with the file as written. A write changes the file only when the value is missing or
// differs; it is merged into the file as it is on disk at that moment and the file is replaced
// atomically, so other keys and values stay, also those another process wrote meanwhile.
//
// A key created by OpenKey(path, true) exists for this object at once; its section reaches the
// file with the first value written into it (on Windows it would be an empty key at once). So
// reading settings never writes a file, and a hive that may not be written fails only at a write
// that changes something.
class TRegistry {
public:
    explicit TRegistry(TRootKey root = TRootKey::CurrentUser);
    TRegistry(TRootKey root, const QString& hiveFile);  // a hive file other than the default
    ~TRegistry() = default;
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    TRootKey RootKey() const { return FHive.Root(); }
    const QString& HiveFile() const { return FHive.FileName(); }

    // Opens path for reading and writing; a path beginning with "\" starts at the root, another
    // is taken below the open key. A missing key is created when canCreate, otherwise the result
    // is false and no key is open. Throws EError when the hive file cannot be read.
    bool OpenKey(const QString& path, bool canCreate);
    // Opens an existing key for reading only; false when it is missing.
    bool OpenKeyReadOnly(const QString& path);
    void CloseKey();

    bool HasOpenKey() const { return FOpen; }
    // The open key from the root, "\Software\Dravex\Tavrin"; empty when no key is open.
    QString CurrentPath() const;
    // The open key's full name, "HKEY_CURRENT_USER\Software\Dravex\Tavrin".
    QString CurrentKeyName() const;
    // Whether path (resolved as by OpenKey) exists in the hive now.
    bool KeyExists(const QString& path) const;

    // Value queries on the open key; with no key open there are no values.
    bool ValueExists(const QString& name) const;
    std::optional<TRegDataType> GetDataType(const QString& name) const;
    QStringList GetValueNames() const;

    // Throw ERegistryError when the value is missing or of another type.
    qint32 ReadInteger(const QString& name) const;
    QString ReadString(const QString& name) const;
    bool ReadBool(const QString& name) const { return ReadInteger(name) != 0; }

    // Throw ERegistryError when no key is open or it is open for reading only, EError when the
    // hive file cannot be written.
    void WriteInteger(const QString& name, qint32 value);
    void WriteString(const QString& name, const QString& value);
    void WriteBool(const QString& name, bool value) { WriteInteger(name, value ? 1 : 0); }
    // False when there was no such value.
    bool DeleteValue(const QString& name);

private:
    QString Resolve(const QString& path) const;  // the key path from the root, normalised
    QString FullName(const QString& keyPath) const;
    const TRegValue* Find(const QString& name) const;
    const TRegValue& Require(const QString& name, TRegDataType type) const;
    void CheckWritable(const QString& name) const;
    void Write(const TRegValue& value);

    THive FHive;
    TRegFile FContent;  // the hive as last read or written
    QString FKeyPath;   // the open key from the root, normalised
    bool FOpen = false;
    bool FWritable = false;
};

// "32-bit integer", "string", "other type": for messages and the command-line tool.
QString RegDataTypeName(TRegDataType type);
