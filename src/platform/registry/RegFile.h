#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// The text of a hive file: a registry export (.reg) as Windows' regedit writes it, in UTF-8.
//
//     Windows Registry Editor Version 5.00
//
//     [HKEY_CURRENT_USER\Software\Dravex\Tavrin]
//     "pGeneral"=dword:000001e9
//     "DocumentsDir"="/opt/tavrin/Documents"
//
// A key line names the key from its root; the values below it belong to it. A string is quoted
// with \\ and \" escaped; a string holding a line break or another control character, which a
// quoted line cannot carry, is written as regedit writes a REG_SZ it cannot quote: hex(1): with
// its UTF-16LE bytes and the terminating zero. "@" names a key's default value. Values of other
// registry types (hex:, hex(7): ...) are kept as their text and written back unchanged, so a file
// prepared by hand with regedit survives this store. Lines beginning with ";" are comments
// (dropped when the file is rewritten). Key and value names compare case-insensitively, as in
// the registry; a file is read with CR LF or LF line ends, UTF-8 with or without a byte order
// mark, or UTF-16LE with its mark (regedit's own export), and always written as UTF-8 with LF.

enum class TRegDataType {
    Unknown,  // a registry type this store does not interpret; kept as its text
    String,   // REG_SZ
    Integer,  // REG_DWORD, a 32-bit integer
};

struct TRegValue {
    QString Name;  // empty: the key's default value ("@")
    TRegDataType Type = TRegDataType::Unknown;
    qint32 Integer = 0;  // Type == Integer
    QString String;      // Type == String
    QString Raw;         // Type == Unknown: the text after "=", continuation lines joined

    static TRegValue OfInteger(const QString& name, qint32 value);
    static TRegValue OfString(const QString& name, const QString& value);
    // Same type and same data (strings compared exactly); the names are not compared.
    bool SameData(const TRegValue& other) const;
};

struct TRegKey {
    QString Name;  // from the root: "HKEY_CURRENT_USER\Software\Dravex\Tavrin"
    std::vector<TRegValue> Values;

    const TRegValue* Find(const QString& valueName) const;
    TRegValue* Find(const QString& valueName);
};

class TRegFile {
public:
    static const QString Header;  // "Windows Registry Editor Version 5.00"

    // Throws EError naming fileName and the line when the text is not a hive.
    static TRegFile Parse(const QByteArray& bytes, const QString& fileName);
    QByteArray ToText() const;

    const std::vector<TRegKey>& Keys() const { return FKeys; }
    const TRegKey* FindKey(const QString& keyName) const;
    // True when the key has a section of its own, or a key below it has one (a key's parents
    // exist with it, as in the registry, and need no empty sections of their own).
    bool KeyExists(const QString& keyName) const;

    // Sets a value, adding its key's section when missing. A value already holding this type
    // and data is left as it was (also the spelling of its name); false then.
    bool SetValue(const QString& keyName, const TRegValue& value);
    // False when there was no such value.
    bool DeleteValue(const QString& keyName, const QString& valueName);

private:
    TRegKey& KeyFor(const QString& keyName);

    std::vector<TRegKey> FKeys;
};

// Key paths: names joined by "\", compared case-insensitively.
namespace regpath {

// "\Software\\Dravex\" -> "Software\Dravex": no empty parts, no leading or trailing "\".
QString Normalize(const QString& path);
bool Equal(const QString& a, const QString& b);
// True when key lies strictly below parent.
bool IsBelow(const QString& key, const QString& parent);
// True when a name cannot appear in a hive file (a control character in it).
bool HasControlCharacter(const QString& name);

}  // namespace regpath
