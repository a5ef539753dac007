/*
 * Converts a registry hive between regedit's text format and a list of keys with their values, and
 * edits that list in memory. Parse decodes the bytes, then reads line by line: a section line
 * selects the current key, and each value line after it is stored there. ToText writes the same
 * list back, with ValueLine choosing a form that Parse reads to equal data. Lookups and edits
 * compare key paths through regpath, so letter case and extra backslashes do not matter.
 */
#include "platform/registry/RegFile.h"

#include <QStringDecoder>

#include "core/Error.h"

const QString TRegFile::Header = QStringLiteral("Windows Registry Editor Version 5.00");

namespace {

// Accepted as the first line on reading only; ToText begins every file with Header.
const QString kRegedit4 = QStringLiteral("REGEDIT4");

// Line numbers start at 1; a line of 0 means the fault belongs to the file as a whole, and the
// message then names no line.
[[noreturn]] void ThrowCorrupt(const QString& fileName, int line, const QString& what) {
    if (line > 0) {
        throw EError(QStringLiteral("Файл реєстру \"%1\" пошкоджений, рядок %2: %3")
                         .arg(fileName)
                         .arg(line)
                         .arg(what));
    }
    throw EError(QStringLiteral("Файл реєстру \"%1\" пошкоджений: %2").arg(fileName, what));
}

QString Decode(const QByteArray& bytes, const QString& fileName) {
    QByteArray body = bytes;
    // Without a byte order mark the text is taken as UTF-8; only the mark FF FE selects UTF-16.
    auto encoding = QStringConverter::Utf8;
    if (body.startsWith("\xFF\xFE")) {
        encoding = QStringConverter::Utf16LE;
        body.remove(0, 2);
    } else if (body.startsWith("\xEF\xBB\xBF")) {
        body.remove(0, 3);
    }
    // Stateless makes a sequence cut off at the end of the bytes an error, instead of a state kept
    // for a next call that never comes.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(body);
    if (decoder.hasError()) {
        ThrowCorrupt(fileName, 0,
                     encoding == QStringConverter::Utf8
                         ? QStringLiteral("текст не в кодуванні UTF-8")
                         : QStringLiteral("текст не в кодуванні UTF-16"));
    }
    return text;
}

// Escapes just the two characters that Unquote unescapes: a\b"c becomes "a\\b\"c".
QString Quote(const QString& text) {
    QString quoted;
    quoted.reserve(text.size() + 2);
    quoted += u'"';
    for (const QChar c : text) {
        if (c == u'\\' || c == u'"') {
            quoted += u'\\';
        }
        quoted += c;
    }
    quoted += u'"';
    return quoted;
}

// The quoted text starting at line[start] (a '"'); *end is set after its closing quote. A
// backslash escapes the next character when it is \ or "; before anything else it is kept, as
// regedit keeps it. Returns false when the closing quote is missing.
bool Unquote(const QString& line, qsizetype start, QString* text, qsizetype* end) {
    text->clear();
    // For "a\"b" with start 0 the text becomes a"b and *end becomes 6, the index after the closing
    // quote.
    for (qsizetype i = start + 1; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == u'"') {
            *end = i + 1;
            return true;
        }
        if (c == u'\\' && i + 1 < line.size()) {
            const QChar next = line.at(i + 1);
            if (next == u'\\' || next == u'"') {
                *text += next;
                // Steps over the escaped character, so that an escaped quote is not taken for the
                // closing one.
                ++i;
                continue;
            }
        }
        *text += c;
    }
    return false;
}

// "[name]". A name beginning with "-" would read as a key deletion, which a hive does not hold:
// it is written after a "\", an empty first part that reading drops as it drops every one.
QString KeyLine(const QString& name) {
    return (name.startsWith(u'-') ? QStringLiteral("[\\") : QStringLiteral("[")) + name + u']';
}

// "41,00,42,00" -> bytes; false when a part is not one or two hexadecimal digits.
bool ParseHexBytes(const QString& list, QByteArray* bytes) {
    bytes->clear();
    // An empty list is valid and means no bytes. It is handled first because split would give one
    // empty part, which the loop refuses.
    if (list.trimmed().isEmpty()) {
        return true;
    }
    for (const QString& part : list.split(u',')) {
        const QString digits = part.trimmed();
        bool ok = false;
        const uint value = digits.toUInt(&ok, 16);
        if (!ok || digits.isEmpty() || digits.size() > 2) {
            return false;
        }
        bytes->append(static_cast<char>(value));
    }
    return true;
}

