// The RTF reader on small hand-written inputs: text and escapes, formatting words, header
// tables, tables, objects and damaged input.

#include <gtest/gtest.h>

#include <QBuffer>

#include "RtfTestSupport.h"
#include "editor/model/document/Filter.h"
#include "editor/model/document/NativeFilter.h"
#include "editor/model/styles/BuiltinStyles.h"

using namespace rtftest;

namespace {

// Feeds short RTF strings to the reader and checks the document that comes out. Read makes a
// document from the bytes; MainText, Chars, StyleOf and ParagraphStyleOf then give its text and
// the styles at a piece of text. The first suite compares text alone, and the groups after it
// cover formatting, page setup, tables, lists, notes, embedded objects and the choice of the
// filter by signature. Many checks compare style pointers, because text whose formatting equals a
// named or default style is expected to use that very object.
struct TextCase {
    const char* rtf;
    const char16_t* text;  // main text paragraphs joined by "|"
};

class RtfReaderText : public testing::TestWithParam<TextCase> {};

TEST_P(RtfReaderText, ReadsTheText) {
    const auto document = Read(GetParam().rtf);
    // The input is printed on failure, since the cases have no names of their own.
    EXPECT_EQ(MainText(*document), QString::fromUtf16(GetParam().text)) << GetParam().rtf;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfReaderText,
    testing::Values(
        TextCase{R"({\rtf1 abc})", u"abc"},
        TextCase{R"({\rtf1 one\par two\par three})", u"one|two|three"},
        TextCase{R"({\rtf1 a\u1234?b})", u"a\u04D2b"},
        TextCase{R"({\rtf1 a\u1234\'3fb})", u"a\u04D2b"},
        TextCase{R"({\rtf1 a\u-3937 x})", u"a\uF09Fx"},
        TextCase{R"({\rtf1 \uc0\u1055\u1088\u1080})", u"При"},
        TextCase{R"({\rtf1 \uc2\u1055\'cf\'cf!})", u"П!"},
        // Without a code page of its own a file is Windows-1251.
        TextCase{R"({\rtf1 \'cf\'f0\'e8\'e2\'b3\'f2})", u"Привіт"},
        TextCase{R"({\rtf1\ansi\ansicpg1252 caf\'e9})", u"café"},
        TextCase{
            R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0 Arial;}{\f1\fcharset204 Arial;}}\f1 \'c4\'e0 \f0 \'c4})",
            u"Да Ä"},
        TextCase{R"({\rtf1{\fonttbl{\f0\fcharset238 Arial;}}\f0 \'b9\'e8})", u"ąč"},
        TextCase{R"({\rtf1 a\tab b\line c\~d\emdash e\ldblquote f\rdblquote})",
                 u"a\tb\vc\u00A0d\u2014e\u201Cf\u201D"},
        // The words are the curly quotes, as word processors write them; guillemets are bytes.
        TextCase{R"({\rtf1 \'ab\'e0\'bb \u171\'3fa\u187\'3f})",
                 u"\u00AB\u0430\u00BB \u00ABa\u00BB"},
        TextCase{R"({\rtf1 \{x\}\\y})", u"{x}\\y"}, TextCase{R"({\rtf1 C:\\Users})", u"C:\\Users"},
        TextCase{"{\\rtf1 a\r\nb\nc}", u"abc"},
        TextCase{R"({\rtf1 a{\*\unknown {\b x}}b\keepn c})", u"abc"},
        TextCase{R"({\rtf1 a{\header head}b{\footer foot}})", u"ab"},
        TextCase{R"({\rtf1 {\info{\title T}{\author A}}body})", u"body"},
        TextCase{R"({\rtf1 a{\pict\wmetafile8 0100090000}b})", u"ab"},
        TextCase{R"({\rtf1 a\bin2 {}b})", u"ab"},
        TextCase{R"({\rtf1 {\field{\*\fldinst DATE}{\fldrslt 7}}})", u"7"},
        // A field's result is what a reader sees, also written as a destination; its
        // instruction is not.
        TextCase{R"({\rtf1 see {\field{\*\fldinst HYPERLINK "x"}{\*\fldrslt {\ul the site}}} now})",
                 u"see the site now"},
        TextCase{R"({\rtf1 {\field{\fldinst DATE}{\fldrslt 7}}})", u"7"},
        // A page break is a character of its own: the words around it stay apart.
        TextCase{R"({\rtf1 before\page after})", u"before\fafter"},
        TextCase{R"({\rtf1 \mvobjbeg x\mvobjend})", u"\u0013x\u0015"},
        // Damaged or truncated input keeps what was read.
        TextCase{R"({\rtf1 {\b bold {\i both)", u"bold both"}, TextCase{R"({\rtf1 abc\)", u"abc"},
        TextCase{R"({\rtf1 abc\')", u"abc"}, TextCase{R"({\rtf1 abc\u)", u"abc"},
        TextCase{R"({\rtf1 x}} trailing)", u"x"},
        TextCase{R"({\rtf1 \b99999999999999999999999999999 big})", u"big"}));

