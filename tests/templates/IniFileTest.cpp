/*
 * Checks how TIniFile parses, looks up, changes and writes back INI text, mostly on one sample
 * held in memory. The sample goes through Parse, is queried or edited, and is then compared byte
 * for byte with the output of ToBytes, so comments, blank lines and the order of lines count as
 * much as the values. Lookups use the first section of a name and the first key in it, whereas
 * erasing takes out all sections of that name. The last test goes through ReadFile and WriteFile
 * to cover the encoding on disk and failures.
 */
#include "templates/IniFile.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include "core/Error.h"
#include "platform/text/CodePage.h"

namespace {

// The literals in this source are UTF-8; Parse and ToBytes work on code page bytes, so both input
// and expected output pass through here.
QByteArray Ansi(const char* utf8) {
    return codepage::ToAnsi(QString::fromUtf8(utf8));
}

// Shared by several tests, two of which spell out the whole expected output, so a change here has
// to be repeated there. The odd spacing, the quotes, the repeated key and the second section in
// other case each serve a check below.
const char* kIndex =
    "; comment before any section\r\n"
    "[Editor]\r\n"
    "LastType=2\r\n"
    "\r\n"
    "[CourtTrialType]\r\n"
    "5=Справа про адміністративне правопорушення\r\n"
    "1 = Кримінальна справа \r\n"
    "; a comment inside\r\n"
    "2=\"Цивільна справа\"\r\n"
    "1=duplicate key, not read\r\n"
    "\r\n"
    "[courttrialtype]\r\n"
    "9=second section of the same name, not read\r\n";

TEST(IniFile, ReadsKeysInFileOrderAndValuesAsTheWindowsProfileFunctionsDo) {
    const TIniFile ini = TIniFile::Parse(Ansi(kIndex));
    // The order is that of the file, not sorted. The second "1" is not listed again, and "9" is
    // absent because it stands in the later section of the same name.
    EXPECT_EQ(ini.ReadSection(QStringLiteral("CourtTrialType")),
              (QStringList{QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("2")}));
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"CourtTrialType", "1", "Кримінальна справа"},  // blanks around names and values
        {"COURTTRIALTYPE", "2", "Цивільна справа"},     // case of names, surrounding quotes
        {"editor", "lasttype", "2"},
        {"CourtTrialType", "9", "fallback"},  // only the first section of a name is read
        {"Missing", "1", "fallback"},
    };
    // Each lookup passes "fallback" as the default, so a row expecting that word states that the
    // key must not be found.
    for (const auto& c : cases) {
        EXPECT_EQ(ini.ReadString(QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                                 QStringLiteral("fallback")),
                  QString::fromUtf8(c.value))
            << c.section << " " << c.key;
    }
    EXPECT_TRUE(ini.ReadSection(QStringLiteral("Missing")).isEmpty());
}

TEST(IniFile, WritesBackExactlyWhatItRead) {
    // Untouched lines must keep their exact form, including the blanks in "1 = Кримінальна справа
    // " and the quotes that ReadString strips.
    EXPECT_EQ(TIniFile::Parse(Ansi(kIndex)).ToBytes(), Ansi(kIndex));
    // Bare LF line ends are read; the file is written with CR LF.
    EXPECT_EQ(TIniFile::Parse("[A]\nx=1\n").ToBytes(), QByteArray("[A]\r\nx=1\r\n"));
}

TEST(IniFile, ALoneCarriageReturnEndsALine) {
    // Found by fuzzing: "1=actions.1\r; x" read as one value, which the writer, taking the CR
    // for a line break, wrote back as "actions.1 ; x": the catalogue named another file.
    struct Case {
        QByteArray text;
        QStringList keys;  // of section A
        QByteArray written;
    };
    // A CR directly followed by LF is one line end, any other CR is one by itself. In the second
    // case "\r\r\n" therefore ends the header and then adds one blank line; in the third "\r\r"
    // ends the key line and leaves a blank line before [B].
    const Case cases[] = {
        {"[A]\r1=actions.1\r; x\r\n", {"1"}, "[A]\r\n1=actions.1\r\n; x\r\n"},
        {"[A]\r\r\n2=b\r", {"2"}, "[A]\r\n\r\n2=b\r\n"},
        {"[A]\n1=a\r\r[B]\n", {"1"}, "[A]\r\n1=a\r\n\r\n[B]\r\n"},
    };
    for (const Case& c : cases) {
        const TIniFile ini = TIniFile::Parse(c.text);
        EXPECT_EQ(ini.ReadSection(QStringLiteral("A")), c.keys) << c.text.toStdString();
        EXPECT_EQ(ini.ToBytes(), c.written) << c.text.toStdString();
    }
    EXPECT_EQ(TIniFile::Parse("[A]\r1=actions.1\r; x").ReadString(QStringLiteral("A"),
                                                                  QStringLiteral("1")),
              QStringLiteral("actions.1"));
}

