// How text looks as the courts' word processors write it: tab leaders, hidden text, capitals,
// paragraph borders and keeping a paragraph with the next, read from LibreOffice's RTF and
// written back.

#include <gtest/gtest.h>

#include "RtfTestSupport.h"

using rtftest::Fixture;
using rtftest::ParagraphStyleOf;
using rtftest::Read;
using rtftest::StyleOf;

namespace {

// A side's four values as "style/width/colour/space".
QString Side(const TMvParagraphStyle& style, int side) {
    const TMvAttribute a = spLeftBorderLineStyle + 4 * side;
    return QStringLiteral("%1/%2/%3/%4")
        .arg(style.GetInt(a))
        .arg(style.GetInt(a + 1))
        .arg(style.GetInt(a + 2), 0, 16)
        .arg(style.GetInt(a + 3));
}

// The four sides left, top, right, bottom, and the between border, separated by spaces.
QString Borders(const TMvParagraphStyle& style) {
    QStringList sides;
    for (int side = 0; side < 5; ++side) {
        sides << Side(style, side);
    }
    return sides.join(u' ');
}

}  // namespace

// sources/textlook.fodt through LibreOffice (soffice --convert-to rtf).
TEST(RtfTextLook, LibreOfficeLeadersHiddenCapsBorderAndKeepWithNext) {
    const auto document = Read(Fixture(QStringLiteral("libreoffice_textlook.rtf")));
    ASSERT_EQ(document->MainCount(), 11);

    const TMvParagraphStyle* judge = ParagraphStyleOf(*document, "Суддя");
    ASSERT_TRUE(judge && judge->TabCount() == 1);
    EXPECT_EQ(judge->TabAt(0).position, 5669);
    EXPECT_EQ(judge->TabAt(0).kind, 2);  // right
    EXPECT_EQ(judge->TabAt(0).leader, u'.');
    const TMvParagraphStyle* clerk = ParagraphStyleOf(*document, "Секретар");
    ASSERT_TRUE(clerk && clerk->TabCount() == 1);
    EXPECT_EQ(clerk->TabAt(0).leader, u'_');

    // Hidden text stays in the text with its attribute.
    EXPECT_EQ(rtftest::Chars(*document, 2), QStringLiteral("Видимий прихований кінець"));
    EXPECT_TRUE(StyleOf(*document, "прихований")->Hidden());
    EXPECT_FALSE(StyleOf(*document, "Видимий")->Hidden());
    EXPECT_TRUE(StyleOf(*document, "великі")->AllCaps());
    EXPECT_TRUE(StyleOf(*document, "Малі")->SmallCaps());
    EXPECT_FALSE(StyleOf(*document, "Малі")->AllCaps());

    // \box\brdrs\brdrw10\brdrcf1\brsp57: a black single line on every side.
    const TMvParagraphStyle* box = ParagraphStyleOf(*document, "Абзац у рамці");
    ASSERT_TRUE(box);
    EXPECT_EQ(Borders(*box), QStringLiteral("1/10/0/57 1/10/0/57 1/10/0/57 1/10/0/57 0/0/0/57"));
    EXPECT_EQ(Borders(*ParagraphStyleOf(*document, "Рядок перший")),
              QStringLiteral("0/0/0/0 0/0/0/0 0/0/0/0 0/0/0/0 0/0/0/0"));

    EXPECT_TRUE(ParagraphStyleOf(*document, "Заголовок")->GetFlag(spKeepWithNext));
    EXPECT_FALSE(ParagraphStyleOf(*document, "Рядок четвертий")->GetFlag(spKeepWithNext));
}

struct BorderCase {
    const char* name;
    const char* rtf;  // the paragraph "x" comes last
    const char* borders;
};

class RtfParagraphBorders : public testing::TestWithParam<BorderCase> {};