TEST(RtfReaderFormatting, BoldAndUnderlineWords) {
    const auto document =
        Read(R"({\rtf1 \b a\b0 b\b1 c\b0 \ul d\ul0 e\ulwave f\ulth2 g\ulw0 k\ulthdash l})");
    // \b with no number and \b1 both switch bold on, and \b0 switches it off.
    EXPECT_TRUE(StyleOf(*document, "a")->Bold());
    EXPECT_FALSE(StyleOf(*document, "b")->Bold());
    EXPECT_TRUE(StyleOf(*document, "c")->Bold());
    EXPECT_EQ(StyleOf(*document, "d")->UnderlineStyle(), utSingle);
    EXPECT_EQ(StyleOf(*document, "e")->UnderlineStyle(), utNone);
    // The wavy underline is the model's utMisspelled; the writer's tests expect the same style to
    // come out as a wave.
    EXPECT_EQ(StyleOf(*document, "f")->UnderlineStyle(), utMisspelled);
    // An underline word's parameter turns its style on or off, as LibreOffice reads it.
    EXPECT_EQ(StyleOf(*document, "g")->UnderlineStyle(), utThick);
    EXPECT_EQ(StyleOf(*document, "k")->UnderlineStyle(), utNone);
    // The thick dashed line has no style of its own in this result and is read as the plain dash.
    EXPECT_EQ(StyleOf(*document, "l")->UnderlineStyle(), utDash);
    // Words are looked up without regard to letter case.
    const auto upper = Read(R"({\rtf1 \B h\b0 i\UL j})");
    EXPECT_TRUE(StyleOf(*upper, "h")->Bold());
    EXPECT_FALSE(StyleOf(*upper, "i")->Bold());
    EXPECT_EQ(StyleOf(*upper, "j")->UnderlineStyle(), utSingle);
}

TEST(RtfReaderFormatting, EnumeratedWordsIgnoreParametersOutsideTheirValues) {
    // A parameter beyond the enumeration would make a style the native format refuses.
    const auto document = Read(R"({\rtf1\qc7 a\ulth99 b})");
    // \qc carries its alignment in the word itself, so the 7 must not end up as the alignment
    // value.
    EXPECT_EQ(ParagraphStyleOf(*document, "a")->Alignment(), paCenter);
    EXPECT_EQ(StyleOf(*document, "b")->UnderlineStyle(), utThick);
}

TEST(RtfReaderFormatting, GroupsRestoreTheFormatting) {
    const auto document = Read(R"({\rtf1 a{\i b}c})");
    EXPECT_FALSE(StyleOf(*document, "a")->Italic());
    EXPECT_TRUE(StyleOf(*document, "b")->Italic());
    // Closing the brace brings back the state saved when it was opened, so no \i0 is needed.
    EXPECT_FALSE(StyleOf(*document, "c")->Italic());
}

TEST(RtfReaderFormatting, NestedGroupsChangeOnlyTheirOwnFormatting) {
    // Character and paragraph formatting are shared with the enclosing group until changed.
    const auto document = Read(R"({\rtf1 \b a{\i b{\ul c}d{}e}f{\qc g\par}h\par})");
    struct Expected {
        const char* text;
        bool bold, italic, underlined;
    };
    for (const Expected& e : {Expected{"a", true, false, false}, Expected{"b", true, true, false},
                              Expected{"c", true, true, true}, Expected{"d", true, true, false},
                              Expected{"e", true, true, false}, Expected{"f", true, false, false},
                              Expected{"h", true, false, false}}) {
        const TMvCharStyle* style = StyleOf(*document, QString::fromLatin1(e.text));
        // Stops before the style is used if the text is not found.
        ASSERT_NE(style, nullptr) << e.text;
        EXPECT_EQ(style->Bold(), e.bold) << e.text;
        EXPECT_EQ(style->Italic(), e.italic) << e.text;
        EXPECT_EQ(style->UnderlineStyle() == utSingle, e.underlined) << e.text;
    }
    // The \par inside the group ends the paragraph while \qc is in force, so "g" is centred; "h"
    // comes after the brace and has the alignment from before the group.
    EXPECT_EQ(ParagraphStyleOf(*document, "g")->Alignment(), paCenter);
    EXPECT_EQ(ParagraphStyleOf(*document, "h")->Alignment(), paLeft);
}

TEST(RtfReaderFormatting, FormatMetAgainAfterTheStyleSheetChangedTakesTheNewStyles) {
    // "one" is italic and takes the character style "Stress"; a later stylesheet makes
    // "Stress" bold, so italic text after it is no longer in that style.
    const auto document = Read(R"({\rtf1{\stylesheet{\*\cs11\i Stress;}}{\cs11\i one})"
                               R"({\stylesheet{\*\cs11\i\b Stress;}}{\i two}})");
    // The cast also checks the kind: a paragraph style of the same name would give null.
    auto* stress = dynamic_cast<TMvCharStyle*>(document->Styles().FindByName("Stress"));
    ASSERT_NE(stress, nullptr);
    EXPECT_TRUE(stress->Bold());
    // The second stylesheet changes the existing style object, so "one" still points to it and
    // becomes bold along with it.
    EXPECT_EQ(StyleOf(*document, "one"), stress);
    const TMvCharStyle* two = StyleOf(*document, "two");
    // The format of "two" is the same bare italic that matched "Stress" earlier. A remembered
    // match from before the second stylesheet would give the wrong style here.
    EXPECT_NE(two, stress);
    EXPECT_TRUE(two->Italic());
    EXPECT_FALSE(two->Bold());
}

