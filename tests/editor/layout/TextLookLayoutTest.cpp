// Widths of capitals, small capitals and hidden text as laid out, and the room paragraph
// borders take.

#include <gtest/gtest.h>

#include "editor/layout/Layout.h"
#include "editor/layout/LayoutSupport.h"
#include "editor/layout/QtFontDevice.h"
#include "editor/layout/SpecialChars.h"
#include "editor/model/operations/Formatting.h"

using layouttest::TestDocument;

namespace {

// A paragraph of Times New Roman 12 points laid out in real fonts.
struct QtDocument {
    TMvTextStorage document;
    TMvQtFontDevice device;
    std::unique_ptr<TMvLayout> layout;

    explicit QtDocument(const QString& text) {
        layouttest::GuiApplication();
        for (TMvCharStyle* style : {static_cast<TMvCharStyle*>(document.DefaultParagraphStyle()),
                                    document.DefaultCharStyle()}) {
            style->SetFontName(QStringLiteral("Times New Roman"));
            style->SetHeight(12);
        }
        document.InsertText(TMvPosition(document.Paragraphs(0), 0), text);
        layout = std::make_unique<TMvLayout>(document, device);
    }
    TMvTextParagraph& Paragraph() const { return *layouttest::Text(document, 0); }
    // The stored widths of characters from ... to (exclusive).
    int Widths(int from, int to) const {
        int sum = 0;
        for (int i = from; i < to; ++i) {
            sum += Paragraph().WidthAt(i);
        }
        return sum;
    }
};

int DeviceWidth(IMvFont& font, const QString& text) {
    int sum = 0;
    for (QChar c : text) {
        sum += font.Width(c);
    }
    return sum;
}

struct CapsCase {
    const char* name;
    TMvAttribute attribute;
    // The width expected for "Суддя": capitals of the full font, small capitals of the
    // smaller one.
    QString full;
    QString small;
};

class CapitalsLayout : public testing::TestWithParam<CapsCase> {};

// The widths layout stores are those of the letters drawn, so the caret, the line breaks and
// the drawing agree.
TEST_P(CapitalsLayout, MeasuresTheLettersDrawn) {
    const CapsCase& c = GetParam();
    QtDocument t(QStringLiteral("Суддя"));
    TMvCharStyle caps;
    caps.SetFlag(c.attribute, true);
    t.document.SetCharStyle(t.Paragraph(), 0, 5, caps);
    t.layout->Rebuild();
    TMvCharStyle plain;
    plain.SetFontName(QStringLiteral("Times New Roman"));
    plain.SetHeight(12);
    const int expected = DeviceWidth(*t.device.Font(plain), c.full) +
                         DeviceWidth(*t.device.SmallCapsFont(plain), c.small);
    EXPECT_EQ(t.Widths(0, 5), expected);
    // Capitals are wider than the letters typed.
    EXPECT_GT(t.Widths(0, 5), DeviceWidth(*t.device.Font(plain), QStringLiteral("Суддя")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CapitalsLayout,
    testing::Values(CapsCase{"allCaps", spAllCaps, QStringLiteral("СУДДЯ"), QString()},
                    CapsCase{"smallCaps", spSmallCaps, QStringLiteral("С"),
                             QStringLiteral("УДДЯ")}),
    [](const testing::TestParamInfo<CapsCase>& info) { return info.param.name; });

// A small capital is about three quarters of a capital, as LibreOffice draws them.
TEST(CapitalsLayout, SmallCapitalIsThreeQuartersOfACapital) {
    QtDocument t(QStringLiteral("дд"));
    TMvCharStyle small;
    small.SetSmallCaps(true);
    t.document.SetCharStyle(t.Paragraph(), 0, 1, small);
    TMvCharStyle all;
    all.SetAllCaps(true);
    t.document.SetCharStyle(t.Paragraph(), 1, 2, all);
    t.layout->Rebuild();
    EXPECT_NEAR(t.Paragraph().WidthAt(0), t.Paragraph().WidthAt(1) * 3 / 4, 2);
}

// Hidden text in real fonts: no width and no height unless shown.
TEST(HiddenLayout, TakesNoRoomUnlessShown) {
    QtDocument t(QStringLiteral("ab"));
    TMvCharStyle hidden;
    hidden.SetFlag(spHidden, true);
    hidden.SetHeight(40);  // taller than the line: it must not raise it
    t.document.SetCharStyle(t.Paragraph(), 1, 2, hidden);
    t.document.SetDisplayFlags(0);
    const int height = t.Paragraph().Line(0).Height;
    EXPECT_EQ(t.Paragraph().WidthAt(1), 0);
    t.document.SetDisplayFlags(mvlayout::dfShowHidden);
    EXPECT_GT(t.Paragraph().WidthAt(1), 0);
    EXPECT_GT(t.Paragraph().Line(0).Height, height);
}

void SetBox(TMvParagraphStyle& style, int width, int space) {
    for (int side = 0; side < 4; ++side) {
        const TMvAttribute a = spLeftBorderLineStyle + 4 * side;
        style.SetInt(a, lsSingle);
        style.SetInt(a + 1, width);
        style.SetInt(a + 3, space);
    }
}

// On the fixed device a character is 100 wide and a line 230 high; a box of 10-twip lines
// with 50 twips of space takes 60 twips from each side of the text.
TEST(ParagraphBordersLayout, TextStandsInsideTheBox) {
    TestDocument t(1000, 5000);
    t.Fill(QStringLiteral("aaaa bbbb cccc|next"));
    auto boxed = std::make_unique<TMvParagraphStyle>();
    boxed->AssignAll(*t.document.DefaultParagraphStyle());
    SetBox(*boxed, 10, 50);
    boxed->SetInt(spSpaceBefore, 100);
    boxed->SetStyleName(QStringLiteral("boxed"));
    t.Paragraph(0).AssignStyle(t.document.Styles().AddAs(std::move(boxed)));
    t.layout->Rebuild();
    // 1000 - 2 × 60 leaves room for 8 characters: "aaaa " does not take "bbbb" with it.
    EXPECT_EQ(t.Ranges(0), QStringLiteral("0-4 5-9 10-14"));
    EXPECT_EQ(t.Line(0, 0).XOffset, 60);
    EXPECT_EQ(t.Line(0, 1).XOffset, 60);
    // The first line: space before, then the top band; the last line the bottom band.
    EXPECT_EQ(t.Line(0, 0).Height, 100 + 60 + 230);
    EXPECT_EQ(t.Line(0, 1).Height, 230);
    EXPECT_EQ(t.Line(0, 2).Height, 230 + 60);
    EXPECT_EQ(t.Line(0, 0).BaseLine, t.Line(1, 0).BaseLine + 160);
    EXPECT_EQ(t.Line(1, 0).XOffset, 0);
    EXPECT_EQ(t.Line(1, 0).Height, 230);
}

TMvParagraphStyle* AddStyle(TestDocument& t, const QString& name, int width, int space) {
    auto style = std::make_unique<TMvParagraphStyle>();
    style->AssignAll(*t.document.DefaultParagraphStyle());
    if (width > 0) {
        SetBox(*style, width, space);
    }
    style->SetStyleName(name);
    return t.document.Styles().AddAs(std::move(style));
}

// Paragraphs next to each other with the same borders share one box: the top band above the
// first only, the bottom band below the last only. When one leaves the box, the other's band
// comes back without the rest being laid out anew.
TEST(ParagraphBordersLayout, ConsecutiveBoxedParagraphsShareOneBox) {
    TestDocument t(1000, 5000);
    t.Fill(QStringLiteral("a|b|c|d"));
    TMvParagraphStyle* boxed = AddStyle(t, QStringLiteral("boxed"), 10, 50);
    // Another style with the same borders shares the box too.
    TMvParagraphStyle* alike = AddStyle(t, QStringLiteral("alike"), 10, 50);
    alike->SetBold(true);
    t.Paragraph(0).AssignStyle(boxed);
    t.Paragraph(1).AssignStyle(alike);
    t.Paragraph(2).AssignStyle(boxed);
    t.layout->Rebuild();
    auto heights = [&] {
        QStringList out;
        for (int i = 0; i < 4; ++i) {
            out << QString::number(t.Line(i, 0).Height);
        }
        return out.join(u' ');
    };
    // Bold is wider but no higher on the fixed device.
    EXPECT_EQ(heights(), QStringLiteral("290 230 290 230"));
    TMvParagraphStyle unboxed;
    for (int side = 0; side < 4; ++side) {
        unboxed.SetInt(spLeftBorderLineStyle + 4 * side, lsNone);
    }
    TMvSelection selection;
    selection.Set(&t.Paragraph(1), 0, &t.Paragraph(1), 0);
    mvformat::SetParagraphStyle(t.document, selection, unboxed);
    EXPECT_EQ(heights(), QStringLiteral("350 230 350 230"));
}

}  // namespace
