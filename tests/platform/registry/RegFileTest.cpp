/*
 * Checks the text form of a registry hive in memory, without touching a file. Text goes through
 * Parse into a TRegFile, whose keys and values are looked up with FindKey and Find, changed with
 * SetValue and turned back into text by ToText. Many tests close this circle: they parse what was
 * written and expect the same values, or the same bytes. Bad input must raise an EError that names
 * the source and usually the line. The last test covers the path rules that key lookup depends on.
 */
#include "platform/registry/RegFile.h"

#include <gtest/gtest.h>

#include "core/Error.h"

namespace {

const QString kKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Dravex\\Tavrin");

// The second argument is the name that error messages give to the source, so the refusal test can
// expect "test.reg" in them.
TRegFile Parse(const QByteArray& text) {
    return TRegFile::Parse(text, QStringLiteral("test.reg"));
}

// An empty result means that the text was accepted, which makes the prefix check of the refusal
// test fail for input that should have been refused.
QString ErrorOf(const QByteArray& text) {
    try {
        Parse(text);
    } catch (const EError& e) {
        return e.Message();
    }
    return QString();
}

TEST(RegFile, ReadsAnExport) {
    const TRegFile file = Parse(
        "Windows Registry Editor Version 5.00\r\n"
        "\r\n"
        "; a comment\r\n"
        "[HKEY_CURRENT_USER\\Software\\Dravex\\Tavrin]\r\n"
        "\"pGeneral\"=dword:000001e9\r\n"
        "\"Minus\"=dword:ffffffff\r\n"
        "\"DocumentsDir\"=\"C:\\\\Court \\\"A\\\"\"\r\n"
        "@=\"default\"\r\n"
        "\"Multi\"=hex(7):41,00,00,00,\\\r\n"
        "  00,00\r\n"
        "\r\n"
        "[HKEY_CURRENT_USER\\Software\\Other]\r\n");
    // The second section has no values and still counts as a key.
    ASSERT_EQ(file.Keys().size(), 2u);
    const TRegKey* key = file.FindKey(kKey);
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(key->Values.size(), 5u);
    EXPECT_EQ(key->Find(QStringLiteral("pGeneral"))->Type, TRegDataType::Integer);
    // Hex 1e9 is 256 + 224 + 9 = 489. The next value, ffffffff, is read as a signed 32-bit number
    // and gives -1.
    EXPECT_EQ(key->Find(QStringLiteral("pGeneral"))->Integer, 489);
    EXPECT_EQ(key->Find(QStringLiteral("Minus"))->Integer, -1);
    EXPECT_EQ(key->Find(QStringLiteral("DocumentsDir"))->String, QStringLiteral("C:\\Court \"A\""));
    // The unnamed default value, written as @ in the text, is found under the empty name.
    EXPECT_EQ(key->Find(QString())->String, QStringLiteral("default"));
    EXPECT_EQ(key->Find(QStringLiteral("Multi"))->Type, TRegDataType::Unknown);
    // A type without a reader of its own is kept as text. The continuation backslash, the line
    // break and the indent are gone, so the two source lines become one run of bytes.
    EXPECT_EQ(key->Find(QStringLiteral("Multi"))->Raw, QStringLiteral("hex(7):41,00,00,00,00,00"));
}

TEST(RegFile, NamesCompareCaseInsensitively) {
    const TRegFile file = Parse(
        "Windows Registry Editor Version 5.00\n\n"
        "[HKEY_CURRENT_USER\\Software\\Dravex\\Tavrin]\n"
        "\"Кімната\"=\"1\"\n"
        "[hkey_current_user\\SOFTWARE\\dravex\\tavrin]\n"
        "\"PGENERAL\"=dword:00000001\n"
        "\"pgeneral\"=dword:00000002\n");
    ASSERT_EQ(file.Keys().size(), 1u);  // the two sections are one key
    // The lookup differs from the file in case and ends in a backslash; neither may matter.
    const TRegKey* key =
        file.FindKey(QStringLiteral("HKEY_CURRENT_USER\\software\\DRAVEX\\Tavrin\\"));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->Find(QStringLiteral("pGeneral"))->Integer, 2);  // the last one counts
    // A repeated value takes the later data but keeps the spelling under which it first appeared.
    EXPECT_EQ(key->Find(QStringLiteral("pGeneral"))->Name, QStringLiteral("PGENERAL"));
    EXPECT_NE(key->Find(QStringLiteral("КІМНАТА")), nullptr);
    // No section names this path. It exists because a longer key lies below it.
    EXPECT_TRUE(file.KeyExists(QStringLiteral("HKEY_CURRENT_USER\\Software\\Dravex")));
    EXPECT_TRUE(file.KeyExists(QStringLiteral("hkey_current_user\\software")));
    // "Drav" is the beginning of "Dravex" as text but not a whole path component, so it is no key.
    EXPECT_FALSE(file.KeyExists(QStringLiteral("HKEY_CURRENT_USER\\Software\\Drav")));
    EXPECT_FALSE(file.KeyExists(QStringLiteral("HKEY_CURRENT_USER\\Software\\Dravex\\Tavrin\\X")));
}

