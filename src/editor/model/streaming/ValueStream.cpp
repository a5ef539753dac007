#include "editor/model/streaming/ValueStream.h"

#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/text/CodePage.h"

namespace {

// The first message means a tag or name that does not suit the value asked for; the second means a
// length that is negative or runs past the end of the data.
const QString InvalidPropertyValue = QStringLiteral("Invalid property value");
const QString StreamReadError = QStringLiteral("Stream read error");

// Nesting deeper than this is not produced by the kit; refusing it keeps damaged input from
// exhausting the stack or the time of a skip.
constexpr int MaxSkipDepth = 64;

}  // namespace

// Returns the first match, or -1 when no name matches; callers must test for -1 before using the
// result as an index.
int TMvEnumInfo::Find(QByteArrayView name) const {
    for (int i = 0; i < Count(); ++i) {
        if (names[static_cast<size_t>(i)].compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

// An ordinal outside the list comes back as its decimal text, so ordinal 7 of a type with three
// names gives "7". Find does not parse such digits back into an ordinal.
QByteArray TMvEnumInfo::Name(int ordinal) const {
    if (ordinal < 0 || ordinal >= Count()) {
        return QByteArray::number(ordinal);
    }
    return names[static_cast<size_t>(ordinal)];
}

// ---- writer ----

void TMvWriter::Expand(qsizetype size) {
    // Doubling keeps a snapshot of a long document to a few reallocations.
    FData.resize(FData.capacity() >= size ? FData.capacity()
                                          : std::max(2 * FData.capacity(), size));
}

const QByteArray& TMvWriter::Data() const {
    // FData may be longer than what was written, because Expand sizes it to the full capacity; the
    // tail past FSize is cut off before the bytes are handed out.
    if (FData.size() != FSize) {
        FData.resize(FSize);
    }
    return FData;
}

void TMvWriter::WriteRaw(QByteArrayView bytes) {
    if (!bytes.isEmpty()) {
        std::memcpy(Grow(bytes.size()), bytes.data(), static_cast<size_t>(bytes.size()));
    }
}

template <class T>
void TMvWriter::WriteLittle(T value) {
    qToLittleEndian(value, Grow(sizeof(T)));
}

void TMvWriter::WriteValueType(TMvValueType type) {
    *Grow(1) = static_cast<char>(type);
}

// Ranges are tested from the narrowest up: with its tag, 100 takes two bytes, 200 takes three and
// 40000 takes five.
void TMvWriter::WriteInteger(qint32 value) {
    if (value >= -128 && value <= 127) {
        WriteValueType(TMvValueType::vaInt8);
        *Grow(1) = static_cast<char>(static_cast<qint8>(value));
    } else if (value >= -32768 && value <= 32767) {
        WriteValueType(TMvValueType::vaInt16);
        WriteLittle(static_cast<qint16>(value));
    } else {
        WriteValueType(TMvValueType::vaInt32);
        WriteLittle(value);
    }
}

void TMvWriter::WriteBoolean(bool value) {
    WriteValueType(value ? TMvValueType::vaTrue : TMvValueType::vaFalse);
}

void TMvWriter::WriteString(const QString& value) {
    const bool ascii =
        std::all_of(value.cbegin(), value.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        // ASCII is its own ANSI form: copied without a conversion.
        WriteAnsiLength(value.size());
        char* out = Grow(value.size());
        for (QChar c : value) {
            *out++ = static_cast<char>(c.unicode());
        }
        return;
    }
    // Text that the code page cannot hold goes out as UTF-16 instead of losing characters;
    // ReadString tells the forms apart by their tags.
    if (!codepage::CanEncode(codepage::CodePage::Windows1251, value)) {
        WriteWideString(value);
        return;
    }
    WriteAsciiString(codepage::ToAnsi(value));
}

void TMvWriter::WriteAsciiString(QByteArrayView value) {
    WriteAnsiLength(value.size());
    WriteRaw(value);
}

// Writes only the tag and the count, so the caller must append exactly that many bytes next. A
// size of 255 still fits the one-byte count; 256 switches to the four-byte one.
void TMvWriter::WriteAnsiLength(qsizetype size) {
    if (size <= 255) {
        WriteValueType(TMvValueType::vaString);
        *Grow(1) = static_cast<char>(size);
    } else {
        WriteValueType(TMvValueType::vaLString);
        WriteLittle(static_cast<qint32>(size));
    }
}

void TMvWriter::WriteWideString(const QString& value) {
    WriteValueType(TMvValueType::vaWString);
    // The count is in UTF-16 units, not bytes: three Cyrillic letters are stored as the count 3
    // followed by six bytes. ReadString and SkipScalar double it accordingly.
    WriteLittle(static_cast<qint32>(value.size()));
    qToLittleEndian<quint16>(value.utf16(), value.size(), Grow(2 * value.size()));
}

void TMvWriter::WriteBinary(QByteArrayView bytes) {
    WriteValueType(TMvValueType::vaBinary);
    WriteLittle(static_cast<qint32>(bytes.size()));
    WriteRaw(bytes);
}

void TMvWriter::WriteIdent(QByteArrayView name) {
    WriteValueType(TMvValueType::vaIdent);
    WriteStr(name);
}

void TMvWriter::WriteSingle(float value) {
    WriteValueType(TMvValueType::vaSingle);
    WriteLittle(std::bit_cast<quint32>(value));
}

void TMvWriter::WriteFloat(double value) {
    WriteValueType(TMvValueType::vaExtended);
    WriteRaw(mvfloat::ExtendedFromDouble(value));
}

void TMvWriter::WriteDate(double value) {
    WriteValueType(TMvValueType::vaDate);
    WriteLittle(std::bit_cast<quint64>(value));
}

// The set is a run of untagged names closed by an empty one, so an empty set is just the tag and a
// zero length byte. Bits at or beyond the type's name count are not written.
void TMvWriter::WriteSet(const TMvSet& set, const TMvEnumInfo& type) {
    WriteValueType(TMvValueType::vaSet);
    for (int i = 0; i < type.Count() && i < static_cast<int>(set.size()); ++i) {
        if (set.test(static_cast<size_t>(i))) {
            WriteStr(type.Name(i));
        }
    }
    WriteStr({});
}

void TMvWriter::WriteStr(QByteArrayView text) {
    // The length must fit one byte, so longer text is cut at 255 bytes; a wrapped length would
    // make the reader lose its place.
    const qsizetype length = std::min<qsizetype>(text.size(), 255);
    *Grow(1) = static_cast<char>(length);
    WriteRaw(text.first(length));
}

// ---- reader ----

void TMvReader::InvalidValue() {
    // Callers use this in switch branches that have no value to return, so it must always leave by
    // throwing.
    throw EMvReadError(InvalidPropertyValue);
}

void TMvReader::Need(qsizetype count) const {
    // The negative test matters because long lengths are read as signed 32-bit numbers; without it
    // a damaged length would pass the comparison with Remaining and move the position backwards.
    if (count < 0 || count > Remaining()) {
        throw EMvReadError(StreamReadError);
    }
}

template <class T>
T TMvReader::ReadLittle() {
    Need(sizeof(T));
    const T value = qFromLittleEndian<T>(FData.data() + FPos);
    FPos += sizeof(T);
    return value;
}

QByteArrayView TMvReader::ReadView(qsizetype count) {
    Need(count);
    const QByteArrayView bytes(FData.constData() + FPos, count);
    FPos += count;
    return bytes;
}

void TMvReader::ReadRaw(char* target, qsizetype count) {
    Need(count);
    std::memcpy(target, FData.data() + FPos, static_cast<size_t>(count));
    FPos += count;
}

TMvValueType TMvReader::NextValue() const {
    Need(1);
    return static_cast<TMvValueType>(static_cast<quint8>(FData[FPos]));
}

TMvValueType TMvReader::ReadValueType() {
    const TMvValueType type = NextValue();
    ++FPos;
    return type;
}

void TMvReader::ReadListBegin() {
    if (ReadValueType() != TMvValueType::vaList) {
        InvalidValue();
    }
}

void TMvReader::ReadListEnd() {
    // A list carries no item count: a null tag ends it, so items left unread make this throw.
    if (ReadValueType() != TMvValueType::vaNull) {
        InvalidValue();
    }
}

// Accepts whichever width the writer chose and widens it with its sign, so -5 stored in one byte
// is still -5 here.
qint32 TMvReader::ReadInteger() {
    switch (ReadValueType()) {
        case TMvValueType::vaInt8:
            return ReadLittle<qint8>();
        case TMvValueType::vaInt16:
            return ReadLittle<qint16>();
        case TMvValueType::vaInt32:
            return ReadLittle<qint32>();
        default:
            InvalidValue();
    }
}

bool TMvReader::ReadBoolean() {
    switch (ReadValueType()) {
        case TMvValueType::vaTrue:
            return true;
        case TMvValueType::vaFalse:
            return false;
        default:
            InvalidValue();
    }
}

QByteArray TMvReader::ReadBinary() {
    if (ReadValueType() != TMvValueType::vaBinary) {
        throw EMvReadError(StreamReadError);
    }
    return ReadView(ReadLittle<qint32>()).toByteArray();
}

QString TMvReader::ReadString() {
    switch (ReadValueType()) {
        case TMvValueType::vaString:
            return codepage::FromAnsi(ReadView(ReadLittle<quint8>()));
        case TMvValueType::vaLString:
            return codepage::FromAnsi(ReadView(ReadLittle<qint32>()));
        case TMvValueType::vaWString: {
            const qint32 length = ReadLittle<qint32>();
            Need(static_cast<qsizetype>(length) * 2);
            QString text(length, Qt::Uninitialized);
            for (qint32 i = 0; i < length; ++i) {
                text[i] = QChar(ReadLittle<quint16>());
            }
            return text;
        }
        default:
            InvalidValue();
    }
}

QByteArray TMvReader::ReadIdent() {
    switch (ReadValueType()) {
        case TMvValueType::vaIdent:
            return ReadStr();
        // These words can be stored as a bare tag; returning their spelling lets callers treat
        // them like any other identifier.
        case TMvValueType::vaFalse:
            return "False";
        case TMvValueType::vaTrue:
            return "True";
        case TMvValueType::vaNil:
            return "nil";
        case TMvValueType::vaNull:
            return "Null";
        default:
            InvalidValue();
    }
}

double TMvReader::ReadFloat() {
    switch (NextValue()) {
        case TMvValueType::vaExtended: {
            ReadValueType();
            char bytes[10];
            ReadRaw(bytes, 10);
            return mvfloat::DoubleFromExtended(bytes);
        }
        case TMvValueType::vaSingle:
            ReadValueType();
            return std::bit_cast<float>(ReadLittle<quint32>());
        case TMvValueType::vaDate:
            ReadValueType();
            return std::bit_cast<double>(ReadLittle<quint64>());
        case TMvValueType::vaCurrency:
            ReadValueType();
            // Currency is a 64-bit count of ten-thousandths: 12500 gives 1.25.
            return static_cast<double>(ReadLittle<qint64>()) / 10000.0;
        default:
            // The tag is still unread here, which ReadInteger needs because it reads the tag
            // itself. Integers are thus accepted as floats, and any other tag ends in its error.
            return ReadInteger();
    }
}

TMvSet TMvReader::ReadSet(const TMvEnumInfo& type) {
    if (ReadValueType() != TMvValueType::vaSet) {
        InvalidValue();
    }
    TMvSet set;
    // An unknown name is only noted at first: the loop runs on to the closing empty name, so the
    // exception leaves the position just after the set, not in the middle of it.
    bool unknown = false;
    for (QByteArrayView name = ReadStrView(); !name.isEmpty(); name = ReadStrView()) {
        const int ordinal = type.Find(name);
        if (ordinal < 0) {
            unknown = true;
        } else if (ordinal < static_cast<int>(set.size())) {
            set.set(static_cast<size_t>(ordinal));
        }
    }
    if (unknown) {
        InvalidValue();
    }
    return set;
}

QByteArray TMvReader::ReadStr() {
    return ReadStrView().toByteArray();
}

QByteArrayView TMvReader::ReadStrView() {
    return ReadView(ReadLittle<quint8>());
}

// Expects the tag to be consumed already and moves past the payload alone.
void TMvReader::SkipScalar(TMvValueType type) {
    switch (type) {
        case TMvValueType::vaNull:
        case TMvValueType::vaFalse:
        case TMvValueType::vaTrue:
        case TMvValueType::vaNil:
        case TMvValueType::vaList:
            return;
        case TMvValueType::vaInt8:
            Need(1), FPos += 1;
            return;
        case TMvValueType::vaInt16:
            Need(2), FPos += 2;
            return;
        case TMvValueType::vaInt32:
        case TMvValueType::vaSingle:
            Need(4), FPos += 4;
            return;
        case TMvValueType::vaExtended:
            Need(10), FPos += 10;
            return;
        case TMvValueType::vaCurrency:
        case TMvValueType::vaDate:
            Need(8), FPos += 8;
            return;
        case TMvValueType::vaString:
        case TMvValueType::vaIdent:
            ReadStr();
            return;
        case TMvValueType::vaBinary:
        case TMvValueType::vaLString: {
            const qint32 length = ReadLittle<qint32>();
            Need(length), FPos += length;
            return;
        }
        case TMvValueType::vaWString: {
            const qint32 length = ReadLittle<qint32>();
            Need(static_cast<qsizetype>(length) * 2), FPos += static_cast<qsizetype>(length) * 2;
            return;
        }
        case TMvValueType::vaSet:
            // The empty name that closes the set is consumed too, which leaves the position at the
            // next value.
            while (!ReadStr().isEmpty()) {
            }
            return;
        default:
            InvalidValue();
    }
}

void TMvReader::SkipValue() {
    // Lists (and collections, whose items are property lists) are skipped without recursion.
    int depth = 0;
    // For a list holding the integer 5, the list tag raises depth to 1, the integer is skipped,
    // and the null brings depth back to 0 and ends the loop. A scalar outside a list ends it after
    // one pass.
    do {
        const TMvValueType type = ReadValueType();
        if (type == TMvValueType::vaList || type == TMvValueType::vaCollection) {
            if (++depth > MaxSkipDepth) {
                InvalidValue();
            }
        } else if (type == TMvValueType::vaNull) {
            if (depth == 0) {
                return;  // a lone null is a value of its own
            }
            --depth;
        } else {
            SkipScalar(type);
        }
    } while (depth > 0);
}

// ---- extended floats ----

namespace mvfloat {

// The result is a 64-bit mantissa followed by 16 bits of sign and exponent. Zero keeps both
// mantissa and exponent at 0 but still carries its sign; a NaN keeps its sign but not its payload.
QByteArray ExtendedFromDouble(double value) {
    quint16 signExponent = std::signbit(value) ? 0x8000 : 0;
    quint64 mantissa = 0;
    if (std::isnan(value)) {
        signExponent |= 0x7FFF;
        mantissa = 0xC000000000000000ULL;
    } else if (std::isinf(value)) {
        signExponent |= 0x7FFF;
        mantissa = 0x8000000000000000ULL;
    } else if (value != 0) {
        int exponent = 0;
        const double fraction = std::frexp(std::fabs(value), &exponent);  // [0.5, 1)
        // The fraction is below 1, so the scaled value fits 64 bits, with the top bit set. For
        // 1.0, frexp gives 0.5 and exponent 1, so the mantissa is 2^63 and the stored exponent 1 -
        // 1 + 16383 = 16383.
        mantissa = static_cast<quint64>(std::ldexp(fraction, 64));
        signExponent |= static_cast<quint16>(exponent - 1 + 16383);
    }
    char bytes[10];
    qToLittleEndian(mantissa, bytes);
    qToLittleEndian(signExponent, bytes + 8);
    return QByteArray(bytes, 10);
}

double DoubleFromExtended(const char* bytes) {
    const quint64 mantissa = qFromLittleEndian<quint64>(bytes);
    const quint16 signExponent = qFromLittleEndian<quint16>(bytes + 8);
    const bool negative = (signExponent & 0x8000) != 0;
    const int exponent = signExponent & 0x7FFF;
    double magnitude = 0;
    if (exponent == 0x7FFF) {
        // The shift drops the explicit integer bit; the fraction that remains is zero for infinity
        // and nonzero for NaN.
        magnitude = (mantissa << 1) == 0 ? std::numeric_limits<double>::infinity()
                                         : std::numeric_limits<double>::quiet_NaN();
    } else if (mantissa != 0) {
        // The mantissa's top bit weighs 2^63, hence the extra 63: for 1.0 this is 2^63 * 2^-63.
        // The cast rounds 64 bits to the 53 of a double, and ldexp yields infinity or zero when
        // the exponent is far out of range.
        magnitude = std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
    }
    // Applying the sign last also restores negative zero.
    return negative ? -magnitude : magnitude;
}

}  // namespace mvfloat