// Tells whether a string cannot go between quotes on one line of UTF-8. A line break, for example,
// would cut the value line in two when it is read back.
bool NeedsHex(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            return true;
        }
        // A proper surrogate pair is one character in two units, so both are passed over together.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            return true;  // a lone surrogate, which UTF-8 cannot carry
        }
    }
    return false;
}

// `prefix` followed by the bytes as regedit lists them, wrapped at 80 columns with "\".
QString HexData(QString line, const QByteArray& bytes) {
    QString out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        QString piece =
            QStringLiteral("%1").arg(static_cast<uchar>(bytes.at(i)), 2, 16, QChar(u'0'));
        if (i + 1 < bytes.size()) {
            piece += u',';
        }
        // The limit of 78 leaves room for the "\". With the 11-character prefix "A"=hex(1): the
        // first line takes 22 bytes (11 + 22 * 3 = 77), and each full line after it takes 25 (2 +
        // 25 * 3 = 77). A prefix that is too long stands alone on its line.
        if (line.size() + piece.size() > 78) {
            out += line + QStringLiteral("\\\n");
            line = QStringLiteral("  ");
        }
        line += piece;
    }
    return out + line;
}

QString ValueLine(const TRegValue& value) {
    const QString name = value.Name.isEmpty() ? QStringLiteral("@") : Quote(value.Name);
    switch (value.Type) {
        case TRegDataType::Integer:
            // The cast gives a negative number its 32-bit pattern: -1 is written as ffffffff,
            // which Parse turns back into -1.
            return name + QStringLiteral("=dword:%1")
                              .arg(static_cast<quint32>(value.Integer), 8, 16, QChar(u'0'));
        case TRegDataType::String:
            if (NeedsHex(value.String)) {
                QByteArray bytes;
                // Each UTF-16 unit goes out low byte first on any machine, and a zero unit ends
                // the string: "A" and a line feed give 41,00,0a,00,00,00.
                for (const QChar c : value.String) {
                    bytes.append(static_cast<char>(c.unicode() & 0xff));
                    bytes.append(static_cast<char>(c.unicode() >> 8));
                }
                bytes.append(2, '\0');
                return HexData(name + QStringLiteral("=hex(1):"), bytes);
            }
            return name + u'=' + Quote(value.String);
        case TRegDataType::Unknown:
            break;
    }
    // Data of other types goes back exactly as Parse kept it, on one line even if it was read from
    // several.
    return name + u'=' + value.Raw;
}

}  // namespace

// --- values and keys

TRegValue TRegValue::OfInteger(const QString& name, qint32 value) {
    TRegValue v;
    v.Name = name;
    v.Type = TRegDataType::Integer;
    v.Integer = value;
    return v;
}

TRegValue TRegValue::OfString(const QString& name, const QString& value) {
    TRegValue v;
    v.Name = name;
    v.Type = TRegDataType::String;
    v.String = value;
    return v;
}

// Compares only the field that belongs to the type and ignores the names. SetValue relies on this
// to tell whether anything would change.
bool TRegValue::SameData(const TRegValue& other) const {
    if (Type != other.Type) {
        return false;
    }
    switch (Type) {
        case TRegDataType::Integer:
            return Integer == other.Integer;
        case TRegDataType::String:
            return String == other.String;
        case TRegDataType::Unknown:
            break;
    }
    return Raw == other.Raw;
}

// An empty name finds the key's default value, the one written as "@". The result points into
// Values, so do not keep it across a change to that list.
const TRegValue* TRegKey::Find(const QString& valueName) const {
    for (const TRegValue& value : Values) {
        if (value.Name.compare(valueName, Qt::CaseInsensitive) == 0) {
            return &value;
        }
    }
    return nullptr;
}

TRegValue* TRegKey::Find(const QString& valueName) {
    // as_const picks the const overload; without it this method would call itself without end.
    return const_cast<TRegValue*>(std::as_const(*this).Find(valueName));
}

// --- the file