TEST(RegFile, WritesTheExportSyntax) {
    TRegFile file;
    EXPECT_TRUE(file.SetValue(kKey, TRegValue::OfInteger(QStringLiteral("pGeneral"), 489)));
    EXPECT_TRUE(file.SetValue(kKey, TRegValue::OfInteger(QStringLiteral("CourtTrialType"), -1)));
    EXPECT_TRUE(file.SetValue(
        kKey, TRegValue::OfString(QStringLiteral("Dir"), QStringLiteral("C:\\a \"b\" Суд"))));
    // Values appear in the order they were set, under one section closed by a blank line.
    // Backslashes and quotes are escaped, Cyrillic stays as plain UTF-8, and -1 becomes ffffffff.
    EXPECT_EQ(file.ToText(), QStringLiteral("Windows Registry Editor Version 5.00\n"
                                            "\n"
                                            "[HKEY_CURRENT_USER\\Software\\Dravex\\Tavrin]\n"
                                            "\"pGeneral\"=dword:000001e9\n"
                                            "\"CourtTrialType\"=dword:ffffffff\n"
                                            "\"Dir\"=\"C:\\\\a \\\"b\\\" Суд\"\n"
                                            "\n")
                                 .toUtf8());
}

TEST(RegFile, SetValueReportsWhetherAnythingChanged) {
    TRegFile file;
    EXPECT_TRUE(file.SetValue(kKey, TRegValue::OfInteger(QStringLiteral("A"), 1)));
    // Same value under another case of the name, so nothing changed. The registry relies on such
    // an answer to leave its file alone.
    EXPECT_FALSE(file.SetValue(kKey, TRegValue::OfInteger(QStringLiteral("a"), 1)));
    // The type counts as well: the integer 1 and the string "1" are different data.
    EXPECT_TRUE(file.SetValue(kKey, TRegValue::OfString(QStringLiteral("a"), QStringLiteral("1"))));
    EXPECT_EQ(file.FindKey(kKey)->Values.size(), 1u);
    // The replacements under "a" did not rename the value.
    EXPECT_EQ(file.FindKey(kKey)->Values.front().Name, QStringLiteral("A"));
    EXPECT_TRUE(file.SetValue(kKey, TRegValue::OfString(QStringLiteral("a"), QStringLiteral("x"))));
    // Names ignore case but string data does not, so "x" to "X" is a change.
    EXPECT_TRUE(file.SetValue(kKey, TRegValue::OfString(QStringLiteral("a"), QStringLiteral("X"))));
    EXPECT_FALSE(
        file.SetValue(kKey, TRegValue::OfString(QStringLiteral("A"), QStringLiteral("X"))));
}

