/*
 * Checks how a paragraph is cut into lines and how wide, high and indented those lines become. The
 * tests set styles on a TestDocument, fill in text and compare the line records and stored
 * character widths with numbers worked out by hand. This is possible because the fixed device
 * gives characters round sizes: at 10 points, 100 twips wide and 230 high, with the base line at
 * 180. Later tests put a text object into the paragraph that takes over measuring, styling and
 * break decisions.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "editor/layout/Layout.h"
#include "editor/layout/LayoutSupport.h"

using layouttest::TestDocument;

namespace {

// On the fixed device in 10 points a character is 100 twips wide; the area is 1000 wide.
struct BreakCase {
    const char* name;
    QString text;
    TMvParagraphAlign align;
    QString ranges;   // the lines' character ranges
    QString offsets;  // the lines' x offsets
    QString widths;   // the first line's stored widths
};

class LineBreaking : public testing::TestWithParam<BreakCase> {};

QString Offsets(const TestDocument& t) {
    QStringList out;
    for (int i = 0; i < t.Paragraph(0).LineCount(); ++i) {
        out << QString::number(t.Line(0, i).XOffset);
    }
    return out.join(u' ');
}

// First and Last are both inclusive, so the paragraph mark or line-break character at the end of
// the line has a width in the list too: "abc" gives four numbers.
QString FirstLineWidths(const TestDocument& t) {
    QStringList out;
    const auto& line = t.Line(0, 0);
    for (int k = line.First; k <= line.Last; ++k) {
        out << QString::number(t.Paragraph(0).WidthAt(k));
    }
    return out.join(u' ');
}

TEST_P(LineBreaking, BreaksAlignsAndStoresWidths) {
    const BreakCase& c = GetParam();
    TestDocument t;
    // Set on the default style before the text goes in, so the paragraph under test is laid out
    // with this alignment.
    t.document.DefaultParagraphStyle()->SetAlignment(c.align);
    t.Fill(c.text);
    // A layout from scratch keeps the case independent of the update that Fill set off.
    t.layout->Rebuild();
    EXPECT_EQ(t.Ranges(0), c.ranges) << c.name;
    EXPECT_EQ(Offsets(t), c.offsets) << c.name;
    EXPECT_EQ(FirstLineWidths(t), c.widths) << c.name;
}

// In the justified case "aa bb cc " is the first line, since "dd" would need 1100 twips. Without
// its trailing space it is 800 wide, and the 200 left over are shared by the two inner spaces,
// which grow from 100 to 200. Centring gives (1000 - 300) / 2 = 350 and right alignment 1000 - 300
// = 700: the mark is stored with a width but takes no part in the alignment.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineBreaking,
    testing::Values(
        BreakCase{"wraps after the last space that fits", QStringLiteral("aaaa bbbb cccc"), paLeft,
                  "0-9 10-14", "0 0", "100 100 100 100 100 100 100 100 100 100"},
        BreakCase{"a word longer than the line is cut between characters",
                  QStringLiteral("abcdefghijklmn"), paLeft, "0-9 10-14", "0 0",
                  "100 100 100 100 100 100 100 100 100 100"},
        BreakCase{"a single wide character still makes a line", QStringLiteral("x"), paLeft, "0-1",
                  "0", "100 100"},
        BreakCase{"justified: the spaces of a wrapped line take the room, trailing one not",
                  QStringLiteral("aa bb cc dd eeee"), paJustify, "0-8 9-16", "0 0",
                  "100 100 200 100 100 200 100 100 100"},
        BreakCase{"justified: the paragraph's last line stays left", QStringLiteral("aa bb"),
                  paJustify, "0-5", "0", "100 100 100 100 100 100"},
        BreakCase{"centred", QStringLiteral("abc"), paCenter, "0-3", "350", "100 100 100 100"},
        BreakCase{"right-aligned, the mark hanging", QStringLiteral("abc"), paRight, "0-3", "700",
                  "100 100 100 100"},
        BreakCase{"a line break ends a line", QStringLiteral("ab\vcd"), paLeft, "0-2 3-5", "0 0",
                  "100 100 100"},
        BreakCase{"after a hyphen a line may break", QStringLiteral("abcd-efghijk"), paLeft,
                  "0-4 5-12", "0 0", "100 100 100 100 100"}));

TEST(LineBreaking, LineEndKinds) {
    TestDocument t;
    t.Fill(QStringLiteral("ab\vcd\fef|gh"));
    t.layout->Rebuild();
    ASSERT_EQ(t.Paragraph(0).LineCount(), 3);
    EXPECT_EQ(t.Line(0, 0).EndKind, leLineBreak);
    EXPECT_EQ(t.Line(0, 1).EndKind, lePageBreak);
    EXPECT_EQ(t.Line(0, 2).EndKind, leParagraphEnd);
    // The last paragraph ends with a kind of its own, so code that looks for paragraph ends has to
    // handle both values.
    EXPECT_EQ(t.Line(1, 0).EndKind, leFlowEnd);
}

struct TabCase {
    // What is set against the stop: 0 the start of the text, 1 its middle, 2 its end, 3 its
    // decimal separator.
    int kind;
    QString text;
    int tabWidth;
};

class TabStops : public testing::TestWithParam<TabCase> {};

// Stop at 5000, the line starting at x 200 (left indent).
TEST_P(TabStops, SettleAgainstTheTextAfterThem) {
    const TabCase& c = GetParam();
    // Wide enough for the stop at 5000 and the text behind it to share one line.
    TestDocument t(10000);
    TMvParagraphStyle* style = t.document.DefaultParagraphStyle();
    style->SetLeftIndent(200);
    style->SetTab(5000, c.kind, u' ');
    t.Fill(c.text);
    t.layout->Rebuild();
    // The tab is the character at offset 0, and its stored width is what the stop decides.
    EXPECT_EQ(t.Paragraph(0).WidthAt(0), c.tabWidth);
}

// The room before the stop is 5000 - 200 = 4800. Sixty characters need 6000, more than that, so
// the last tab shrinks to 0. The decimal case takes its separator from the current locale, since a
// fixed one would fail under other settings.
INSTANTIATE_TEST_SUITE_P(
    Cases, TabStops,
    testing::Values(TabCase{0, QStringLiteral("\tabcdefghij"), 4800},
                    // right: 5000 - 200 - 1000 of text after it
                    TabCase{2, QStringLiteral("\tabcdefghij"), 3800},
                    // centre: 5000 - 200 - 1000 / 2
                    TabCase{1, QStringLiteral("\tabcdefghij"), 4300},
                    // decimal: up to the separator, two characters on
                    TabCase{3, QStringLiteral("\t12") + QLocale().decimalPoint() + u'5', 4600},
                    // text wider than the room gives no negative width
                    TabCase{2, QString(QStringLiteral("\t")) + QString(60, u'x'), 0}));

TEST(LineBreaking, HiddenTextTakesNoWidthUnlessShown) {
    TestDocument t;
    t.Fill(QStringLiteral("abcdef"));
    TMvCharStyle hidden;
    hidden.SetFlag(spHidden, true);
    // The end offset is not included: characters 2 and 3 are hidden, which leaves four of the six
    // and a width of 400.
    t.document.SetCharStyle(t.Paragraph(0), 2, 4, hidden);
    t.document.SetDisplayFlags(0);
    EXPECT_EQ(t.Paragraph(0).WidthAt(2), 0);
    EXPECT_EQ(t.Paragraph(0).WidthAt(3), 0);
    EXPECT_EQ(t.Line(0, 0).TextWidth, 400);
    // No Rebuild follows, so changing the flags has to bring the widths up to date by itself.
    t.document.SetDisplayFlags(2);  // show hidden text
    EXPECT_EQ(t.Paragraph(0).WidthAt(2), 100);
    // Six characters at 100 each: the paragraph mark is not part of TextWidth.
    EXPECT_EQ(t.Line(0, 0).TextWidth, 600);
}

struct SpacingCase {
    TMvLineSpacingMethod method;
    // Twips for sbAtLeast and sbExactly, a factor of the natural height for sbMultiple.
    float spacing;
    int points;
    int height;
};

class LineSpacing : public testing::TestWithParam<SpacingCase> {};

// The natural height on the fixed device is 23 twips a point.
TEST_P(LineSpacing, GivesTheLineItsHeight) {
    const SpacingCase& c = GetParam();
    TestDocument t;
    TMvParagraphStyle* style = t.document.DefaultParagraphStyle();
    style->SetHeight(c.points);
    // The TestDocument constructor set both default styles to 10 points, so both have to change
    // for the line to get the new size.
    t.document.DefaultCharStyle()->SetHeight(c.points);
    style->SetInt(spLineSpacingMethod, c.method);
    style->SetFloat(spLineSpacing, c.spacing);
    t.Fill(QStringLiteral("a"));
    t.layout->Rebuild();
    EXPECT_EQ(t.Line(0, 0).Height, c.height);
}

// 12 points are naturally 276 high and 20 points 460. "At least 300" lifts the first and leaves
// the second alone, "exactly 250" cuts 460 down to 250, and 1.5 times 276 is 414.
INSTANTIATE_TEST_SUITE_P(Cases, LineSpacing,
                         testing::Values(SpacingCase{sbNone, 0, 12, 276},
                                         SpacingCase{sbAtLeast, 300, 12, 300},
                                         SpacingCase{sbAtLeast, 300, 20, 460},
                                         SpacingCase{sbExactly, 250, 20, 250},
                                         SpacingCase{sbMultiple, 1.5f, 12, 414}));

TEST(LineBreaking, SpaceBeforeOnTheFirstLineAndAfterOnTheLast) {
    TestDocument t;
    TMvParagraphStyle* style = t.document.DefaultParagraphStyle();
    style->SetInt(spSpaceBefore, 120);
    style->SetInt(spSpaceAfter, 60);
    t.Fill(QStringLiteral("aaaa bbbb cccc"));
    t.layout->Rebuild();
    EXPECT_EQ(t.Line(0, 0).Height, 230 + 120);
    EXPECT_EQ(t.Line(0, 0).BaseLine, 180 + 120);  // the space is above the text
    // The second line gets the space after but not the 120 before; likewise the first line above
    // has no 60 in its height.
    EXPECT_EQ(t.Line(0, 1).Height, 230 + 60);
}

TEST(LineBreaking, IndentsNarrowTheLine) {
    TestDocument t;
    TMvParagraphStyle* style = t.document.DefaultParagraphStyle();
    style->SetLeftIndent(100);
    // Counted from the left indent, not from the margin: the first line starts at 100 + 200 = 300.
    style->SetInt(spFirstIndent, 200);
    style->SetInt(spRightIndent, 100);
    t.Fill(QStringLiteral("abcdefghijklmnop"));
    t.layout->Rebuild();
    // first line from 300 to 900: six characters; then from 100: eight
    EXPECT_EQ(t.Ranges(0), "0-5 6-13 14-16");
    EXPECT_EQ(t.Line(0, 0).XOffset, 300);
    EXPECT_EQ(t.Line(0, 1).XOffset, 100);
}

}  // namespace

namespace {

// An object that measures and styles its own characters, as input fields do for their button.
class MeasuringObject : public TMvTextObject {
public:
    // The flags announce which calls the object wants: one stands for MeasureCharAt, the other for
    // AdjustStyle.
    int GetHitFlags(const TMvPosition&) const override { return hfMeasuresChar | hfStylesText; }
    // Offsets other than 3 keep the measure passed in. Taking the larger height and ascent lets
    // the object raise a line but never flatten higher text.
    void MeasureCharAt(IMvFontDevice&, const TMvPosition& position, TMvCharMeasure& m) override {
        if (position.Offset() == 3) {
            m.width = 350;
            m.height = std::max(m.height, 500);
            m.ascent = std::max(m.ascent, 400);
        }
    }
    void AdjustStyle(const TMvPosition&, TMvCharStyle& style) const override {
        style.SetBold(true);  // a tenth wider on the fixed device
    }
    bool AllowLineBreak(const TMvPosition&) const override { return false; }
};

TEST(LineBreaking, ObjectsMeasureAndStyleTheirOwnCharacters) {
    TestDocument t(10000);
    t.Fill(QStringLiteral("ab cd ef"));
    // The document takes ownership of the object; the two positions enclose "cd".
    t.document.InsertObjectAround(std::make_unique<MeasuringObject>(),
                                  TMvPosition(&t.Paragraph(0), 3), TMvPosition(&t.Paragraph(0), 5));
    t.layout->Rebuild();
    const TMvTextParagraph& p = t.Paragraph(0);
    QStringList widths;
    for (int i = 0; i < p.Length(); ++i) {
        widths << QString::number(p.WidthAt(i));
    }
    // The object's text starts at its first base point; the object measured the character at
    // offset 3 itself and made its other characters bold.
    EXPECT_TRUE(widths.join(u' ').contains(QStringLiteral("350")))
        << widths.join(u' ').toStdString();
    EXPECT_TRUE(widths.join(u' ').contains(QStringLiteral("110")))
        << widths.join(u' ').toStdString();
    // A single character of 500 with an ascent of 400 outgrows the text's 230 and 180 and sets
    // both values for the whole line.
    EXPECT_EQ(t.Line(0, 0).NaturalHeight, 500);
    EXPECT_EQ(t.Line(0, 0).BaseLine, 400);
}

TEST(LineBreaking, AnObjectThatRefusesABreakKeepsItsTextOnTheLine) {
    TestDocument t;
    t.Fill(QStringLiteral("aaaa bbbbbbbbbb"));
    t.document.InsertObjectAround(std::make_unique<MeasuringObject>(),
                                  TMvPosition(&t.Paragraph(0), 5),
                                  TMvPosition(&t.Paragraph(0), 15));
    t.layout->Rebuild();
    // Without the object the b's would wrap after the space; the object allows no break.
    EXPECT_EQ(t.Paragraph(0).LineCount(), 1);
}

}  // namespace