TRegFile TRegFile::Parse(const QByteArray& bytes, const QString& fileName) {
    const QStringList lines = Decode(bytes, fileName).split(u'\n');
    auto lineAt = [&lines](qsizetype i) {
        QString line = lines.at(i);
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
        return line;
    };

    TRegFile file;
    bool headerSeen = false;
    TRegKey* key = nullptr;
    // The body also advances n when a value goes on over several lines, while lineNo keeps the
    // line where the value began.
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const int lineNo = static_cast<int>(n + 1);
        const QString line = lineAt(n);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u';')) {
            continue;
        }
        if (!headerSeen) {
            if (trimmed != Header && trimmed != kRegedit4) {
                ThrowCorrupt(fileName, lineNo,
                             QStringLiteral("очікувався рядок \"%1\"").arg(Header));
            }
            headerSeen = true;
            continue;
        }

        if (trimmed.startsWith(u'[')) {
            // The last bracket closes the section, so a name may contain one: [a]b] names the key
            // a]b.
            const qsizetype close = trimmed.lastIndexOf(u']');
            if (close < 0 || close != trimmed.size() - 1) {
                ThrowCorrupt(fileName, lineNo, QStringLiteral("рядок розділу без \"]\""));
            }
            const QString name = trimmed.mid(1, close - 1);
            if (name.startsWith(u'-')) {
                ThrowCorrupt(fileName, lineNo,
                             QStringLiteral("вилучення розділу не належить до файла реєстру"));
            }
            // Catches [] and also names made only of backslashes, which have no parts left.
            if (regpath::Normalize(name).isEmpty()) {
                ThrowCorrupt(fileName, lineNo, QStringLiteral("розділ без імені"));
            }
            // A section that appears twice goes on filling the same key. Adding a key may move the
            // others in memory, but the pointer is replaced here each time, so an old one is never
            // used.
            key = &file.KeyFor(name);
            continue;
        }

        if (!key) {
            ThrowCorrupt(fileName, lineNo, QStringLiteral("значення поза розділом"));
        }
        TRegValue value;
        qsizetype pos = 0;
        if (trimmed.startsWith(u'@')) {
            // The name stays empty, which marks the default value.
            pos = 1;
        } else if (!trimmed.startsWith(u'"') || !Unquote(trimmed, 0, &value.Name, &pos)) {
            ThrowCorrupt(fileName, lineNo, QStringLiteral("очікувалося ім'я значення в лапках"));
        }
        QString data = trimmed.mid(pos).trimmed();
        if (!data.startsWith(u'=')) {
            ThrowCorrupt(fileName, lineNo, QStringLiteral("після імені значення немає \"=\""));
        }
        data = data.mid(1).trimmed();

        if (data.startsWith(u'"')) {
            qsizetype end = 0;
            // Nothing but blanks may follow the closing quote, not even a comment.
            if (!Unquote(data, 0, &value.String, &end) || !data.mid(end).trimmed().isEmpty()) {
                ThrowCorrupt(fileName, lineNo, QStringLiteral("незакритий рядок у лапках"));
            }
            value.Type = TRegDataType::String;
        } else {
            // Binary forms may go on over several lines, each but the last ending with "\".
            // A "\" on the file's last line continues nothing and is dropped. The blanks around
            // a line break are not part of the data.
            while (data.endsWith(u'\\')) {
                data.chop(1);
                data = data.trimmed();
                if (n + 1 < lines.size()) {
                    // Advancing n here consumes the line, so the outer loop does not read it as a
                    // value of its own. "hex:01,\" followed by "  02" becomes "hex:01,02".
                    data += lineAt(++n).trimmed();
                }
            }
            if (data == u"-") {
                ThrowCorrupt(fileName, lineNo,
                             QStringLiteral("вилучення значення не належить до файла реєстру"));
            }
            if (data.startsWith(u"dword:", Qt::CaseInsensitive)) {
                const QString digits = data.mid(6).trimmed();
                bool ok = false;
                const uint number = digits.toUInt(&ok, 16);
                if (!ok || digits.isEmpty() || digits.size() > 8) {
                    ThrowCorrupt(fileName, lineNo, QStringLiteral("невірне число dword"));
                }
                value.Type = TRegDataType::Integer;
                // Numbers from 80000000 up become negative: ffffffff is stored as -1.
                value.Integer = static_cast<qint32>(number);
            } else if (data.startsWith(u"hex(1):", Qt::CaseInsensitive)) {
                QByteArray bytes;
                // The byte count must be even, as each UTF-16 unit takes two bytes.
                if (!ParseHexBytes(data.mid(7), &bytes) || bytes.size() % 2 != 0) {
                    ThrowCorrupt(fileName, lineNo, QStringLiteral("невірні байти hex(1)"));
                }
                QString text;
                for (qsizetype i = 0; i < bytes.size(); i += 2) {
                    // The low byte comes first: 10,04 gives 0x0410.
                    text += QChar(static_cast<char16_t>(static_cast<uchar>(bytes.at(i)) |
                                                        static_cast<uchar>(bytes.at(i + 1)) << 8));
                }
                // Only one zero is dropped, matching the one ValueLine adds, so further zeros stay
                // part of the text. A string without a terminating zero is accepted as well.
                if (text.endsWith(QChar(u'\0'))) {
                    text.chop(1);  // the string's terminating zero
                }
                value.Type = TRegDataType::String;
                value.String = text;
            } else if (data.startsWith(u"hex:", Qt::CaseInsensitive) ||
                       data.startsWith(u"hex(", Qt::CaseInsensitive)) {
                value.Type = TRegDataType::Unknown;
                // The text is kept with its prefix and its bytes are not checked. SameData
                // compares it letter by letter, so hex:0A and hex:0a count as different.
                value.Raw = data;
            } else {
                ThrowCorrupt(fileName, lineNo, QStringLiteral("невідомий тип значення"));
            }
        }
        if (TRegValue* existing = key->Find(value.Name)) {
            // The data comes from the later line, but the name keeps its first spelling, as in
            // SetValue.
            value.Name = existing->Name;
            *existing = value;  // a repeated value: the last one counts, as on import
        } else {
            key->Values.push_back(value);
        }
    }
    return file;
}