TEST(IniFile, WriteStringKeepsPlacesAndAddsAfterTheLastKey) {
    TIniFile ini = TIniFile::Parse(Ansi(kIndex));
    // The section is found regardless of case and the first "1" is replaced where it stands. Its
    // line is written anew without the blanks around "=", while the duplicate "1" further down
    // keeps its text.
    ini.WriteString(QStringLiteral("courttrialtype"), QStringLiteral("1"),
                    QStringLiteral("Кримінальне провадження"));
    // A new key goes below the last key of the first matching section, ahead of the blank line
    // that separates it from the next one.
    ini.WriteString(QStringLiteral("CourtTrialType"), QStringLiteral("7"), QStringLiteral("Нова"));
    // A section that does not exist yet is appended at the end of the file, with no blank line put
    // before it.
    ini.WriteString(QStringLiteral("Actions"), QStringLiteral("7"), QStringLiteral("actions.7"));
    EXPECT_EQ(ini.ToBytes(), Ansi("; comment before any section\r\n"
                                  "[Editor]\r\n"
                                  "LastType=2\r\n"
                                  "\r\n"
                                  "[CourtTrialType]\r\n"
                                  "5=Справа про адміністративне правопорушення\r\n"
                                  "1=Кримінальне провадження\r\n"
                                  "; a comment inside\r\n"
                                  "2=\"Цивільна справа\"\r\n"
                                  "1=duplicate key, not read\r\n"
                                  "7=Нова\r\n"
                                  "\r\n"
                                  "[courttrialtype]\r\n"
                                  "9=second section of the same name, not read\r\n"
                                  "[Actions]\r\n"
                                  "7=actions.7\r\n"));
}

TEST(IniFile, EraseSectionRemovesEverySectionOfTheNameAndNothingElse) {
    TIniFile ini = TIniFile::Parse(Ansi(kIndex));
    // Both [CourtTrialType] and [courttrialtype] must go: if the second stayed, it would become
    // the first of that name and its key "9" would suddenly be read. The blank line above the
    // erased section belongs to [Editor] and stays.
    ini.EraseSection(QStringLiteral("CourtTrialType"));
    EXPECT_EQ(ini.Sections(), QStringList{QStringLiteral("Editor")});
    EXPECT_EQ(ini.ToBytes(), Ansi("; comment before any section\r\n"
                                  "[Editor]\r\n"
                                  "LastType=2\r\n"
                                  "\r\n"));
}

// Values come back as they were written, and no value can forge a line of its own.
TEST(IniFile, ValuesRoundTripAndLineBreaksCannotStartASection) {
    // Reading strips outer quotes and blanks, so the writer has to protect values that have them.
    // In "a=b=c" the line splits at the first "=" after the key, and a semicolon behind "=" starts
    // no comment.
    const QString values[] = {
        QStringLiteral("\"У лапках\""),    QStringLiteral("  з пробілами  "),
        QStringLiteral("a=b=c"),           QStringLiteral(""),
        QStringLiteral("; not a comment"),
    };
    TIniFile ini;
    for (int i = 0; i < static_cast<int>(std::size(values)); ++i) {
        ini.WriteString(QStringLiteral("S"), QString::number(i), values[i]);
    }
    ini.WriteString(QStringLiteral("S"), QStringLiteral("x"),
                    QStringLiteral("name\r\n[Actions]\r\n1=../../etc/passwd"));
    const TIniFile back = TIniFile::Parse(ini.ToBytes());
    for (int i = 0; i < static_cast<int>(std::size(values)); ++i) {
        EXPECT_EQ(back.ReadString(QStringLiteral("S"), QString::number(i)), values[i]) << i;
    }
    EXPECT_EQ(back.Sections(), QStringList{QStringLiteral("S")});
    // Just the beginning is compared; what takes the place of the line breaks is left open here.
    EXPECT_TRUE(back.ReadString(QStringLiteral("S"), QStringLiteral("x")).startsWith(u"name"));
}

TEST(IniFile, FileIsWindows1251AndAMissingFileIsEmpty) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("templates.ini"));
    // A missing file gives an empty object and no exception, so a first run can start from
    // nothing.
    EXPECT_TRUE(TIniFile::ReadFile(path).Sections().isEmpty());
    TIniFile ini;
    ini.WriteString(QStringLiteral("CourtTrialType"), QStringLiteral("1"), QStringLiteral("Їжак"));
    ini.WriteFile(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The four letters take four bytes, one each, as Windows-1251 has them; in UTF-8 they would
    // take eight.
    EXPECT_EQ(file.readAll(), QByteArray("[CourtTrialType]\r\n1=\xAF\xE6\xE0\xEA\r\n"));
    EXPECT_EQ(
        TIniFile::ReadFile(path).ReadString(QStringLiteral("CourtTrialType"), QStringLiteral("1")),
        QStringLiteral("Їжак"));
    // WriteFile does not create missing folders and reports the failure by throwing, unlike
    // ReadFile above, which accepts a missing file.
    EXPECT_THROW(ini.WriteFile(dir.filePath(QStringLiteral("no/such/folder/templates.ini"))),
                 EError);
}

}  // namespace
