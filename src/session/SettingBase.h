#pragma once

#include <QString>
#include <map>

class TRegistry;

// Where a setting's value came from in the last Load.
enum class TSettingOrigin {
    Default,  // the value was not in the store (or the reader edition, which ignores the store)
    Stored,   // read from the store
    Unread,   // not read: the load stopped at an earlier faulty value; the value is its default
};

// "default", "stored", "unread": for the command-line tool.
QString SettingOriginName(TSettingOrigin origin);

// The read and write rules of the registry-backed settings; TSetting and the audio
// settings derive from it.
//
// Reading: in the full edition a value present in the open key is read (a value of the wrong
// type raises ERegistryError); otherwise, and always in the reader edition, the default is
// returned. Each read records where its value came from, by value name.
//
// Writing: a value is written only when it is missing or differs from what is stored (strings
// compared exactly, a Boolean by its truth, a stored value of another type always differs).
class TSettingBase {
public:
    // Where the value came from in the last load; Unread before any.
    TSettingOrigin Origin(const QString& valueName) const;

protected:
    TSettingBase() = default;
    ~TSettingBase() = default;

    bool ReadBool(const TRegistry& key, const QString& name, bool defaultValue);
    int ReadInteger(const TRegistry& key, const QString& name, int defaultValue);
    QString ReadString(const TRegistry& key, const QString& name, const QString& defaultValue);

    static void WriteBool(TRegistry& key, const QString& name, bool value);
    static void WriteInteger(TRegistry& key, const QString& name, int value);
    static void WriteString(TRegistry& key, const QString& name, const QString& value);

    // Forgets every recorded origin (all are Unread again), at the start of a load.
    void ResetOrigins() { FOrigins.clear(); }

private:
    // Whether the store's value is to be read: full edition and present. Records a default.
    bool UseStored(const TRegistry& key, const QString& name);

    std::map<QString, TSettingOrigin> FOrigins;
};
