#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <bitset>
#include <functional>
#include <vector>

#include "core/Error.h"

// The binary value encoding of the kit's streams. Every value starts with a one-byte tag; the
// property blocks that the RTF writer embeds in template files use the same encoding, so the
// tags and layouts below are fixed.
enum class TMvValueType : quint8 {
    vaNull = 0,  // end of list
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaExtended = 5,  // 10-byte x87 extended float
    vaString = 6,    // 1 length byte + ANSI bytes
    vaIdent = 7,     // 1 length byte + bytes
    vaFalse = 8,
    vaTrue = 9,
    vaBinary = 10,   // 32-bit length + bytes
    vaSet = 11,      // short strings closed by an empty one
    vaLString = 12,  // 32-bit length + ANSI bytes
    vaNil = 13,
    vaCollection = 14,
    vaSingle = 15,
    vaCurrency = 16,  // 8 bytes
    vaDate = 17,      // 8-byte double
    vaWString = 18,   // 32-bit length in characters + UTF-16LE
};

// A set of up to 256 members, as the style attribute sets are.
using TMvSet = std::bitset<256>;

// The members of an enumeration or set type by ordinal.
struct TMvEnumInfo {
    QByteArray typeName;
    std::vector<QByteArray> names;

    int Count() const { return static_cast<int>(names.size()); }
    // The ordinal of a member name, or -1.
    int Find(QByteArrayView name) const;
    QByteArray Name(int ordinal) const;
};

// A stream that cannot be read: truncated data, or a value of the wrong kind.
class EMvReadError : public EError {
public:
    using EError::EError;
};

class TMvStreamable;

// Writes values into a growing byte buffer.
class TMvWriter {
public:
    // Told of every object mvstream::WriteObject writes, with where its bytes begin and end in
    // the data: a document snapshot notes so where each paragraph lies.
    std::function<void(const TMvStreamable& object, qsizetype begin, qsizetype end)>
        OnObjectWritten;

    void WriteValueType(TMvValueType type);
    // With the smallest of the tags 2, 3 and 4 that holds the value.
    void WriteInteger(qint32 value);
    void WriteBoolean(bool value);
    // ANSI (Windows-1251) text: tag 6 up to 255 bytes, else tag 12. Text that has characters
    // outside the code page is written as a wide string instead, so that nothing is lost.
    void WriteString(const QString& value);
    // ANSI bytes (such as an ASCII class name), written as WriteString writes their text.
    void WriteAsciiString(QByteArrayView value);
    void WriteWideString(const QString& value);
    void WriteIdent(QByteArrayView name);
    void WriteSingle(float value);
    void WriteFloat(double value);  // as a 10-byte extended
    void WriteDate(double value);
    // Bytes as they are (tag 10): a picture's data.
    void WriteBinary(QByteArrayView bytes);
    void WriteListBegin() { WriteValueType(TMvValueType::vaList); }
    void WriteListEnd() { WriteValueType(TMvValueType::vaNull); }
    // Member names in ascending order, closed by an empty name.
    void WriteSet(const TMvSet& set, const TMvEnumInfo& type);
    // An untagged short string: property names, class names in the component header.
    void WriteStr(QByteArrayView text);
    void WriteRaw(QByteArrayView bytes);

    const QByteArray& Data() const;
    // The number of bytes written.
    qsizetype Size() const { return FSize; }

private:
    // Room for count more bytes at the end of the data (inline: every value asks for it).
    char* Grow(qsizetype count) {
        if (FSize + count > FData.size()) {
            Expand(FSize + count);
        }
        char* at = FData.data() + FSize;
        FSize += count;
        return at;
    }
    // A buffer of at least size bytes.
    void Expand(qsizetype size);
    // The tag and length of ANSI text of that many bytes.
    void WriteAnsiLength(qsizetype size);
    template <class T>
    void WriteLittle(T value);

    // The buffer runs ahead of the data written (FSize bytes), so that a value is written
    // without resizing it; Data() trims it.
    mutable QByteArray FData;
    qsizetype FSize = 0;
};

// Reads values from a byte range. Every read checks the remaining length, so damaged input
// raises EMvReadError and never reads past the end.
class TMvReader {
public:
    // Keeps a (shared) copy of the data, so a temporary may be passed.
    explicit TMvReader(QByteArray data) : FData(std::move(data)) {}

    TMvValueType NextValue() const;
    TMvValueType ReadValueType();
    bool EndOfList() const { return NextValue() == TMvValueType::vaNull; }
    void ReadListBegin();
    void ReadListEnd();

    qint32 ReadInteger();
    bool ReadBoolean();
    // Accepts short, long and wide strings.
    QString ReadString();
    QString ReadWideString() { return ReadString(); }
    QByteArray ReadIdent();
    QByteArray ReadBinary();
    // Accepts the float tags and integers.
    double ReadFloat();
    // A set of the given type; names that are not members raise "Invalid property value" after
    // the rest of the set has been read; ordinals above 255 are ignored.
    TMvSet ReadSet(const TMvEnumInfo& type);
    QByteArray ReadStr();
    // The same without a copy: the bytes stay in the reader's data.
    QByteArrayView ReadStrView();
    void ReadRaw(char* target, qsizetype count);
    // Skips one value of any kind, lists included.
    void SkipValue();

    qsizetype Position() const { return FPos; }
    qsizetype Remaining() const { return FData.size() - FPos; }
    bool AtEnd() const { return FPos >= FData.size(); }

    [[noreturn]] static void InvalidValue();

private:
    template <class T>
    T ReadLittle();
    // The next count bytes, left in the reader's data.
    QByteArrayView ReadView(qsizetype count);
    void Need(qsizetype count) const;
    void SkipScalar(TMvValueType type);

    QByteArray FData;
    qsizetype FPos = 0;
};

namespace mvfloat {
// The 10-byte x87 extended format, little-endian, converted from and to double.
QByteArray ExtendedFromDouble(double value);
double DoubleFromExtended(const char* bytes);
}  // namespace mvfloat
