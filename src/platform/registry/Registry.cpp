/*
 * Keeps one open key as a path plus a copy of the whole hive, and answers value reads from that
 * copy. Opening resolves the path, closes the old key, reads the hive and only then sets the
 * state, so a failed read or a missing key leaves nothing open. Typed reads pass through one
 * lookup that checks presence and type. Writes and deletions share one permission check, then hand
 * a change to the hive and take the content it returns as the new copy.
 */
#include "platform/registry/Registry.h"

QString RegDataTypeName(TRegDataType type) {
    switch (type) {
        case TRegDataType::Integer:
            return QStringLiteral("ціле 32-бітне число");
        case TRegDataType::String:
            return QStringLiteral("рядок");
        case TRegDataType::Unknown:
            break;
    }
    return QStringLiteral("інший тип");
}

TRegistry::TRegistry(TRootKey root) : FHive(root) {}

TRegistry::TRegistry(TRootKey root, const QString& hiveFile) : FHive(root, hiveFile) {}

// With "Software\Dravex" open, "Tavrin" gives "Software\Dravex\Tavrin" and "\Tavrin" gives
// "Tavrin". With the root open FKeyPath is empty, and Normalize removes the leading "\" that the
// join leaves.
QString TRegistry::Resolve(const QString& path) const {
    if (path.startsWith(u'\\') || !FOpen) {
        return regpath::Normalize(path);
    }
    return regpath::Normalize(FKeyPath + u'\\' + path);
}

QString TRegistry::FullName(const QString& keyPath) const {
    const QString root = RootKeyName(FHive.Root());
    return keyPath.isEmpty() ? root : root + u'\\' + keyPath;
}

bool TRegistry::OpenKey(const QString& path, bool canCreate) {
    // Must come before CloseKey, which clears the FKeyPath that a relative path builds on. The
    // name check also precedes it, so a bad name throws with the earlier key still open.
    const QString keyPath = Resolve(path);
    if (regpath::HasControlCharacter(keyPath)) {
        throw ERegistryError(QStringLiteral("Невірне ім'я розділу реєстру \"%1\"").arg(keyPath));
    }
    CloseKey();
    TRegFile content = FHive.Read();
    // The root counts as present even in an empty hive. With canCreate the lookup is skipped and
    // nothing is written here.
    if (!canCreate && !keyPath.isEmpty() && !content.KeyExists(FullName(keyPath))) {
        return false;
    }
    FContent = std::move(content);
    FKeyPath = keyPath;
    FOpen = true;
    FWritable = true;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const QString& path) {
    const QString keyPath = Resolve(path);
    CloseKey();
    TRegFile content = FHive.Read();
    if (!keyPath.isEmpty() && !content.KeyExists(FullName(keyPath))) {
        return false;
    }
    FContent = std::move(content);
    FKeyPath = keyPath;
    FOpen = true;
    FWritable = false;
    return true;
}

void TRegistry::CloseKey() {
    FContent = TRegFile();
    FKeyPath.clear();
    FOpen = false;
    FWritable = false;
}

QString TRegistry::CurrentPath() const {
    // An open root gives "\", which keeps it distinct from the empty result for no open key.
    return FOpen ? u'\\' + FKeyPath : QString();
}

QString TRegistry::CurrentKeyName() const {
    return FOpen ? FullName(FKeyPath) : QString();
}

// Reads the hive afresh, so the answer can differ from what the open key's copy holds.
bool TRegistry::KeyExists(const QString& path) const {
    const QString keyPath = Resolve(path);
    return keyPath.isEmpty() || FHive.Read().KeyExists(FullName(keyPath));
}

// The result points into FContent: do not keep it across an open, close, write or deletion, which
// replace that content.
const TRegValue* TRegistry::Find(const QString& name) const {
    if (!FOpen) {
        return nullptr;
    }
    const TRegKey* key = FContent.FindKey(FullName(FKeyPath));
    // An open key may have no section yet, when just created or known only through a key below it;
    // it then has no values.
    return key ? key->Find(name) : nullptr;
}

bool TRegistry::ValueExists(const QString& name) const {
    return Find(name) != nullptr;
}

std::optional<TRegDataType> TRegistry::GetDataType(const QString& name) const {
    const TRegValue* value = Find(name);
    return value ? std::optional(value->Type) : std::nullopt;
}

QStringList TRegistry::GetValueNames() const {
    QStringList names;
    if (const TRegKey* key = FOpen ? FContent.FindKey(FullName(FKeyPath)) : nullptr) {
        for (const TRegValue& value : key->Values) {
            names << value.Name;
        }
    }
    return names;
}

const TRegValue& TRegistry::Require(const QString& name, TRegDataType type) const {
    const TRegValue* value = Find(name);
    if (!value) {
        throw ERegistryError(QStringLiteral("Значення \"%1\" відсутнє в розділі реєстру %2 (%3)")
                                 .arg(name, CurrentKeyName(), FHive.FileName()));
    }
    // Nothing is converted: an integer read as a string throws.
    if (value->Type != type) {
        throw ERegistryError(
            QStringLiteral("Невірний тип даних значення \"%1\" в розділі реєстру %2 (%3): "
                           "очікувалося %4, збережено %5")
                .arg(value->Name, CurrentKeyName(), FHive.FileName(), RegDataTypeName(type),
                     RegDataTypeName(value->Type)));
    }
    return *value;
}

qint32 TRegistry::ReadInteger(const QString& name) const {
    return Require(name, TRegDataType::Integer).Integer;
}

QString TRegistry::ReadString(const QString& name) const {
    return Require(name, TRegDataType::String).String;
}

void TRegistry::CheckWritable(const QString& name) const {
    // Tested before FWritable, which is also false when no key is open; the other order would
    // report a closed key as read-only.
    if (!FOpen) {
        throw ERegistryError(
            QStringLiteral("Значення \"%1\" не записано: розділ реєстру не відкрито").arg(name));
    }
    if (!FWritable) {
        throw ERegistryError(
            QStringLiteral(
                "Значення \"%1\" не записано: розділ реєстру %2 відкрито лише для читання")
                .arg(name, CurrentKeyName()));
    }
    if (regpath::HasControlCharacter(name)) {
        throw ERegistryError(QStringLiteral("Невірне ім'я значення реєстру \"%1\"").arg(name));
    }
}

void TRegistry::Write(const TRegValue& value) {
    CheckWritable(value.Name);
    const QString key = FullName(FKeyPath);
    // SetValue's result tells the hive whether anything changed. If Update throws, FContent keeps
    // its earlier content.
    FContent = FHive.Update([&](TRegFile& content) { return content.SetValue(key, value); });
}

void TRegistry::WriteInteger(const QString& name, qint32 value) {
    Write(TRegValue::OfInteger(name, value));
}

void TRegistry::WriteString(const QString& name, const QString& value) {
    Write(TRegValue::OfString(name, value));
}

bool TRegistry::DeleteValue(const QString& name) {
    CheckWritable(name);
    const QString key = FullName(FKeyPath);
    // Carries the outcome out of the callback, since Update itself returns the content.
    bool deleted = false;
    FContent = FHive.Update([&](TRegFile& content) {
        deleted = content.DeleteValue(key, name);
        return deleted;
    });
    return deleted;
}