// Keys and values keep the order of the list. The result is UTF-8 without a byte order mark, even
// for a hive read as UTF-16, and comment lines are gone because Parse does not store them.
QByteArray TRegFile::ToText() const {
    QString text = Header + QStringLiteral("\n\n");
    for (const TRegKey& key : FKeys) {
        text += KeyLine(key.Name) + u'\n';
        for (const TRegValue& value : key.Values) {
            text += ValueLine(value) + u'\n';
        }
        text += u'\n';
    }
    return text.toUtf8();
}

const TRegKey* TRegFile::FindKey(const QString& keyName) const {
    for (const TRegKey& key : FKeys) {
        if (regpath::Equal(key.Name, keyName)) {
            return &key;
        }
    }
    return nullptr;
}

// Unlike FindKey, this also counts a key that is only implied by a deeper one: with just A\B
// stored, A exists here but FindKey returns null for it.
bool TRegFile::KeyExists(const QString& keyName) const {
    for (const TRegKey& key : FKeys) {
        if (regpath::Equal(key.Name, keyName) || regpath::IsBelow(key.Name, keyName)) {
            return true;
        }
    }
    return false;
}

// Finds the key or adds an empty one at the end, so no two stored keys have equal paths. Use the
// returned reference before adding another key, which may move the list.
TRegKey& TRegFile::KeyFor(const QString& keyName) {
    for (TRegKey& key : FKeys) {
        if (regpath::Equal(key.Name, keyName)) {
            return key;
        }
    }
    FKeys.push_back(TRegKey{regpath::Normalize(keyName), {}});
    return FKeys.back();
}

bool TRegFile::SetValue(const QString& keyName, const TRegValue& value) {
    const TRegKey* found = FindKey(keyName);
    const TRegValue* stored = found ? found->Find(value.Name) : nullptr;
    // Checked before KeyFor, so a call that changes nothing leaves the list alone. THive::Update
    // callers can pass this false on to avoid a write.
    if (stored && stored->SameData(value)) {
        return false;
    }
    TRegKey& key = KeyFor(keyName);
    if (TRegValue* existing = key.Find(value.Name)) {
        const QString name = existing->Name;  // the registry keeps a value name's first spelling
        *existing = value;
        existing->Name = name;
    } else {
        key.Values.push_back(value);
    }
    return true;
}

// The key itself stays even when its last value goes, so KeyExists still finds it. A missing key
// or value gives false.
bool TRegFile::DeleteValue(const QString& keyName, const QString& valueName) {
    for (TRegKey& key : FKeys) {
        if (!regpath::Equal(key.Name, keyName)) {
            continue;
        }
        for (auto it = key.Values.begin(); it != key.Values.end(); ++it) {
            if (it->Name.compare(valueName, Qt::CaseInsensitive) == 0) {
                key.Values.erase(it);
                // Leaves at once, since the erase ends the use of the iterator.
                return true;
            }
        }
    }
    return false;
}

// --- paths

namespace regpath {

QString Normalize(const QString& path) {
    return path.split(u'\\', Qt::SkipEmptyParts).join(u'\\');
}

bool Equal(const QString& a, const QString& b) {
    return Normalize(a).compare(Normalize(b), Qt::CaseInsensitive) == 0;
}

// True only for keys strictly below the parent, at any depth. The size test also keeps the index
// in range, and the backslash test keeps AB from counting as below A.
bool IsBelow(const QString& key, const QString& parent) {
    const QString k = Normalize(key);
    const QString p = Normalize(parent);
    return k.size() > p.size() + 1 && k.at(p.size()) == u'\\' &&
           k.left(p.size()).compare(p, Qt::CaseInsensitive) == 0;
}

// Uses the same character range as NeedsHex, without its surrogate test. Unlike a string value, a
// name has no hex form that could carry a line break.
bool HasControlCharacter(const QString& name) {
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            return true;
        }
    }
    return false;
}

}  // namespace regpath