TEST(RtfReaderFormatting, PlainTextTakesTheDefaultStyles) {
    const auto document = Read(R"({\rtf1 abc})");
    ASSERT_EQ(document->ParagraphCount(), 1);
    // Pointers are compared: unformatted text has to use the default styles themselves, not equal
    // copies of them.
    EXPECT_EQ(StyleOf(*document, "abc"), document->DefaultCharStyle());
    EXPECT_EQ(Text(*document, 0)->Style(), document->DefaultParagraphStyle());
}

TEST(RtfReaderFormatting, SizesColoursAndFonts) {
    const auto document = Read(
        R"({\rtf1{\fonttbl{\f0\froman;}{\f1\fswiss Arial;}{\f2 SchoolBook;}})"
        R"({\colortbl;\red255\green0\blue0;}\fs23 a\fs48 b\cf1 c\cf5 d\cf0 e\f1 f\f2 g\f0 h\f9 i})");
    // \fs counts half points and the height is whole points, so 23 gives 11, the half being
    // dropped.
    EXPECT_EQ(StyleOf(*document, "a")->Height(), 11);
    EXPECT_EQ(StyleOf(*document, "b")->Height(), 24);
    // The colour table opens with an empty entry, which is number 0, the automatic colour; red is
    // therefore number 1. The stored value has red in the low byte.
    EXPECT_EQ(StyleOf(*document, "c")->FontColor(), 0x0000FF);
    EXPECT_EQ(StyleOf(*document, "d")->FontColor(), 0x0000FF);  // no entry 5: unchanged
    EXPECT_EQ(StyleOf(*document, "e")->FontColor(), clAutomatic);
    EXPECT_EQ(StyleOf(*document, "f")->FontName(), "Arial");
    // Font 2 is named SchoolBook in the font table but is read as Times New Roman, as is font 0,
    // which has a family and no name.
    EXPECT_EQ(StyleOf(*document, "g")->FontName(), "Times New Roman");
    EXPECT_EQ(StyleOf(*document, "h")->FontName(), "Times New Roman");
    EXPECT_EQ(StyleOf(*document, "i")->FontName(), "Times New Roman");  // no font 9
}

TEST(RtfReaderFormatting, DefaultFontHoldsForTextThatNamesNone) {
    const auto document =
        Read(R"({\rtf1\ansi\ansicpg1252\deff1{\fonttbl{\f0 Courier New;}{\f1\fcharset204 Arial;}})"
             R"(\'cf\'f0 {\f0 c}{\plain \'e8})");
    // The bytes come before any \f word, so they are decoded with the character set of the \deff1
    // font, 204: \'cf\'f0 is "Пр". By the file's code page 1252 they would be Latin letters.
    EXPECT_EQ(MainText(*document), u"Пр cи");
    EXPECT_EQ(StyleOf(*document, u"Пр")->FontName(), "Arial");
    EXPECT_EQ(StyleOf(*document, "c")->FontName(), "Courier New");
    EXPECT_EQ(StyleOf(*document, u"и")->FontName(), "Arial");  // \plain: the default font
}

TEST(RtfReaderFormatting, ParagraphProperties) {
    const auto document =
        Read(R"({\rtf1\pard\qc\li720\ri360\fi-240\sb120\sa60 centred\par)"
             R"(\pard\sl-240 exact\par\pard\sl360\slmult1 multiple\par\pard\sl1000 none\par)"
             R"(\pard\tqr\tldot\tx4000\tx5000 tabs\par\pard plain})");
    const TMvParagraphStyle* centred = ParagraphStyleOf(*document, "centred");
    EXPECT_EQ(centred->Alignment(), paCenter);
    EXPECT_EQ(centred->LeftIndent(), 720);
    EXPECT_EQ(centred->GetInt(spRightIndent), 360);
    EXPECT_EQ(centred->GetInt(spFirstIndent), -240);
    EXPECT_EQ(centred->GetInt(spSpaceBefore), 120);
    EXPECT_EQ(centred->GetInt(spSpaceAfter), 60);
    // A negative \sl means an exact line height and is stored without its sign: -240 becomes 240.
    const TMvParagraphStyle* exact = ParagraphStyleOf(*document, "exact");
    EXPECT_EQ(exact->GetInt(spLineSpacingMethod), sbExactly);
    EXPECT_FLOAT_EQ(exact->GetFloat(spLineSpacing), 240.0F);
    // With \slmult1 the number counts in 240ths of a line: 360 / 240 = 1.5.
    const TMvParagraphStyle* multiple = ParagraphStyleOf(*document, "multiple");
    EXPECT_EQ(multiple->GetInt(spLineSpacingMethod), sbMultiple);
    EXPECT_FLOAT_EQ(multiple->GetFloat(spLineSpacing), 1.5F);
    // A positive \sl without \slmult1 leaves the method at sbNone, whatever the number.
    EXPECT_EQ(ParagraphStyleOf(*document, "none")->GetInt(spLineSpacingMethod), sbNone);
    const TMvParagraphStyle* tabs = ParagraphStyleOf(*document, "tabs");
    // An ASSERT, as both tabs are read by index below.
    ASSERT_EQ(tabs->TabCount(), 2);
    EXPECT_EQ(tabs->TabAt(0).position, 4000);
    // \tqr and \tldot come before the \tx they belong to and are used up by it: the tab at 4000
    // has kind 2 and a dot leader, and the one at 5000 is back to kind 0 and a space.
    EXPECT_EQ(tabs->TabAt(0).kind, 2);
    EXPECT_EQ(tabs->TabAt(0).leader, u'.');
    EXPECT_EQ(tabs->TabAt(1).kind, 0);
    EXPECT_EQ(tabs->TabAt(1).leader, u' ');
    // \pard clears all of the above, so the last paragraph is the default style object again.
    EXPECT_EQ(ParagraphStyleOf(*document, "plain"), document->DefaultParagraphStyle());
}

