// A damaged RTF file is read as far as it goes and its signs of damage are noted: groups left
// open or closed without an opening, data ending inside a word, an escape or binary data, a
// wrong escape, no header, data after the end. Files of real word processors show none.

#include <gtest/gtest.h>

#include "RtfTestSupport.h"

using namespace rtftest;

namespace {

TEST(RtfDamage, SignsOfDamageAreNotedAndTheTextReadAsBefore) {
    const QString open1 = QStringLiteral("файл обривається, не закрито груп: 1");
    const QString inWord = QStringLiteral("файл обривається посеред керівного слова");
    struct Case {
        const char* rtf;
        QString text;
        QStringList damage;
    };
    const Case cases[] = {
        {"{\\rtf1 abc}", "abc", {}},
        {"{\\rtf1 {\\b a}b\\par c}\r\n\r\n", "ab|c", {}},
        {"{\\rtf1 abc", "abc", {open1}},
        {"{\\rtf1 {\\b abc}", "abc", {open1}},
        {"{\\rtf1 {{\\i abc", "abc", {QStringLiteral("файл обривається, не закрито груп: 3")}},
        {"{\\rtf1 abc\\par", "abc", {inWord, open1}},
        {"{\\rtf1 abc\\fs2", "abc", {inWord, open1}},
        {"{\\rtf1 abc\\", "abc", {inWord, open1}},
        {"{\\rtf1 ab\\'e",
         "ab\u000e",
         {QStringLiteral("файл обривається посеред шістнадцяткового коду символу"), open1}},
        {"{\\rtf1 a\\'zzb}", "ab", {QStringLiteral("хибний шістнадцятковий код символу")}},
        {"{\\rtf1 a\\bin20 xyz",
         "a",
         {QStringLiteral("файл обривається посеред двійкових даних"), open1}},
        {"{\\rtf1 abc}}", "abc", {QStringLiteral("закривальна дужка «}» без відкривальної")}},
        {"{\\rtf1 ab} cd", "ab", {QStringLiteral("дані після кінця документа")}},
        {"abc", "abc", {QStringLiteral("немає заголовка RTF")}},
    };
    for (const Case& c : cases) {
        const auto document = Read(c.rtf);
        EXPECT_EQ(MainText(*document), c.text) << c.rtf;
        EXPECT_EQ(document->LoadDamage, c.damage) << c.rtf;
        EXPECT_EQ(mvrtf::DamageWarning(*document, QStringLiteral("/суд/S.rtf")).isEmpty(),
                  c.damage.isEmpty())
            << c.rtf;
    }
}

TEST(RtfDamage, TextNestedDeeperThanTheLimitIsKept) {
    // Groups far deeper than any word processor writes, with text and a skipped destination at
    // the bottom, then text after them.
    const QByteArray open(2000, '{');
    const QByteArray close(2000, '}');
    const auto document =
        Read("{\\rtf1 a" + open + "\\b deep{\\*\\unknown gone} text" + close + " b\\par c}");
    EXPECT_EQ(MainText(*document), "adeep text b|c");
    EXPECT_TRUE(StyleOf(*document, "deep")->Bold());
    EXPECT_FALSE(StyleOf(*document, " b")->Bold());
    EXPECT_EQ(document->LoadDamage,
              QStringList{QStringLiteral("групи вкладено глибше, ніж 512 рівнів")});
}

TEST(RtfDamage, FilesOfWordProcessorsAreSound) {
    for (const char* file :
         {"abiword_cyrillic.rtf", "abiword_journal.rtf", "abiword_page.rtf", "codepages.rtf",
          "libreoffice_formatting.rtf", "libreoffice_journal.rtf", "libreoffice_table.rtf",
          "pandoc_journal.rtf", "libreoffice_nested.rtf", "pandoc_nested.rtf"}) {
        const QByteArray rtf = Fixture(QString::fromLatin1(file));
        ASSERT_FALSE(rtf.isEmpty()) << file;
        EXPECT_EQ(Read(rtf)->LoadDamage, QStringList()) << file;
    }
}

TEST(RtfDamage, WarningNamesTheFileAndItsSigns) {
    const auto document = Read("{\\rtf1 {\\b abc}");
    EXPECT_EQ(mvrtf::DamageWarning(*document, QStringLiteral("/суд/S.rtf")),
              QStringLiteral("Документ «/суд/S.rtf» пошкоджений (файл обривається, не закрито "
                             "груп: 1): його прочитано лише частково або з помилками."));
}

}  // namespace