TEST(RegFile, EveryStringSurvivesARoundTrip) {
    // Texts that could be mistaken for syntax or damaged on the way: escapes at the very end, line
    // breaks, a leading zero character, and a lone surrogate, which UTF-8 cannot represent.
    const QString strings[] = {
        QString(),
        QStringLiteral("plain"),
        QStringLiteral("\\"),
        QStringLiteral("\"\""),
        QStringLiteral("ends with \\"),
        QStringLiteral("\\\"\\\\\""),
        QStringLiteral("Зала №3, «Суд»"),
        QStringLiteral("two\r\nlines"),
        QStringLiteral("tab\there"),
        QStringLiteral("a long text with a line break\n") + QString(200, u'x'),
        QString(QChar(u'\0')) + QStringLiteral("zero"),
        QStringLiteral("emoji \U0001F600"),
        QString(QChar(0xD800)),  // a lone surrogate
        QStringLiteral("; not a comment"),
        QStringLiteral("[not a key]"),
    };
    // The empty name is the default value, and the last name needs escaping itself.
    const QString names[] = {QStringLiteral("n"), QString(), QStringLiteral("a \"quoted\\name\"")};
    for (const QString& name : names) {
        for (const QString& text : strings) {
            TRegFile file;
            file.SetValue(kKey, TRegValue::OfString(name, text));
            // This value follows the text under test. If a badly escaped string ran on into the
            // next line, "after" would be lost or wrong.
            file.SetValue(kKey, TRegValue::OfInteger(QStringLiteral("after"), 7));
            const TRegFile back = Parse(file.ToText());
            const TRegKey* key = back.FindKey(kKey);
            ASSERT_NE(key, nullptr) << text.toStdString();
            ASSERT_NE(key->Find(name), nullptr) << text.toStdString();
            EXPECT_EQ(key->Find(name)->Type, TRegDataType::String);
            EXPECT_EQ(key->Find(name)->String, text) << file.ToText().toStdString();
            EXPECT_EQ(key->Find(QStringLiteral("after"))->Integer, 7);
            // Writing must be stable too: parsing the output and writing it again gives the same
            // bytes.
            EXPECT_EQ(back.ToText(), file.ToText());
        }
    }
}

TEST(RegFile, AStringWithALineBreakIsWrittenAsHex1) {
    TRegFile file;
    file.SetValue(kKey, TRegValue::OfString(QStringLiteral("n"), QStringLiteral("a\nb")));
    // The bytes are UTF-16 units, low byte first: 61,00 for "a", 0a,00 for the line break, 62,00
    // for "b", then 00,00 as terminator.
    EXPECT_TRUE(file.ToText().contains("\"n\"=hex(1):61,00,0a,00,62,00,00,00\n"));
    // Long ones are wrapped as regedit wraps them, no line longer than 80.
    file.SetValue(kKey, TRegValue::OfString(QStringLiteral("n"), QString(100, u'\n')));
    // 100 characters and the terminator make 202 bytes. At two digits and a comma each that is
    // about 600 characters, so the data has to be wrapped.
    for (const QByteArray& line : file.ToText().split('\n')) {
        EXPECT_LE(line.size(), 80);
    }
}

TEST(RegFile, AcceptsOtherForms) {
    // A byte order mark, REGEDIT4, an empty file, regedit's own UTF-16 export.
    EXPECT_TRUE(Parse("").Keys().empty());
    // Text with nothing but blank lines is an empty hive and needs no header.
    EXPECT_TRUE(Parse("\n\n").Keys().empty());
    EXPECT_EQ(Parse("\xEF\xBB\xBFWindows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n")
                  .Keys()
                  .size(),
              1u);
    // The older header is accepted, and a dword may have fewer than eight digits.
    EXPECT_EQ(Parse("REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\"=dword:1\n")
                  .FindKey(QStringLiteral("HKEY_CURRENT_USER\\A"))
                  ->Find(QStringLiteral("x"))
                  ->Integer,
              1);
    const QString text = QStringLiteral(
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n\"x\"=\"Суд\"\r\n");
    QByteArray utf16("\xFF\xFE");
    // size() counts 16-bit units, so the byte count is twice that.
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    EXPECT_EQ(Parse(utf16)
                  .FindKey(QStringLiteral("HKEY_CURRENT_USER\\A"))
                  ->Find(QStringLiteral("x"))
                  ->String,
              QStringLiteral("Суд"));
}