TEST(RtfReaderFormatting, StyleSheetDefinesNamedStyles) {
    const auto document =
        Read(R"({\rtf1{\stylesheet{\s0\fs24 Normal;}{\s1\sbasedon0\qc\b\fs32 heading 1;})"
             R"({\*\cs10 \additive Default Paragraph Font;}{\*\cs11\i Stress;}{\*\ts12 table;}})"
             R"(\pard\s1\b\fs32 Title\par\pard\s0 body {\cs11\i stressed}})");
    // The sheet's "heading 1" is a built-in style, kept under its display name, so it has to be
    // looked up through DisplayName.
    auto* heading = dynamic_cast<TMvParagraphStyle*>(
        document->Styles().FindByName(mvbuiltin::DisplayName("heading 1")));
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->Alignment(), paCenter);
    EXPECT_TRUE(heading->Bold());
    EXPECT_EQ(heading->Height(), 16);
    // \sbasedon0 refers to the style numbered \s0, which is "Normal" and so the default paragraph
    // style.
    EXPECT_EQ(heading->BasedOn(), document->DefaultParagraphStyle());
    // The paragraph repeats the bold and size of its style after \s1, as RTF writers do. The
    // repeats must not make a separate style with the same look.
    EXPECT_EQ(ParagraphStyleOf(*document, "Title"), heading);
    // "Normal" is the built-in name of the default paragraph style.
    EXPECT_EQ(ParagraphStyleOf(*document, "body"), document->DefaultParagraphStyle());
    // The default style keeps its own name although the sheet calls it "Normal".
    EXPECT_EQ(document->DefaultParagraphStyle()->StyleName(), "Обычный");
    auto* emphasis = dynamic_cast<TMvCharStyle*>(document->Styles().FindByName("Stress"));
    ASSERT_NE(emphasis, nullptr);
    EXPECT_EQ(StyleOf(*document, "stressed"), emphasis);
    // Table styles, given by \ts, are not taken into the document's styles.
    EXPECT_EQ(document->Styles().FindByName("table"), nullptr);
}

TEST(RtfReaderPage, PageSetupGoesToTheSection) {
    const auto document =
        Read(R"({\rtf1\paperw16838\paperh11906\margl1701\margr850\margt1134\margb567\gutter100)"
             R"(\landscape\margmirror\titlepg x})");
    const TMvSection* section = document->Sections(0);
    // The margins and the gutter all have different numbers, so a value stored in the wrong place
    // would fail a check.
    EXPECT_EQ(section->PaperWidth(), 16838);
    EXPECT_EQ(section->PaperHeight(), 11906);
    EXPECT_EQ(section->LeftMargin(), 1701);
    EXPECT_EQ(section->RightMargin(), 850);
    EXPECT_EQ(section->TopMargin(), 1134);
    EXPECT_EQ(section->BottomMargin(), 567);
    EXPECT_EQ(section->Gutter(), 100);
    EXPECT_TRUE(section->Landscape());
    EXPECT_TRUE(section->MarginMirror());
    EXPECT_TRUE(section->TitlePage());
}

TEST(RtfReaderPage, SectionBreakStartsASectionWithThePageSetupInForce) {
    const auto document =
        Read(R"({\rtf1\paperw16838\paperh11906\margl1000 first\sect\sectd\pgwsxn12240 second})");
    ASSERT_EQ(document->SectionCount(), 2);
    EXPECT_EQ(document->Sections(0)->PaperWidth(), 16838);
    const TMvSection* second = document->Sections(1);
    // The section gives a width of its own, 12240. The height and the left margin come from the
    // document's \paperh and \margl, which \sectd goes back to instead of clearing.
    EXPECT_EQ(second->PaperWidth(), 12240);
    EXPECT_EQ(second->PaperHeight(), 11906);
    EXPECT_EQ(second->LeftMargin(), 1000);
    EXPECT_EQ(Chars(*document, second->First()->Index()), "second");
}

TEST(RtfReaderPage, SectionBreaksAfterParagraphsAndTables) {
    struct Case {
        const char* rtf;
        const char* text;  // main text, "#" where a section starts
    };
    // \sect ends the paragraph it stands in, so "a\sect b" needs no \par. Where \par comes just
    // before it, no empty paragraph is left over: the result is "a|#b" and not "a||#b". In the
    // last case \sect is ignored in the cell, no "#" appears, and the document starts with an
    // empty paragraph before its table.
    const Case cases[] = {
        Case{R"({\rtf1 a\sect b\sect c})", "a|#b|#c"},
        Case{R"({\rtf1 a\par\sect b})", "a|#b"},
        // The paragraph after a table stays with it.
        Case{R"({\rtf1 a\par\trowd\cellx1000\pard\intbl x\cell\row\sect b})", "a|<table>||#b"},
        // Inside a cell the word has no meaning.
        Case{R"({\rtf1\trowd\cellx1000\pard\intbl x\sect y\cell\row\pard b})", "|<table>|b"},
    };
    for (const Case& c : cases) {
        const auto document = Read(c.rtf);
        QStringList parts;
        for (int i = 0; i < document->MainCount(); ++i) {
            const TMvParagraph* p = document->Paragraphs(i);
            // A paragraph starts a section when it is the first of its flow. Paragraph 0 is left
            // out, since it starts the first section without any break.
            const bool starts = i > 0 && p->Flow()->First() == p;
            parts << (starts ? QStringLiteral("#") : QString()) +
                         (p->IsTable() ? QStringLiteral("<table>") : Chars(*document, i));
        }
        EXPECT_EQ(parts.join(u'|'), QString::fromUtf8(c.text)) << c.rtf;
    }
}

