// The RTF writer: what it writes for text, formatting, tables, sections and objects, and that
// the reader reads it back as the document that was written.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "RtfRoundTripSupport.h"
#include "editor/io/RtfWriter.h"

using namespace rtftest;

namespace {

TMvTextParagraph* First(TMvTextStorage& document) {
    return static_cast<TMvTextParagraph*>(document.Paragraphs(0));
}

// Inserts at offset 0, so a second call puts its text in front of what is there and moves every
// earlier offset. A \r\n in the text starts a new paragraph, which is how the tests below get
// several.
void Type(TMvTextStorage& document, const QString& text) {
    document.InsertText(TMvPosition(First(document), 0), text);
}

// The body after the header's closing stylesheet brace.
QByteArray Body(const QByteArray& rtf) {
    // The stylesheet group's own brace is the first one counted: the depth goes from 0 to 1 there,
    // to 2 inside a style's entry, and is 0 again only at the group's closing brace.
    const qsizetype sheet = rtf.indexOf("{\\stylesheet");
    int depth = 0;
    for (qsizetype i = sheet; i < rtf.size(); ++i) {
        // A brace straight after a backslash is a character of the text and not a group, so it
        // leaves the depth alone.
        if (rtf[i] == '{' && rtf[i - 1] != '\\') {
            ++depth;
        } else if (rtf[i] == '}' && rtf[i - 1] != '\\' && --depth == 0) {
            // What is left still ends with the brace that closes the whole document. Tests search
            // here and not in the full output, because the stylesheet can hold the same formatting
            // words and would satisfy the search.
            return rtf.mid(i + 1);
        }
    }
    return {};
}

// A line may be broken inside a sequence that a test looks for. The argument is a copy, so the
// caller keeps the wrapped bytes for Read.
QByteArray Unwrapped(QByteArray rtf) {
    return rtf.replace("\r\n", "");
}

TEST(RtfWriterText, EmptyDocumentIsOneParagraph) {
    TMvTextStorage document;
    const QByteArray rtf = Write(document);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi")) << rtf.constData();
    EXPECT_TRUE(rtf.endsWith("}"));
    // \par is also the start of \pard, so the left count includes each \pard; one more than those
    // means exactly one paragraph end.
    EXPECT_EQ(Unwrapped(rtf).count("\\par"), Unwrapped(rtf).count("\\pard") + 1);
    const auto back = Read(rtf);
    EXPECT_EQ(back->ParagraphCount(), 1);
    EXPECT_EQ(Chars(*back, 0), QString());
}

struct EscapeCase {
    const char16_t* text;
    const char* written;  // in the body, line breaks of the output removed
};

class RtfWriterEscapes : public testing::TestWithParam<EscapeCase> {};

// The body is searched and not compared whole, since the paragraph's own words stand before the
// text.
TEST_P(RtfWriterEscapes, WritesAndReadsBack) {
    TMvTextStorage document;
    const QString text = QString::fromUtf16(GetParam().text);
    Type(document, text);
    const QByteArray rtf = Write(document);
    EXPECT_TRUE(Unwrapped(Body(rtf)).contains(GetParam().written))
        << Unwrapped(Body(rtf)).constData();
    EXPECT_EQ(Chars(*Read(rtf), 0), text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfWriterEscapes,
    testing::Values(EscapeCase{u"a{b}", "a\\{b\\}"}, EscapeCase{u"c:\\d", "c:\\\\d"},
                    EscapeCase{u"\tx", "\\tab x"}, EscapeCase{u"\t1", "\\tab 1"},
                    EscapeCase{u"\t y", "\\tab  y"}, EscapeCase{u"\t,", "\\tab,"},
                    EscapeCase{u"«так»", "\\'ab\\'f2\\'e0\\'ea\\'bb"},
                    EscapeCase{u"«a» “b”", "\\'aba\\'bb \\'93b\\'94"}, EscapeCase{u"ж", "\\'e6"},
                    EscapeCase{u"a\u263Ab", "a\\u9786\\'3fb"},
                    EscapeCase{u"\U0001F600", "\\u-10179\\'3f\\u-8704\\'3f"},
                    EscapeCase{u"a\u00A0b\u2014c\u001Fd", "a\\~b\\emdash c\\-d"},
                    EscapeCase{u"x\fy", "x\\page y"}, EscapeCase{u"x\vy", "x\\line y"}),
    [](const testing::TestParamInfo<EscapeCase>& info) {
        // gtest takes only letters, digits and underscores in a name, and the texts have others,
        // so the name is the case's index: Case0, Case1 and so on.
        return "Case" + std::to_string(info.index);
    });

// The smiley goes without even the question mark that otherwise stands in for it, while ж has a
// place in the code page and stays.
TEST(RtfWriterText, SaveModeTwoLeavesOutCharactersOutsideTheCodePage) {
    TMvTextStorage document;
    Type(document, QStringLiteral("a\u263Aж"));
    const QByteArray rtf = Write(document, 2);
    EXPECT_FALSE(rtf.contains("\\u9786"));
    EXPECT_EQ(Chars(*Read(rtf), 0), QStringLiteral("aж"));
}

TEST(RtfWriterText, LinesStayWithinEightyBytesUnlessOneTokenIsLonger) {
    TMvTextStorage document;
    QString text;
    for (int i = 0; i < 60; ++i) {
        text += QStringLiteral("слово word ");
    }
    Type(document, text + QStringLiteral("\r\n") + text);
    const QByteArray rtf = Write(document);
    // Splitting at LF leaves the CR on each line, so the limit of 85 below is 84 bytes and that
    // CR.
    const QList<QByteArray> lines = rtf.split('\n');
    // One repeat takes about 26 bytes (5 letters of 4 bytes, then 6 plain ones), so the 120
    // repeats need some 39 lines of 80. Far fewer would mean text that was not wrapped.
    EXPECT_GT(lines.size(), 20);
    for (const QByteArray& line : lines) {
        // The longest token is 21 escaped Cyrillic letters (84 bytes).
        EXPECT_LE(line.size(), 85) << line.constData();
    }
    // The split sees only LF, so a CR on its own would pass unnoticed there.
    for (qsizetype at = rtf.indexOf('\r'); at >= 0; at = rtf.indexOf('\r', at + 1)) {
        EXPECT_EQ(rtf.at(at + 1), '\n');
    }
    EXPECT_EQ(MainText(*Read(rtf)), text + u'|' + text);
}

TEST(RtfWriterHeader, FontsColoursAndStyleSheet) {
    TMvTextStorage document;
    Type(document, QStringLiteral("Звичайний Arial червоний"));
    TMvCharStyle arial;
    arial.SetFontName(QStringLiteral("Arial"));
    arial.SetInt(spFontColor, 0x0000FF);
    document.SetCharStyle(*First(document), 10, 15, arial);
    // These bytes are taken before the symbol is added. The checks on rtf, also those further
    // down, are about the document with two fonts; withSymbol and back come from later writes.
    const QByteArray rtf = Unwrapped(Write(document));
    // Every font has its number (also 0, which LibreOffice needs) and its family.
    static const QRegularExpression fonts(QStringLiteral(
        R"(\{\\fonttbl\{\\f0\\f(roman|swiss)\\fcharset204 [A-Za-z ]+;\}\{\\f1\\f(roman|swiss)\\fcharset204 [A-Za-z ]+;\}\})"));
    // The pattern closes the table straight after font 1, so a third font or a gap in the numbers
    // fails.
    EXPECT_TRUE(fonts.match(QString::fromLatin1(rtf)).hasMatch()) << rtf.constData();
    EXPECT_TRUE(rtf.contains("\\fswiss\\fcharset204 Arial;}"));
    // A symbol font keeps its own character set; its glyphs (as reading one gives them)
    // come back in it.
    Type(document, QStringLiteral("\uF061 "));
    TMvCharStyle symbol;
    symbol.SetFontName(QStringLiteral("Symbol"));
    document.SetCharStyle(*First(document), 0, 1, symbol);
    const QByteArray withSymbol = Write(document);
    EXPECT_TRUE(Unwrapped(withSymbol).contains("\\ftech\\fcharset2 Symbol;}"))
        << Unwrapped(withSymbol).constData();
    const auto symbolBack = Read(withSymbol);
    ASSERT_NE(StyleOf(*symbolBack, u"\uF061"), nullptr);
    EXPECT_EQ(StyleOf(*symbolBack, u"\uF061")->FontName(), "Symbol");
    EXPECT_EQ(FirstDifference(Write(*symbolBack), withSymbol), "the same");
    // The standard colours come first (red in the low byte), the automatic one as an empty
    // entry; the run's colour is one of them.
    EXPECT_TRUE(
        rtf.contains("{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;"
                     "\\red0\\green255\\blue255;"));
    // The empty automatic entry has no \red, so 16 counts the standard colours alone; the red of
    // the run did not add a seventeenth.
    EXPECT_EQ(rtf.count("\\red"), 16);
    // The built-in style names are written by their internal names.
    static const QRegularExpression normal(
        QStringLiteral(R"(\{\\s(\d+)\\snext\1\\sautoupd Normal;\})"));
    EXPECT_TRUE(normal.match(QString::fromLatin1(rtf)).hasMatch()) << rtf.constData();
    EXPECT_TRUE(rtf.contains("\\additive\\sautoupd Default Paragraph Font;}"));
    const auto back = Read(Write(document));
    // The file says Normal, and the reader turns that back into the name the model uses.
    EXPECT_NE(back->Styles().FindByName(QStringLiteral("Обычный")), nullptr);
    const TMvCharStyle* red = StyleOf(*back, u"Arial");
    EXPECT_EQ(red->FontName(), "Arial");
    EXPECT_EQ(red->FontColor(), 0x0000FF);
}

TEST(RtfWriterFormatting, BoldRunIsAGroupInsideItsParagraph) {
    TMvTextStorage document;
    Type(document, QStringLiteral("normal bold normal"));
    TMvCharStyle bold;
    bold.SetBold(true);
    document.SetCharStyle(*First(document), 7, 11, bold);
    const QByteArray body = Unwrapped(Body(Write(document)));
    // The pattern leaves the order of \b and \fs24 open. The optional brace before the group
    // allows for a first run that is a group too. The brace right after the text ends the bold
    // before the next run.
    static const QRegularExpression group(QStringLiteral(
        R"(normal (\})?\{(\\[a-z0-9]+)*(\\b(\\[a-z0-9]+)*\\fs24|\\fs24(\\[a-z0-9]+)*\\b)(\\[a-z0-9]+)* bold\})"));
    EXPECT_TRUE(group.match(QString::fromLatin1(body)).hasMatch()) << body.constData();
    const auto back = Read(Write(document));
    EXPECT_TRUE(StyleOf(*back, u"bold")->Bold());
    EXPECT_FALSE(StyleOf(*back, u"normal")->Bold());
}

// Readers that take no font from the stylesheet give text the default font (\deff) after
// \plain: every paragraph and every run names its font.
TEST(RtfWriterFormatting, DefaultFontAndEveryRunsFontAreWritten) {
    TMvTextStorage document;
    Type(document, QStringLiteral("Звичайний Arial знову"));
    TMvCharStyle arial;
    arial.SetFontName(QStringLiteral("Arial"));
    arial.SetBold(true);
    document.SetCharStyle(*First(document), 10, 15, arial);
    const QString rtf = QString::fromLatin1(Unwrapped(Write(document)));
    // Gives the number captured by the first match. It uses EXPECT because an ASSERT cannot stand
    // in a lambda that returns a value. After a failed match the result is empty and the test goes
    // on, already marked as failed.
    auto number = [&](const QString& pattern) {
        const QRegularExpressionMatch match = QRegularExpression(pattern).match(rtf);
        EXPECT_TRUE(match.hasMatch()) << pattern.toStdString() << "\n" << rtf.toStdString();
        return match.captured(1);
    };
    const QString times =
        number(QStringLiteral(R"(\{\\f(\d+)\\froman\\fcharset204 Times New Roman;)"));
    const QString arialFont = number(QStringLiteral(R"(\{\\f(\d+)\\fswiss\\fcharset204 Arial;)"));
    EXPECT_EQ(number(QStringLiteral(R"(\\deff(\d+))")), times);
    // \plain takes the font back to the default, so \f must come after it. This finds the first
    // paragraph that has exactly this order of words.
    EXPECT_EQ(number(QStringLiteral(R"(\\pard\\plain\\s\d+\\f(\d+)\\fs24 )")), times);
    EXPECT_EQ(number(QStringLiteral(R"(\{\\f(\d+)\\fs24\\b Arial\})")), arialFont);
    const auto back = Read(rtf.toLatin1());
    EXPECT_EQ(StyleOf(*back, u"Arial")->FontName(), "Arial");
    // The text after the Arial run has the paragraph's font again: the run's \f ended with its
    // group.
    EXPECT_EQ(StyleOf(*back, u"знову")->FontName(), "Times New Roman");
}

// A heading stays bold and centred, and a bold character style stays bold, in readers that
// take no formatting from the stylesheet.
TEST(RtfWriterFormatting, StylesFormattingIsWrittenOnParagraphsAndRuns) {
    TMvTextStorage document;
    Type(document, QStringLiteral("Заголовок\r\nзвичайний сильний текст"));
    auto heading = std::make_unique<TMvParagraphStyle>();
    heading->SetStyleName(QStringLiteral("Заголовок 1"));
    heading->SetBold(true);
    heading->SetAlignment(paCenter);
    TMvParagraphStyle* named = document.Styles().AddAs(std::move(heading));
    named->SetBasedOn(document.DefaultParagraphStyle());
    document.BeginChange();
    First(document)->AssignStyle(named);
    document.EndChange(TMvTextChange::cfFormat, First(document), 0, First(document),
                       First(document)->Length());
    auto strong = std::make_unique<TMvCharStyle>();
    strong->SetStyleName(QStringLiteral("Сильний"));
    strong->SetBold(true);
    const TMvCharStyle* strongStyle = document.Styles().AddAs(std::move(strong));
    document.SetCharStyle(*static_cast<TMvTextParagraph*>(document.Paragraphs(1)), 10, 17,
                          *strongStyle);
    const QString body = QString::fromLatin1(Unwrapped(Body(Write(document))));
    // After \b the pattern takes only another word or the space that ends the words, so \b0 or a
    // border word does not pass for bold. The heading is all escapes without a space, so \S+ spans
    // it.
    static const QRegularExpression centredBold(
        QStringLiteral(R"(\\pard\\plain\\s\d+\\qc(\\[a-z]+\d*)*\\b(\\[a-z]+\d*)* \S+\\par)"));
    EXPECT_TRUE(centredBold.match(body).hasMatch()) << body.toStdString();
    static const QRegularExpression boldRun(
        QStringLiteral(R"(\{(\\[a-z]+\d*)*\\b(\\[a-z]+\d*)* \S+\})"));
    const QRegularExpressionMatch run = boldRun.match(body, body.indexOf(QStringLiteral("\\par")));
    EXPECT_TRUE(run.hasMatch()) << body.toStdString();
    const auto back = Read(Write(document));
    EXPECT_EQ(CarriedDump(*back), CarriedDump(document));
}

// A run that switches off what its paragraph's style has, and a paragraph that takes back
// what its named style has, are written with the word and "0" or the default value.
TEST(RtfWriterFormatting, ValuesThatUndoTheStylesOnesAreWritten) {
    TMvTextStorage document;
    Type(document, QStringLiteral("Heading plain\r\nnot indented"));
    auto heading = std::make_unique<TMvParagraphStyle>();
    heading->SetStyleName(QStringLiteral("Заголовок 1"));
    heading->SetBold(true);
    heading->SetInt(spFontColor, 0x0000FF);
    heading->SetLeftIndent(720);
    TMvParagraphStyle* named = document.Styles().AddAs(std::move(heading));
    named->SetBasedOn(document.DefaultParagraphStyle());
    for (int i = 0; i < 2; ++i) {
        static_cast<TMvTextParagraph*>(document.Paragraphs(i))->AssignStyle(named);
    }
    TMvParagraphStyle flush;
    flush.SetLeftIndent(0);
    document.BeginChange();
    auto* second = static_cast<TMvTextParagraph*>(document.Paragraphs(1));
    // The style is built apart and given to Add by reference. The temporary is gone at the end of
    // the statement, so what is assigned below is the pointer that Add returns.
    TMvParagraphStyle* unindented =
        static_cast<TMvParagraphStyle*>(document.Styles().Add(*std::invoke([&] {
            auto s = std::make_unique<TMvParagraphStyle>();
            s->LinkBasedOn(named);
            s->SetLeftIndent(0);
            s->ApplyBasedOn();
            return s;
        })));
    second->AssignStyle(unindented);
    document.EndChange(TMvTextChange::cfFormat, second, 0, second, second->Length());
    TMvCharStyle plain;
    plain.SetBold(false);
    plain.SetInt(spFontColor, clAutomatic);
    document.SetCharStyle(*First(document), 8, 13, plain);
    const QByteArray body = Unwrapped(Body(Write(document)));
    EXPECT_TRUE(body.contains("\\b0")) << body.constData();
    // Colour 0 is the empty first entry of the colour table, the automatic colour.
    EXPECT_TRUE(body.contains("\\cf0"));
    EXPECT_TRUE(body.contains("\\li0"));
    const auto back = Read(Write(document));
    EXPECT_EQ(CarriedDump(*back), CarriedDump(document));
}

TEST(RtfWriterFormatting, ParagraphWordsReadBack) {
    TMvTextStorage document;
    Type(document, QStringLiteral("один\r\nдва\r\nтри"));
    // set puts one group of values on an empty style; word is how they must stand in the body, in
    // this order and with nothing between them.
    struct Setting {
        std::function<void(TMvParagraphStyle&)> set;
        const char* word;
    };
    const Setting settings[] = {
        {[](TMvParagraphStyle& s) {
             s.SetAlignment(paJustify);
             s.SetInt(spFirstIndent, 567);
             s.SetLeftIndent(1134);
             s.SetInt(spRightIndent, 300);
             s.SetInt(spSpaceBefore, 120);
             s.SetInt(spSpaceAfter, 240);
         },
         "\\qj\\fi567\\li1134\\ri300\\sb120\\sa240"},
        {[](TMvParagraphStyle& s) {
             s.SetInt(spLineSpacingMethod, sbMultiple);
             // RTF counts multiple spacing in 240ths of a line: 1.5 * 240 = 360, with \slmult1 to
             // say that it is a multiple.
             s.SetFloat(spLineSpacing, 1.5F);
             s.SetFlag(spKeepTogether, true);
             s.SetFlag(spPageBreakBefore, true);
             s.SetAlignment(paCenter);
         },
         "\\qc\\sl360\\slmult1\\keep\\pagebb"},
        {[](TMvParagraphStyle& s) {
             s.SetInt(spLineSpacingMethod, sbExactly);
             // An exact height is written as a negative \sl, since RTF takes a positive one as the
             // least height.
             s.SetFloat(spLineSpacing, 300.0F);
             // Kind 1 is written as \tqc and kind 2 as \tqr, each before its \tx; a space as
             // leader writes no leader word.
             s.SetTab(4153, 1, u' ');
             s.SetTab(9000, 2, u'.');
         },
         "\\sl-300\\tqc\\tx4153\\tqr\\tldot\\tx9000"},
    };
    // One setting for each paragraph: the text, the array and this 3 have to change together.
    for (int i = 0; i < 3; ++i) {
        TMvParagraphStyle style;
        settings[i].set(style);
        TMvSelection selection;
        selection.Set(document.Paragraphs(i), 0, document.Paragraphs(i), 0);
        auto* p = static_cast<TMvTextParagraph*>(document.Paragraphs(i));
        std::unique_ptr<TMvParagraphStyle> merged = std::make_unique<TMvParagraphStyle>();
        // The setting is laid over a style linked to the default paragraph style. merged is
        // deleted at the end of each pass, so the paragraph gets the style that Add returned.
        merged->LinkBasedOn(document.DefaultParagraphStyle());
        style.MergeInto(*merged);
        merged->ApplyBasedOn();
        auto* added = static_cast<TMvParagraphStyle*>(document.Styles().Add(*merged));
        document.BeginChange();
        p->AssignStyle(added);
        document.EndChange(TMvTextChange::cfFormat, p, 0, p, p->Length());
    }
    const QByteArray body = Unwrapped(Body(Write(document)));
    for (const Setting& setting : settings) {
        EXPECT_TRUE(body.contains(setting.word)) << setting.word << "\n" << body.constData();
    }
    EXPECT_EQ(CarriedDump(*Read(Write(document))), CarriedDump(document));
}

TEST(RtfWriterStructure, SectionsKeepTheirPageSetup) {
    TMvTextStorage document;
    Type(document, QStringLiteral("Перший\r\nДругий\r\nТретій"));
    TMvSection* first = document.Sections(0);
    first->SetLeftMargin(1701);
    first->SetTopMargin(1134);
    TMvSection* second = document.SplitSection(*document.Paragraphs(1));
    second->SetPaperWidth(16838);
    second->SetPaperHeight(11906);
    second->SetLandscape(true);
    second->SetLeftMargin(1134);
    TMvSection* third = document.SplitSection(*document.Paragraphs(2));
    third->SetPaperSize(psA5);
    third->SetLandscape(false);
    third->SetMarginMirror(true);
    const QByteArray rtf = Write(document);
    // \sect stands between sections, so three sections have two of them.
    EXPECT_EQ(Unwrapped(rtf).count("\\sect\\sectd"), 2);
    const auto back = Read(rtf);
    ASSERT_EQ(back->SectionCount(), 3);
    EXPECT_EQ(CarriedDump(*back), CarriedDump(document));
}

TEST(RtfWriterStructure, TableWithMergedCellsBordersAndWidths) {
    TMvTextStorage document;
    Type(document, QStringLiteral("Перед\r\nПісля"));
    // One row of three columns whose first two are one cell.
    auto* table = static_cast<TMvTableParagraph*>(document.InsertParagraph(1, true));
    table->SetGrid(3, 1, 1000, 0);
    table->SetColumnWidth(0, 1701);
    table->SetColumnWidth(1, 2835);
    table->SetColumnWidth(2, 4535);
    table->SetRowHeight(0, 400);
    table->SetLeftIndent(100);
    table->SetAlignment(raCenter);
    // The second column number is not included: 0 to 2 takes columns 0 and 1, and 2 to 3 the last
    // one.
    TMvTableCell* merged = document.AddTableCell(*table, 0, 2);
    ASSERT_NE(merged, nullptr);
    ASSERT_NE(document.AddTableCell(*table, 2, 3), nullptr);
    document.InsertText(TMvPosition(merged->First(), 0), QStringLiteral("Об'єднана\r\nдругий"));
    // CellAt takes the row and the grid's column, so this cell is at column 2, though it is the
    // second cell of the row and Cells(1) after reading.
    TMvTableCell* last = table->CellAt(0, 2);
    document.InsertText(TMvPosition(last->First(), 0), QStringLiteral("Третя"));
    merged->Border(TMvTableCell::Bottom) = {lsDouble, 30, 0x0000FF, 20};
    last->Border(TMvTableCell::Left).lineStyle = lsNone;
    last->Border(TMvTableCell::Top) = {lsDot, 15, clAutomatic, 0};
    const QByteArray rtf = Write(document);
    const QByteArray unwrapped = Unwrapped(rtf);
    EXPECT_TRUE(unwrapped.contains("\\trowd\\trgaph0\\trqc\\trleft100\\trrh400"))
        << rtf.constData();
    // \cellx is the cell's right edge, a running sum of the widths: 1701 + 2835 = 4536, and 4536 +
    // 4535 = 9071. The indent of 100 is not in the sums; \trleft carries it.
    EXPECT_TRUE(unwrapped.contains("\\cellx4536"));
    EXPECT_TRUE(unwrapped.contains("\\cellx9071"));
    // A side without a line has no border words: readers give such a side none.
    EXPECT_FALSE(unwrapped.contains("\\brdrnone"));
    const auto back = Read(rtf);
    ASSERT_EQ(back->TableCount(), 1);
    const TMvTableParagraph* read = back->Tables(0);
    // The reader makes a column of each cell: the merged cell is one column as wide as two.
    ASSERT_EQ(read->ColumnCount(), 2);
    EXPECT_EQ(read->Column(0).defined, 4536);
    EXPECT_EQ(read->Column(1).defined, 4535);
    EXPECT_EQ(read->LeftIndent(), 100);
    EXPECT_EQ(read->Alignment(), raCenter);
    EXPECT_EQ(read->Row(0).defined, 400);
    const TMvCellBorderValues& bottom = read->Cells(0)->Border(TMvTableCell::Bottom);
    EXPECT_EQ(bottom.lineStyle, lsDouble);
    EXPECT_EQ(bottom.width, 30);
    EXPECT_EQ(bottom.color, 0x0000FF);
    EXPECT_EQ(bottom.space, 20);
    EXPECT_EQ(read->Cells(1)->Border(TMvTableCell::Left).lineStyle, lsNone);
    EXPECT_EQ(read->Cells(1)->Border(TMvTableCell::Top).lineStyle, lsDot);
    EXPECT_EQ(Chars(*back, read->Cells(0)->First()->Index()), u"Об'єднана");
    EXPECT_EQ(Chars(*back, read->Cells(0)->Last()->Index()), u"другий");
    EXPECT_EQ(Chars(*back, read->Cells(1)->First()->Index()), u"Третя");
    // The cells' text does not show here, and no stray empty paragraph was left before or after
    // the table.
    EXPECT_EQ(MainText(*back), u"Перед|<table>|Після");
}

// Rows of a table come back as one table paragraph each (the reader's way with rows); written
// again they are the same rows.
TEST(RtfWriterStructure, TableOfSeveralRows) {
    TMvTextStorage document;
    Type(document, QStringLiteral("x"));
    TMvTableParagraph* table =
        document.InsertTable(TMvPosition(document.Paragraphs(0), 1), 2, 2000, 3);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 2; ++column) {
            document.InsertText(TMvPosition(table->CellAt(row, column)->First(), 0),
                                QStringLiteral("р%1к%2").arg(row).arg(column));
        }
    }
    const QByteArray rtf = Write(document);
    EXPECT_EQ(Unwrapped(rtf).count("\\row"), 3);
    const auto back = Read(rtf);
    ASSERT_EQ(back->TableCount(), 3);
    for (int row = 0; row < 3; ++row) {
        const TMvTableParagraph* read = back->Tables(row);
        // Cells(1) is the second column of the one-row table, and the row's number in the text
        // shows that the rows kept their order.
        EXPECT_EQ(Chars(*back, read->Cells(1)->First()->Index()), QStringLiteral("р%1к1").arg(row));
    }
    EXPECT_EQ(FirstDifference(Write(*back), rtf), "the same");
}

}  // namespace
