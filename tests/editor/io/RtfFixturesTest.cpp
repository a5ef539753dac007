// Files written by real word processors (LibreOffice Writer and AbiWord on Debian): each reads
// with the right text, formatting, table and page structure. codepages.rtf is 8-bit text in
// three code pages and \u escapes; LibreOffice reads it to the same text.

#include <gtest/gtest.h>

#include "RtfTestSupport.h"

using namespace rtftest;

namespace {

// Loads RTF fixtures saved by word processors and checks the documents the reader makes of them.
// Each test takes the file's bytes from Fixture, passes them to Read and compares the resulting
// document with fixed values; no state is shared between tests. The parameterised suite compares
// the whole main text, and the tests after it look up styles by a word of that text or walk
// tables, cells and sections. Lengths are in twips, 1440 to the inch, so 1 cm is about 567.
struct FixtureCase {
    const char* file;
    const char16_t* text;  // main text paragraphs joined by "|", tables as <table>
};

class RtfFixtureText : public testing::TestWithParam<FixtureCase> {};

TEST_P(RtfFixtureText, ReadsTheText) {
    const QByteArray rtf = Fixture(QString::fromLatin1(GetParam().file));
    // An empty array ends the case here with the file's name, before the reader could turn it into
    // a puzzling text mismatch.
    ASSERT_FALSE(rtf.isEmpty()) << GetParam().file;
    const auto document = Read(rtf);
    EXPECT_EQ(MainText(*document), QString::fromUtf16(GetParam().text));
}

// GoogleTest numbers the cases from 0 in this order, so a case added at the end leaves the names
// of the others unchanged.
INSTANTIATE_TEST_SUITE_P(
    Files, RtfFixtureText,
    testing::Values(
        FixtureCase{"libreoffice_formatting.rtf",
                    u"Протокол судового засідання|Київ, 21 грудня|"
                    u"Суддя Іваненко оголосив склад суду.|Червоний Arial синій Courier|"
                    u"Русский текст: съешь же ещё этих мягких французских булок."},
        FixtureCase{"abiword_cyrillic.rtf",
                    u"Ухвала суду|Українська: їжак, ґанок, Євген.|Русский: ёлка, съезд, Щука.|"
                    u"Підкреслено зеленим"},
        FixtureCase{"codepages.rtf",
                    u"Суддя Іваненко: їжак, ґанок, Євген.|Русский: ёлка, ъэ.|Polski: łódź, ćma.|"
                    u"Ελληνικά.|Unicode: ЇєґЄ"},
        FixtureCase{"abiword_page.rtf", u"Сторінка А5 з полями"}));

TEST(RtfFixtureFormatting, LibreOfficeCharactersAndParagraphs) {
    const auto document = Read(Fixture("libreoffice_formatting.rtf"));
    EXPECT_TRUE(StyleOf(*document, u"Протокол")->Bold());
    EXPECT_TRUE(StyleOf(*document, u"Київ")->Italic());
    EXPECT_EQ(StyleOf(*document, u"Іваненко")->UnderlineStyle(), utSingle);
    // This word stands in the same paragraph as the underlined one, so the underline has to begin
    // and end inside the paragraph.
    EXPECT_EQ(StyleOf(*document, u"Суддя")->UnderlineStyle(), utNone);
    const TMvCharStyle* red = StyleOf(*document, u"Червоний");
    EXPECT_EQ(red->FontName(), "Arial");
    // Heights are whole points, while RTF gives sizes in half points: 18 here is \fs36.
    EXPECT_EQ(red->Height(), 18);
    // Colours hold red in the lowest byte: red is 0x0000FF and the blue checked below is 0xFF0000.
    EXPECT_EQ(red->FontColor(), 0x0000FF);
    const TMvCharStyle* blue = StyleOf(*document, u"синій");
    EXPECT_EQ(blue->FontName(), "Courier New");
    EXPECT_EQ(blue->Height(), 10);
    EXPECT_EQ(blue->FontColor(), 0xFF0000);
    EXPECT_EQ(ParagraphStyleOf(*document, u"Протокол")->Alignment(), paCenter);
    EXPECT_EQ(ParagraphStyleOf(*document, u"Київ")->Alignment(), paRight);
    const TMvParagraphStyle* indented = ParagraphStyleOf(*document, u"Суддя");
    EXPECT_EQ(indented->Alignment(), paJustify);
    // 2 cm is 1133.9 twips, rounded to 1134; the first line goes in by a further 1 cm, 567.
    EXPECT_EQ(indented->LeftIndent(), 1134);
    EXPECT_EQ(indented->GetInt(spFirstIndent), 567);
}

TEST(RtfFixtureFormatting, AbiWordCharacters) {
    const auto document = Read(Fixture("abiword_cyrillic.rtf"));
    EXPECT_TRUE(StyleOf(*document, u"Ухвала")->Bold());
    EXPECT_EQ(ParagraphStyleOf(*document, u"Ухвала")->Alignment(), paCenter);
    const TMvCharStyle* russian = StyleOf(*document, u"Щука");
    EXPECT_TRUE(russian->Italic());
    EXPECT_EQ(russian->FontName(), "Arial");
    EXPECT_EQ(russian->Height(), 14);
    const TMvCharStyle* green = StyleOf(*document, u"зеленим");
    EXPECT_EQ(green->UnderlineStyle(), utSingle);
    EXPECT_EQ(green->FontColor(), 0x008000);
}

TEST(RtfFixtureStructure, LibreOfficeTableWithMergedCells) {
    const auto document = Read(Fixture("libreoffice_table.rtf"));
    // One table paragraph per row: the merged first row has two cells, the others three.
    ASSERT_EQ(document->TableCount(), 3);
    // Expected cells per row. The last cell is found as columns[row] - 1, so in the merged row it
    // is cell 1, although it stands above the third column.
    const int columns[] = {2, 3, 3};
    const char16_t* firstCells[] = {u"Об'єднана", u"А1", u"А2"};
    const char16_t* lastCells[] = {u"Третя", u"В1", u"В2"};
    for (int row = 0; row < 3; ++row) {
        const TMvTableParagraph* table = document->Tables(row);
        EXPECT_EQ(table->ColumnCount(), columns[row]);
        // An ASSERT, because the cells are indexed by this count in the lines below.
        ASSERT_EQ(table->CellCount(), columns[row]);
        EXPECT_EQ(Chars(*document, table->Cells(0)->First()->Index()),
                  QString::fromUtf16(firstCells[row]));
        EXPECT_EQ(Chars(*document, table->Cells(columns[row] - 1)->First()->Index()),
                  QString::fromUtf16(lastCells[row]));
        EXPECT_EQ(table->Cells(0)->Border(TMvTableCell::Left).lineStyle, lsSingle);
    }
    EXPECT_EQ(Chars(*document, 0), u"Перед таблицею");
    EXPECT_EQ(Chars(*document, document->MainCount() - 1), u"Після таблиці");
}

// journal.fodt (sources/) saved as RTF by LibreOffice, and that file's ODT form by AbiWord: a
// journal table of 3, 5 and 8 cm columns, lists, a merged and a nested table, a page break and a
// landscape section.
TEST(RtfFixtureStructure, JournalTableKeepsItsColumnsAndRows) {
    // Expected column widths in twips: 3, 5 and 8 cm are 1701, 2835 and 4535. The AbiWord file has
    // a first column 36 twips wider, so each file carries its own list.
    struct Case {
        const char* file;
        std::vector<int> widths;
    };
    for (const Case& c : {Case{"libreoffice_journal.rtf", {1701, 2835, 4535}},
                          Case{"abiword_journal.rtf", {1737, 2835, 4535}}}) {
        SCOPED_TRACE(c.file);
        const auto document = Read(Fixture(QString::fromLatin1(c.file)));
        // At least three, not exactly three: the journal's rows come first, and the file's other
        // tables follow them.
        ASSERT_GE(document->TableCount(), 3);
        for (int row = 0; row < 3; ++row) {
            const TMvTableParagraph* table = document->Tables(row);
            // Consecutive indices show that the rows follow each other with no paragraph between
            // them, which would split the journal into separate tables.
            EXPECT_EQ(table->Index(), document->Tables(0)->Index() + row);
            ASSERT_EQ(table->ColumnCount(), 3);
            for (int column = 0; column < 3; ++column) {
                EXPECT_EQ(table->Column(column).defined, c.widths[static_cast<size_t>(column)]);
            }
        }
        EXPECT_EQ(Chars(*document, document->Tables(2)->Cells(2)->First()->Index()),
                  u"Суддя Іваненко");
    }
}

TEST(RtfFixtureStructure, LibreOfficeLandscapeSection) {
    const auto document = Read(Fixture("libreoffice_journal.rtf"));
    ASSERT_EQ(document->SectionCount(), 2);
    const TMvSection* first = document->Sections(0);
    EXPECT_EQ(first->PaperWidth(), 11906);
    EXPECT_EQ(first->LeftMargin(), 1701);
    const TMvSection* second = document->Sections(1);
    // Landscape A4 is the first section's paper turned: its width of 16838 is the long side and
    // its height of 11906 the short one.
    EXPECT_EQ(second->PaperWidth(), 16838);
    EXPECT_EQ(second->PaperHeight(), 11906);
    EXPECT_EQ(second->LeftMargin(), 1134);
    EXPECT_EQ(second->TopMargin(), 850);
    EXPECT_EQ(Chars(*document, second->First()->Index()), u"Альбомний розділ");
    // The section ends with its footnote.
    EXPECT_EQ(Chars(*document, first->Last()->Index()), u"1 Примітка внизу");
    // One step back from the footnote is the last paragraph of the section's own text.
    EXPECT_EQ(Chars(*document, first->Last()->Prior()->Index()), u"Після розриву");
    // In this file the page break is a property of the paragraph; in the AbiWord form of the same
    // journal it is read as a form feed character, as the next test expects.
    EXPECT_TRUE(ParagraphStyleOf(*document, u"Після розриву")->GetFlag(spPageBreakBefore));
}

TEST(RtfFixtureStructure, AbiWordPageBreaksAndNestedCells) {
    const auto document = Read(Fixture("abiword_journal.rtf"));
    QStringList breaks;
    for (int i = 0; i < document->MainCount(); ++i) {
        // A page break is a form feed in the text. The paragraph before it is collected, so the
        // list shows where each break fell; this relies on no break being in paragraph 0.
        if (Chars(*document, i).contains(u'\f')) {
            breaks << Chars(*document, i - 1);
        }
    }
    EXPECT_EQ(breaks,
              QStringList({QStringLiteral("Перед розривом"), QStringLiteral("Після розриву")}));
    // The nested table's cells are paragraphs of their outer cell.
    const TMvTableParagraph* outer = document->Tables(document->TableCount() - 1);
    // Two cells, although the first holds a whole table: the nested cells do not add to the outer
    // count.
    ASSERT_EQ(outer->CellCount(), 2);
    QStringList paragraphs;
    for (const TMvParagraph* p = outer->Cells(0)->First(); p; p = p->Next()) {
        paragraphs << Chars(*document, p->Index());
    }
    // Just the first three paragraphs are compared, so whatever follows the nested table in the
    // cell is left open.
    EXPECT_EQ(paragraphs.mid(0, 3),
              QStringList({QStringLiteral("Зовнішня 1"), QStringLiteral("Внутрішня А"),
                           QStringLiteral("Внутрішня Б")}));
    EXPECT_EQ(Chars(*document, outer->Cells(1)->First()->Index()), u"Зовнішня 2");
}

TEST(RtfFixtureStructure, AbiWordPageSizeAndMargins) {
    const auto document = Read(Fixture("abiword_page.rtf"));
    const TMvSection* section = document->Sections(0);
    // The expected values are the metric sizes with the fraction dropped: 148 mm is 8390.6 twips
    // and gives 8390, and the 3 cm left margin is 1700.8 and gives 1700, where the LibreOffice
    // file has 1701.
    EXPECT_EQ(section->PaperWidth(), 8390);  // A5: 148 × 210 mm
    EXPECT_EQ(section->PaperHeight(), 11905);
    EXPECT_EQ(section->LeftMargin(), 1700);
    EXPECT_EQ(section->RightMargin(), 566);
    EXPECT_EQ(section->TopMargin(), 850);
    EXPECT_EQ(section->BottomMargin(), 1133);
}

}  // namespace