TEST(RegFile, RefusesWhatIsNotAHive) {
    // The expected text is a fragment in UTF-8. It is searched for inside the message, because the
    // name of the source comes first.
    struct Case {
        QByteArray text;
        const char* expected;
    } cases[] = {
        {"hello\n", "рядок 1: очікувався рядок \"Windows Registry Editor Version 5.00\""},
        {"Windows Registry Editor Version 5.00\n\"x\"=dword:1\n",
         "рядок 2: значення поза розділом"},
        {"Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A\n", "рядок 2: рядок розділу"},
        {"Windows Registry Editor Version 5.00\n[]\n", "рядок 2: розділ без імені"},
        {"Windows Registry Editor Version 5.00\n[-HKEY_CURRENT_USER\\A]\n", "рядок 2: вилучення"},
        {"Windows Registry Editor Version 5.00\n[A]\n\"x\"=-\n", "рядок 3: вилучення значення"},
        {"Windows Registry Editor Version 5.00\n[A]\n\"x\"=dword:123456789\n", "рядок 3: невірне"},
        {"Windows Registry Editor Version 5.00\n[A]\n\"x\"=dword:xyz\n", "рядок 3: невірне"},
        {"Windows Registry Editor Version 5.00\n[A]\n\"x\"=\"open\n", "рядок 3: незакритий"},
        {"Windows Registry Editor Version 5.00\n[A]\n\"x\"=\"a\"b\n", "рядок 3: незакритий"},
        {"Windows Registry Editor Version 5.00\n[A]\n\"x\"=hex(1):41\n", "рядок 3: невірні байти"},
        {"Windows Registry Editor Version 5.00\n[A]\n\"x\"=12\n", "рядок 3: невідомий тип"},
        {"Windows Registry Editor Version 5.00\n[A]\nx=dword:1\n", "рядок 3: очікувалося ім'я"},
        {"Windows Registry Editor Version 5.00\n[A]\n\"x\"dword:1\n", "рядок 3: після імені"},
        {"Windows Registry Editor Version 5.00\n[A]\n\"x\"=\"\xC0\xAF\"\n", "не в кодуванні UTF-8"},
    };
    // The cases share a valid header except the first, so the reported line is 2 for a fault in or
    // before a section and 3 for a fault in a value. The last case, bytes that are not valid
    // UTF-8, is expected without a line number.
    for (const Case& c : cases) {
        const QString error = ErrorOf(c.text);
        EXPECT_TRUE(error.startsWith(QStringLiteral("Файл реєстру \"test.reg\" пошкоджений")))
            << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.expected)))
            << c.text.toStdString() << " -> " << error.toStdString();
    }
}

TEST(RegFile, KeepsValuesOfOtherTypes) {
    const QByteArray text =
        "Windows Registry Editor Version 5.00\n\n"
        "[HKEY_LOCAL_MACHINE\\Software\\X]\n"
        "\"Bin\"=hex:01,02,03\n"
        "\"Expand\"=hex(2):25,00,00,00\n"
        "\n";
    TRegFile file = Parse(text);
    // Types the reader does not interpret must come back byte for byte.
    EXPECT_EQ(file.ToText(), text);
    file.SetValue(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\X"),
                  TRegValue::OfInteger(QStringLiteral("New"), 1));
    // The new value goes before the blank line that closes the section. That last line break is
    // therefore cut from the original before the beginnings are compared.
    EXPECT_TRUE(file.ToText().startsWith(text.chopped(1)));
}