TEST(RtfReaderTables, RowsBecomeTables) {
    const auto document = Read(
        R"({\rtf1 before\par\trowd\trleft100\trqc\trrh-400\clbrdrb\brdrdb\brdrw30\cellx2000\cellx5000)"
        R"(\pard\intbl A1\cell B1\par B1b\cell\row\pard after})");
    ASSERT_EQ(document->TableCount(), 1);
    const TMvTableParagraph* table = document->Tables(0);
    EXPECT_EQ(table->ColumnCount(), 2);
    // A table paragraph holds one row; further rows would be tables of their own.
    EXPECT_EQ(table->RowCount(), 1);
    // \cellx gives the right edge of a cell, not its width: edges at 2000 and 5000 make columns of
    // 2000 and 5000 - 2000 = 3000.
    EXPECT_EQ(table->Column(0).defined, 2000);
    EXPECT_EQ(table->Column(1).defined, 3000);
    // The minus in \trrh-400 marks an exact height; the row stores the plain 400.
    EXPECT_EQ(table->Row(0).defined, 400);
    EXPECT_EQ(table->LeftIndent(), 100);
    EXPECT_EQ(table->Alignment(), raCenter);
    ASSERT_EQ(table->CellCount(), 2);
    const TMvTableCell* first = table->Cells(0);
    // Border words belong to the next \cellx, so the double bottom line is that of the first cell.
    EXPECT_EQ(first->Border(TMvTableCell::Bottom).lineStyle, lsDouble);
    EXPECT_EQ(first->Border(TMvTableCell::Bottom).width, 30);
    const TMvTableCell* second = table->Cells(1);
    // \par inside a cell begins another paragraph in it, and \cell ends the cell: the second one
    // holds "B1" and "B1b".
    EXPECT_EQ(second->ParagraphCount(), 2);
    EXPECT_EQ(Chars(*document, first->First()->Index()), "A1");
    EXPECT_EQ(Chars(*document, second->First()->Index()), "B1");
    EXPECT_EQ(Chars(*document, second->Last()->Index()), "B1b");
    // The paragraph after the table is the text itself, with no empty one before it.
    EXPECT_EQ(MainText(*document), "before|<table>|after");
}

TEST(RtfReaderTables, RowWithAnotherGridEndsTheParagraphFirst) {
    const auto document = Read(R"({\rtf1\trowd\cellx3000\cellx6000\pard\intbl a\cell b\cell\row)"
                               R"(\trowd\cellx5000\pard\intbl c\cell\row\pard end})");
    ASSERT_EQ(document->TableCount(), 2);
    EXPECT_EQ(document->Tables(0)->ColumnCount(), 2);
    EXPECT_EQ(document->Tables(1)->ColumnCount(), 1);
    // The last edges differ, 6000 against 5000, so the rows are separate tables and one paragraph
    // stands between them: the indices differ by 2, not by 1.
    EXPECT_EQ(document->Tables(1)->Index() - document->Tables(0)->Index(), 2);
    EXPECT_EQ(Chars(*document, document->Tables(1)->Cells(0)->First()->Index()), "c");
}

TEST(RtfReaderTables, RowsOfOneGridFollowEachOther) {
    // The second row's cells differ (a merged cell), its last edge is the first row's.
    const auto document =
        Read(R"({\rtf1 before\par\trowd\cellx1000\cellx3000\pard\intbl a\cell b\cell\row)"
             R"(\trowd\cellx3000\pard\intbl c\cell\row\pard after})");
    EXPECT_EQ(MainText(*document), "before|<table>|<table>|after");
    ASSERT_EQ(document->TableCount(), 2);
    // The merged cell covers the whole grid, so its single column is 3000 wide.
    EXPECT_EQ(document->Tables(1)->Column(0).defined, 3000);
    EXPECT_EQ(Chars(*document, document->Tables(1)->Cells(0)->First()->Index()), "c");
}