TEST_P(RtfParagraphBorders, SidesFromTheBorderWords) {
    const QByteArray rtf = QByteArray(
                               "{\\rtf1\\ansi{\\colortbl;\\red0\\green0\\blue0;\\red255"
                               "\\green0\\blue0;}") +
                           GetParam().rtf + " x\\par}";
    const auto document = Read(rtf);
    const TMvParagraphStyle* style = ParagraphStyleOf(*document, "x");
    ASSERT_TRUE(style);
    EXPECT_EQ(Borders(*style), QString::fromLatin1(GetParam().borders));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfParagraphBorders,
    testing::Values(
        BorderCase{"top", "\\pard\\brdrt\\brdrs\\brdrw15\\brsp20",
                   "0/0/0/0 1/15/0/20 0/0/0/0 0/0/0/0 0/0/0/0"},
        BorderCase{"bottomDoubleRed", "\\pard\\brdrb\\brdrdb\\brdrw10\\brdrcf2",
                   "0/0/0/0 0/0/0/0 0/0/0/0 7/10/ff/0 0/0/0/0"},
        // Each word sets the side named last.
        BorderCase{"leftAndRight", "\\pard\\brdrl\\brdrdot\\brdrw5\\brdrr\\brdrs\\brdrw30",
                   "2/5/0/0 0/0/0/0 1/30/0/0 0/0/0/0 0/0/0/0"},
        // The between border's space is the bottom border's: it does not change it.
        BorderCase{"between", "\\pard\\brdrb\\brdrs\\brsp40\\brdrbtw\\brdrs\\brdrw10\\brsp90",
                   "0/0/0/0 0/0/0/0 0/0/0/0 1/0/0/40 1/10/0/40"},
        // \pard takes the borders away and ends the words' side.
        BorderCase{"pardResets", "\\pard\\box\\brdrs\\brdrw10 y\\par\\pard\\brdrw20",
                   "0/0/0/0 0/0/0/0 0/0/0/0 0/0/0/0 0/0/0/0"},
        // Border words of a table's cell do not reach the paragraph.
        BorderCase{"cellBordersStayInTheCell",
                   "\\trowd\\clbrdrt\\brdrs\\brdrw10\\cellx1000\\pard\\intbl y\\cell\\row"
                   "\\pard\\brdrw10",
                   "0/0/0/0 0/0/0/0 0/0/0/0 0/0/0/0 0/0/0/0"},
        // A width beyond an inch is damage and is cut to it.
        BorderCase{"hugeWidth", "\\pard\\brdrt\\brdrs\\brdrw99999999",
                   "0/0/0/0 1/1440/0/0 0/0/0/0 0/0/0/0 0/0/0/0"}),
    [](const testing::TestParamInfo<BorderCase>& info) { return info.param.name; });

// Borders and keeping with the next paragraph are written and read back as they were.
TEST(RtfTextLook, BordersAndKeepWithNextWrittenBack) {
    const auto document = Read(Fixture(QStringLiteral("libreoffice_textlook.rtf")));
    TMvParagraphStyle* box = ParagraphStyleOf(*document, "Абзац у рамці");
    ASSERT_TRUE(box);
    const QByteArray written = mvrtf::Save(*document);
    EXPECT_TRUE(written.contains("\\brdrt\\brdrs\\brdrw10\\brdrcf1\\brsp57"))
        << written.constData();
    EXPECT_TRUE(written.contains("\\keepn"));
    const auto again = Read(written);
    EXPECT_EQ(Borders(*ParagraphStyleOf(*again, "Абзац у рамці")), Borders(*box));
    EXPECT_TRUE(ParagraphStyleOf(*again, "Заголовок")->GetFlag(spKeepWithNext));
    EXPECT_EQ(ParagraphStyleOf(*again, "Суддя")->TabAt(0).leader, u'.');
    EXPECT_TRUE(StyleOf(*again, "прихований")->Hidden());
    EXPECT_TRUE(StyleOf(*again, "Малі")->SmallCaps());
}
