/*
 * Chooses between a stored value and the caller's default, and notes the choice by value name in
 * FOrigins. The three readers ask UseStored first, which notes a default itself; they note Stored
 * only after the registry read returns. The writers compare with the store before writing and
 * leave the origins alone.
 */
#include "session/SettingBase.h"

#include "platform/registry/Registry.h"
#include "session/Util.h"

QString SettingOriginName(TSettingOrigin origin) {
    switch (origin) {
        case TSettingOrigin::Default:
            return QStringLiteral("default");
        case TSettingOrigin::Stored:
            return QStringLiteral("stored");
        case TSettingOrigin::Unread:
            break;
    }
    return QStringLiteral("unread");
}

// A name with no entry was not reached since the last reset, which is what Unread means.
TSettingOrigin TSettingBase::Origin(const QString& valueName) const {
    const auto it = FOrigins.find(valueName);
    return it == FOrigins.end() ? TSettingOrigin::Unread : it->second;
}

bool TSettingBase::UseStored(const TRegistry& key, const QString& name) {
    // The edition is tested first, so the reader edition never queries the key, which its caller
    // may not have opened.
    if (TUtil::IsFullEdition && key.ValueExists(name)) {
        return true;
    }
    FOrigins[name] = TSettingOrigin::Default;
    return false;
}

bool TSettingBase::ReadBool(const TRegistry& key, const QString& name, bool defaultValue) {
    if (!UseStored(key, name)) {
        return defaultValue;
    }
    // If this read throws, the line below is skipped and the origin stays Unread after a reset.
    const bool value = key.ReadBool(name);
    FOrigins[name] = TSettingOrigin::Stored;
    return value;
}

int TSettingBase::ReadInteger(const TRegistry& key, const QString& name, int defaultValue) {
    if (!UseStored(key, name)) {
        return defaultValue;
    }
    const int value = key.ReadInteger(name);
    FOrigins[name] = TSettingOrigin::Stored;
    return value;
}

QString TSettingBase::ReadString(const TRegistry& key, const QString& name,
                                 const QString& defaultValue) {
    if (!UseStored(key, name)) {
        return defaultValue;
    }
    QString value = key.ReadString(name);
    FOrigins[name] = TSettingOrigin::Stored;
    return value;
}

void TSettingBase::WriteBool(TRegistry& key, const QString& name, bool value) {
    // The type is tested first, so a value of another type is overwritten without being read as a
    // Boolean, which would raise an error.
    if (key.GetDataType(name) != TRegDataType::Integer || key.ReadBool(name) != value) {
        key.WriteBool(name, value);
    }
}

void TSettingBase::WriteInteger(TRegistry& key, const QString& name, int value) {
    if (key.GetDataType(name) != TRegDataType::Integer || key.ReadInteger(name) != value) {
        key.WriteInteger(name, value);
    }
}

void TSettingBase::WriteString(TRegistry& key, const QString& name, const QString& value) {
    if (key.GetDataType(name) != TRegDataType::String || key.ReadString(name) != value) {
        key.WriteString(name, value);
    }
}