TEST(RtfReaderTables, TextAfterTheTableStaysBodyText) {
    struct Case {
        const char* what;
        const char* rtf;
        const char* cells;  // the text paragraphs of each table's cells: "/" between paragraphs
                            // of a cell, "," between cells, ";" between tables
    };
    // A nested table is flattened: the text of its cells becomes paragraphs of the outer cell, as
    // in "outer/in1/in2/,right", where the empty last paragraph is the one closed by \cell. A cell
    // defined by \cellx but never filled stays empty, hence the comma at the end of "a,b,". Where
    // rows are defined inside an open cell, they must not end the outer row: "tail" still belongs
    // to the second cell, and "c,d" is the next row.
    const Case cases[] = {
        Case{"fewer \\cell than \\cellx",
             R"({\rtf1\trowd\cellx1000\cellx2000\cellx3000\pard\intbl a\cell b\cell\row)"
             R"(\pard after})",
             "a,b,"},
        Case{"a row definition in a group closed before its cells",
             R"({\rtf1{\trowd\cellx1000\cellx2000}\pard\intbl a\cell b\cell\row\pard after})",
             "a,b"},
        Case{"a whole row in a group",
             R"({\rtf1{\trowd\cellx1000\intbl{{\pard\intbl a\par}\cell}\intbl\row})"
             R"({\trowd\cellx1000\intbl{{\pard\intbl b\par}\cell}\intbl\row}{\pard after\par}})",
             "a/;b/"},
        Case{
            "a nested table",
            R"({\rtf1\trowd\cellx3000\cellx6000\pard\intbl outer\par\pard\intbl\itap2 in1\nestcell)"
            R"( in2\nestcell{\*\nesttableprops\trowd\cellx1000\cellx2000\nestrow})"
            R"({\nonesttables\par}\pard\intbl\cell right\cell\row\pard after})",
            "outer/in1/in2/,right"},
        Case{"a row's definition stated again after a table nested in its cell (LibreOffice)",
             R"({\rtf1\trowd\cellx3000\cellx6000\pard\intbl outer\par\pard\intbl\itap2 in1\nestcell)"
             R"( in2\nestcell{\*\nesttableprops\trowd\cellx1000\cellx2000\nestrow})"
             R"({\nonesttables\par}\pard\intbl tail\cell\trowd\cellx3000\cellx6000)"
             R"(\pard\intbl right\cell\row\pard after})",
             "outer/in1/in2/tail,right"},
        Case{"rows defined inside a cell, two of them",
             R"({\rtf1\trowd\cellx3000\cellx6000\pard\intbl left\cell)"
             R"(\trowd\cellx1500\cellx3000\pard\intbl in1\cell in2\cell\row)"
             R"(\trowd\cellx1500\cellx3000\pard\intbl in3\cell in4\cell\row)"
             R"(\pard\intbl tail\cell\row\trowd\cellx3000\cellx6000\pard\intbl c\cell d\cell\row)"
             R"(\pard after})",
             "left,in1/in2/in3/in4/tail;c,d"},
        Case{"a table in a cell without nesting marks",
             R"({\rtf1{\trowd\cellx3000\cellx6000\trkeep\intbl{{\pard\intbl left\par}\cell})"
             R"({{\pard\intbl top\par}{\trowd\cellx1500\cellx3000\trkeep\intbl)"
             R"({{\pard\intbl\intbl in1\par}\cell}{{\pard\intbl\intbl in2\par}\cell}\intbl\row})"
             R"({\pard\intbl tail\par}\cell}\intbl\row}{\pard after\par}})",
             "left/,top/in1//in2//tail/"},
    };
    for (const Case& c : cases) {
        const auto document = Read(c.rtf);
        QStringList tables;
        for (int t = 0; t < document->TableCount(); ++t) {
            QStringList cells;
            const TMvTableParagraph* table = document->Tables(t);
            for (int i = 0; i < table->CellCount(); ++i) {
                QStringList paragraphs;
                // Follows the paragraphs of this cell alone; Next() gives null after the cell's
                // last one.
                for (const TMvParagraph* p = table->Cells(i)->First(); p; p = p->Next()) {
                    paragraphs << Chars(*document, p->Index());
                }
                cells << paragraphs.join(u'/');
            }
            tables << cells.join(u',');
        }
        EXPECT_EQ(tables.join(u';'), QString::fromUtf8(c.cells)) << c.what;
        // The last main paragraph must be the body text. If the reader lost track of where the
        // table ends, "after" would land in a cell or be joined to another paragraph.
        EXPECT_EQ(Chars(*document, document->MainCount() - 1), "after") << c.what;
    }
}

// The row stated again after a nested table ends at its \row: the section break after the table
// is read, and the table stays in the first section.
TEST(RtfReaderTables, ASectionBreakAfterATableWithANestedTableIsRead) {
    const auto document = Read(
        R"({\rtf1\sectd\pgwsxn11906 one\par\trowd\cellx3000\cellx6000\pard\intbl\itap2 in\nestcell)"
        R"({\*\nesttableprops\trowd\cellx1000\nestrow}\pard\intbl left\cell\trowd\cellx3000)"
        R"(\cellx6000\pard\intbl right\cell\row\pard\sect\sectd\lndscpsxn\pgwsxn16838 two\par})");
    ASSERT_EQ(document->SectionCount(), 2);
    EXPECT_EQ(document->Sections(0)->PaperWidth(), 11906);
    // The width comes from the second \sectd, so that section's words were applied and not taken
    // as part of the table.
    EXPECT_EQ(document->Sections(1)->PaperWidth(), 16838);
    // The table's index lies before the second section's first paragraph, which places it in the
    // first section.
    EXPECT_LT(document->Tables(0)->Index(), document->Sections(1)->First()->Index());
    EXPECT_EQ(Chars(*document, document->Sections(1)->First()->Index()), "two");
}

TEST(RtfReaderTables, RowLeftBeforeItsLastCellContinuesAfterTheTable) {
    // \pard ends the table in the middle of a row (found by fuzzing: \cell then had no table).
    const auto document = Read(R"({\rtf1\trowd\cellx1000\cellx2000\intbl a\cell\pard b\cell c})");
    ASSERT_EQ(document->TableCount(), 1);
    EXPECT_EQ(Chars(*document, document->Tables(0)->Cells(0)->First()->Index()), "a");
    // With the table ended by \pard, the next \cell acts as a paragraph end, so "b" and "c" are
    // separate body paragraphs. What comes before the table is left open by endsWith.
    EXPECT_TRUE(MainText(*document).endsWith(u"<table>|b|c")) << MainText(*document).toStdString();
}