TEST(RegFile, ContinuedBinaryDataReadsBackAsWritten) {
    // Found by fuzzing: a "\\" on the last line stayed in the kept text and swallowed a line
    // once written; blanks before a "\\" stayed in the kept text and were trimmed on reading
    // it back.
    struct Case {
        const char* lines;
        const char* expected;
    };
    // In the file these are two backslashes at the very end of the text, a tab before a
    // continuation with nothing after it, and a blank between a comma and its continuation.
    const Case cases[] = {
        {"\"Bin\"=hex:01,02 \\\\", "\"Bin\"=hex:01,02\n"},
        {"\"Bin\"=hex:01,02\t\\\n", "\"Bin\"=hex:01,02\n"},
        {"\"Bin\"=hex:01, \\\n  02,03\n", "\"Bin\"=hex:01,02,03\n"},
    };
    for (const Case& c : cases) {
        const QByteArray text = QByteArray("Windows Registry Editor Version 5.00\n\n"
                                           "[HKEY_LOCAL_MACHINE\\Software\\X]\n") +
                                c.lines;
        const QByteArray written = Parse(text).ToText();
        // Stability alone would also hold if the value were dropped altogether, so the next check
        // looks for the expected line.
        EXPECT_EQ(Parse(written).ToText(), written) << c.lines;
        EXPECT_TRUE(written.contains(c.expected)) << c.lines << " -> " << written.constData();
    }
}

TEST(RegFile, EveryKeyNameReadsBackAsWritten) {
    // Found by fuzzing: the key "[\-]" was written as "[-]", a key deletion its reader refuses.
    struct Case {
        const char* line;
        const char* name;
        const char* written;
    };
    // A backslash before a leading "-" is an escape and not part of the name. In "A\-" it is the
    // ordinary separator, and the subkey is called "-". Brackets inside the name and blanks at its
    // ends belong to the name; only the outermost brackets delimit it.
    const Case cases[] = {
        {"[\\-]", "-", "[\\-]"},      {"[\\-A\\B]", "-A\\B", "[\\-A\\B]"},
        {"[A\\-]", "A\\-", "[A\\-]"}, {"[A]]", "A]", "[A]]"},
        {"[[A]", "[A", "[[A]"},       {"[ A ]", " A ", "[ A ]"},
    };
    for (const Case& c : cases) {
        const QByteArray text =
            QByteArray("Windows Registry Editor Version 5.00\n\n") + c.line + "\n\"x\"=dword:1\n";
        const QByteArray written = Parse(text).ToText();
        const TRegFile back = Parse(written);
        ASSERT_EQ(back.Keys().size(), 1u) << c.line;
        EXPECT_EQ(back.Keys().front().Name, QString::fromUtf8(c.name)) << c.line;
        // The line breaks on both sides make this match a whole line and not a part of one.
        EXPECT_TRUE(written.contains(QByteArray("\n") + c.written + "\n"))
            << c.line << " -> " << written.constData();
        EXPECT_EQ(back.ToText(), written) << c.line;
    }
}

TEST(RegPath, Normalizes) {
    // Leading, trailing and doubled separators disappear, while the case of the letters is kept.
    EXPECT_EQ(regpath::Normalize(QStringLiteral("\\Software\\\\Dravex\\")),
              QStringLiteral("Software\\Dravex"));
    EXPECT_TRUE(
        regpath::Equal(QStringLiteral("\\software\\dravex"), QStringLiteral("SOFTWARE\\Dravex\\")));
    EXPECT_TRUE(regpath::IsBelow(QStringLiteral("A\\b\\C"), QStringLiteral("a\\B")));
    // Comparison goes by whole components: "bc" merely starts with "b". A path is also not below
    // itself, as the next check shows.
    EXPECT_FALSE(regpath::IsBelow(QStringLiteral("A\\bc"), QStringLiteral("A\\b")));
    EXPECT_FALSE(regpath::IsBelow(QStringLiteral("A\\b"), QStringLiteral("A\\b")));
}

}  // namespace