TEST(RtfReaderLists, NumbersOfListsWithoutTheirTextAreRead) {
    // List 7 has a decimal level and a lettered one; list 8 is a bullet. In \leveltext the first
    // byte is the length, and a small byte after it stands for the number of that level:
    // \'04\'00.\'01) is four characters, the first level's number, a dot, the second level's
    // number and a bracket, giving "1.a)". Paragraphs name a list by \ls, which the override table
    // maps to a list: \ls1 to list 7 and \ls2 to list 8.
    const char* const listTable =
        R"({\*\listtable{\list\listtemplateid5{\listlevel\levelnfc0\levelstartat1)"
        R"({\leveltext\'02\'00.;}{\levelnumbers\'01;}})"
        R"({\listlevel\levelnfc4\levelstartat1{\leveltext\leveltemplateid9\'04\'00.\'01);})"
        R"({\levelnumbers\'01\'03;}}\listid7})"
        R"({\list{\listlevel\levelnfc23{\leveltext\'01\u-3913 ?;}}\listid8}})"
        R"({\*\listoverridetable{\listoverride\listid7\listoverridecount0\ls1})"
        R"({\listoverride\listid8\ls2}})";
    struct Case {
        const char* what;
        QByteArray rtf;
        const char16_t* text;
    };
    const Case cases[] = {
        {"a list table with levels, restarting the lower level",
         QByteArray("{\\rtf1") + listTable +
             R"(\pard\ls1 one\par\pard\ls1\ilvl1 sub\par\pard\ls1\ilvl1 sub\par\pard\ls1 two\par)"
             R"(\pard\ls1\ilvl1 sub\par\pard\ls2 dot\par\pard\ls9 undefined\par\pard plain})",
         u"1.\tone|1.a)\tsub|1.b)\tsub|2.\ttwo|2.a)\tsub|\u2022\tdot|undefined|plain"},
        {"numbers the writer gave as text are not doubled",
         QByteArray("{\\rtf1") + listTable +
             R"(\pard\ls1{\listtext 1.\tab}one\par\pard{\listtext\pard 2.\tab}\ls1 two})",
         u"1.\tone|2.\ttwo"},
        {"a blank text for a number, as AbiWord writes, leaves the number to the list table",
         QByteArray("{\\rtf1") + listTable +
             "{\\listtext\\pard  \t}\\pard\\ls1 one\\par"
             R"({\listtext\pard \tab}\pard\ls1 two\par)"
             R"(\pard\ls1 x{\listtext  }y})",
         u"1.\tone|2.\ttwo|3.\tx y"},
        {"paragraph numbering, interrupted by a paragraph without",
         R"({\rtf1\pard{\*\pn\pnlvlbody\pnucrm\pnstart4{\pntxta )}}a\par)"
         R"(\pard{\*\pn\pnlvlbody\pnucrm\pnstart4{\pntxta )}}b\par\pard c\par)"
         R"(\pard{\*\pn\pnlvlbody\pndec{\pntxtb (}{\pntxta )}}d\par)"
         R"(\pard{\*\pn\pnlvlblt{\pntxtb \u8226 ?}}e\par)"
         R"(\pard{\pntext 9.\tab}{\*\pn\pnlvlbody\pndec}f})",
         u"IV)\ta|V)\tb|c|(1)\td|\u2022\te|9.\tf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MainText(*Read(c.rtf)), QString::fromUtf16(c.text)) << c.what;
    }
}

TEST(RtfReaderNotes, FootnotesKeepTheirMarkAndGoToTheEndOfTheirSection) {
    struct Case {
        const char* what;
        const char* rtf;
        const char16_t* text;  // main text paragraphs joined by "|", "#" where a section starts
    };
    // \chftn is the note's number: in the body it makes the mark, and inside \footnote the number
    // that opens the note's text. Notes move to the end of their section, yet the count runs on
    // across sections, so the second section has "2 two". A note may have several paragraphs, as
    // in "2 One|Two". Bookmarks and pictures inside a note add no text. A note with its own "*"
    // gets no number.
    const Case cases[] = {
        {"notes as one word processor writes them",
         R"({\rtf1\pard note{\cs16\super \chftn {\footnote \pard\plain {\cs16\super \chftn } First)"
         R"( {\b note}.}} here\par\pard next{\super\chftn{\footnote\pard One\par\pard Two}}\par)"
         R"(\pard end})",
         u"note1 here|next2|end|1 First note.|2 One|Two"},
        {"notes as another writes them, as destinations, with groups that hold no text",
         R"({\rtf1 a{\super \chftn{\*\footnote \chftn\pard{\*\bkmkstart x}{\pict 0102}Text)"
         R"({\field{\*\fldinst PAGE}{\fldrslt 7}}}} b})",
         u"a1 b|1 Text7"},
        {"each section's notes end that section",
         R"({\rtf1 a{\super\chftn{\footnote one}}\sect b{\super\chftn{\footnote two}}})",
         u"a1|1 one|#b2|2 two"},
        {"a note with a mark of its own keeps its text",
         R"({\rtf1 a{\super *}{\footnote\pard{\super *} star}})", u"a*|* star"},
    };
    for (const Case& c : cases) {
        const auto document = Read(c.rtf);
        QStringList parts;
        for (int i = 0; i < document->MainCount(); ++i) {
            // Sections are separate flows, so a change of flow between neighbouring paragraphs
            // marks a new section.
            const bool starts =
                i > 0 && document->Paragraphs(i)->Flow() != document->Paragraphs(i - 1)->Flow();
            parts << (starts ? QStringLiteral("#") : QString()) + Chars(*document, i);
        }
        EXPECT_EQ(parts.join(u'|'), QString::fromUtf16(c.text)) << c.what;
    }
    // The mark is a superscript also where its group does not say so.
    const auto document = Read(R"({\rtf1 a\chftn{\footnote\pard{\super\chftn} note} b})");
    EXPECT_TRUE(StyleOf(*document, "1")->SuperScript());
    // The superscript belongs to the mark alone and must not carry on into the body text after it
    // or into the text of the note.
    EXPECT_FALSE(StyleOf(*document, " b")->SuperScript());
    EXPECT_FALSE(StyleOf(*document, "note")->SuperScript());
}

TEST(RtfReaderObjects, UnregisteredClassLeavesItsTextPlain) {
    const auto document =
        Read(R"({\rtf1 a{\mvobj{\*\mvclass TNoSuchObject}{\mvobjtxt inner}{\*\mvprops 0000}}b})");
    // The object's text is kept in place, and its class name and property bytes must not show up
    // as text.
    EXPECT_EQ(MainText(*document), "ainnerb");
    EXPECT_EQ(document->ObjectCount(), 0);
}

TEST(RtfReaderObjects, TextObjectSpansItsTextAndReadsItsProperties) {
    // The properties of a text object as the writer streams them: "Comment" = "note".
    TMvWriter writer;
    // A property list is a name, its value and an end mark, in this order; without the end mark
    // the reader could not tell where the list stops.
    writer.WriteStr("Comment");
    writer.WriteString(QStringLiteral("note"));
    writer.WriteListEnd();
    const QByteArray hex = writer.Data().toHex().toUpper();
    // The line break after six hex digits, that is after three whole bytes, checks that breaks
    // inside the hex data are skipped.
    const auto document =
        Read(QByteArray(R"({\rtf1 a{\mvobj{\*\mvclass TMvTextObject}{\mvobjtxt )") +
             "inner}{\\*\\mvprops " + hex.left(6) + "\r\n" + hex.mid(6) + "}}b}");
    EXPECT_EQ(MainText(*document), "ainnerb");
    ASSERT_EQ(document->ObjectCount(), 1);
    const TMvTextObject* object = document->Objects(0);
    EXPECT_EQ(object->Comment(), "note");
    // "inner" follows the single "a", so it runs from offset 1 up to 6, with the end not included:
    // character 6 is the "b" and belongs to no object.
    EXPECT_EQ(object->BeginPos().Offset(), 1);
    EXPECT_EQ(object->EndPos().Offset(), 6);
    EXPECT_EQ(Text(*document, 0)->ObjectOfChar(1), object);
    EXPECT_EQ(Text(*document, 0)->ObjectOfChar(6), nullptr);
}

TEST(RtfReaderObjects, DamagedObjectGroupsKeepTheText) {
    for (const char* rtf :
         {R"({\rtf1 a{\mvobj x}b})", R"({\rtf1 a{\mvobj{\*\mvclass TMvTextObject}{\mvobjtxt t}}b})",
          R"({\rtf1 a{\mvobj{\*\mvclass TMvTextObject}{\mvobjtxt t}{\*\mvprops ZZ12}}b})",
          R"({\rtf1 a{\mvobj{\*\mvclass TMvTextObject}{\mvobjtxt }{\*\mvprops 00}}b})",
          R"({\rtf1 a{\mvobj{\*\mvclass TMvTextObject}{\mvobjtxt t)"}) {
        const auto document = Read(rtf);
        // The inputs lack a class, lack properties, have properties that are not hex, have an
        // empty text, or break off early. What becomes of the object is left open; the text before
        // it has to survive.
        EXPECT_TRUE(MainText(*document).startsWith(u'a')) << rtf;
    }
}

TEST(RtfFilterDetection, SignatureAndRegistration) {
    // Detection gives a score, 100 for a match and 0 for none. The version digit counts: another
    // digit, or none at all, is refused.
    EXPECT_EQ(TMvRTFFilter::Detect("{\\rtf1\\ansi"), 100);
    EXPECT_EQ(TMvRTFFilter::Detect("{\\rtf2\\ansi"), 0);
    EXPECT_EQ(TMvRTFFilter::Detect("{\\rtf"), 0);
    // mvfilters::Detect picks among registered filters, so both are registered first; the RTF one
    // then has to be chosen over the native one.
    mvnative::Register();
    mvrtf::Register();
    const TMvFilterClass* found = mvfilters::Detect("{\\rtf1 x}");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->name, "TMvRTFFilter");
    // No registered filter claims version 0, so the result is null rather than some default.
    EXPECT_EQ(mvfilters::Detect("{\\rtf0 x}"), nullptr);
}

TEST(RtfFilterDetection, LoadingEmptiesTheDocumentFirst) {
    TMvTextStorage document;
    mvrtf::Load(document, R"({\rtf1 first\par second})");
    // Loading into a document that already holds text replaces it: neither of the first load's two
    // paragraphs remains.
    mvrtf::Load(document, R"({\rtf1 again})");
    EXPECT_EQ(MainText(document), "again");
}

}  // namespace
