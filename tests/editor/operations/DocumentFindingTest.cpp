// Finding text in a paragraph: as the ANSI code page sees it, with or without case, whole
// words between separators, in both directions, and in the cell of a table.

#include <gtest/gtest.h>

#include "EditingSupport.h"

namespace {

using namespace editing;

constexpr int WholeWords = TMvParagraph::ffWholeWords;
constexpr int MatchCase = TMvParagraph::ffMatchCase;

struct FindCase {
    const char* text;
    int from;
    int flags;
    bool backwards;
    int found;  // the match's offset, or -1
};

class DocumentFinding : public testing::TestWithParam<FindCase> {};

// "Ден день слово переслово СЛОВО": "день" at 4, "слово" at 9, inside "переслово" at 19 and
// upper-case at 25; the mark at 30.
TEST_P(DocumentFinding, FindsTheMatchNearestToTheStartingOffset) {
    const FindCase& c = GetParam();
    TMvTextStorage document;
    Fill(document, QStringLiteral("Ден день слово переслово СЛОВО"));
    TMvParagraph* paragraph = document.Paragraphs(0);
    TMvPosition position(paragraph, 1);
    const QString text = QString::fromUtf8(c.text);
    const bool found = c.backwards ? paragraph->FindBackward(text, c.from, position, c.flags)
                                   : paragraph->FindForward(text, c.from, position, c.flags);
    EXPECT_EQ(found, c.found >= 0);
    if (c.found >= 0) {
        EXPECT_EQ(position.Paragraph(), paragraph);
        EXPECT_EQ(position.Offset(), c.found);
    } else {
        EXPECT_FALSE(position.IsPlaced());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentFinding,
    testing::Values(FindCase{"слово", 0, 0, false, 9},
                    FindCase{"СЛОВО", 10, 0, false, 19},  // case ignored, inside a word
                    FindCase{"слово", 10, WholeWords, false, 25},
                    FindCase{"слово", 10, MatchCase, false, 19},
                    FindCase{"слово", 10, WholeWords | MatchCase, false, -1},
                    FindCase{"СЛОВО", 0, MatchCase, false, 25},
                    FindCase{"ден", 0, WholeWords, false, 0},  // the paragraph's start
                    FindCase{"день", 1, WholeWords, false, 4},
                    // A soft sign is a letter: "ден" is no whole word of "день".
                    FindCase{"ден", 1, WholeWords | MatchCase, false, -1},
                    // Starting inside a word does not make its tail a word.
                    FindCase{"ово", 11, WholeWords, false, -1}, FindCase{"ово", 11, 0, false, 11},
                    FindCase{"", 0, 0, false, -1},
                    FindCase{"слово", 31, 0, true, 25},  // the match ending at the mark
                    FindCase{"слово", 25, 0, true, 19},  // ends right before `from`
                    FindCase{"слово", 24, WholeWords, true, 9},
                    FindCase{"слово", 13, 0, true, -1},  // would end after `from`
                    FindCase{"слово", 14, MatchCase, true, 9}));

TEST(DocumentFinding, ComparesTextsAsTheAnsiCodePageHoldsThem) {
    TMvTextStorage document;
    // Tabs and no-break spaces separate words; a character outside the code page is a "?".
    Fill(document, QStringLiteral(u"один\tдва\u00A0три \u03B1 ґанок"));
    TMvParagraph* paragraph = document.Paragraphs(0);
    TMvPosition position;
    EXPECT_TRUE(paragraph->FindForward(QStringLiteral("два"), 0, position, WholeWords));
    EXPECT_EQ(position.Offset(), 5);
    EXPECT_TRUE(paragraph->FindForward(QStringLiteral("ҐАНОК"), 0, position, WholeWords));
    EXPECT_EQ(position.Offset(), 15);
    EXPECT_TRUE(paragraph->FindForward(QStringLiteral("?"), 0, position, 0));
    EXPECT_EQ(position.Offset(), 13);
}

TEST(DocumentFinding, ATableSearchesTheCellAtTheOffset) {
    TMvTextStorage document;
    TMvTableParagraph* table =
        document.InsertTable(TMvPosition(document.Paragraphs(0), 0), 2, 0, 2);
    TMvParagraph* cell = table->CellAt(1, 0)->First();
    document.InsertText(TMvPosition(cell, 0), QStringLiteral("перше слово\r\nдруге слово"));
    const int cellOffset = table->OffsetOf(1, 0);
    TMvPosition position;
    ASSERT_TRUE(table->FindForward(QStringLiteral("слово"), cellOffset, position, WholeWords));
    EXPECT_EQ(position.Paragraph(), cell);
    EXPECT_EQ(position.Offset(), 6);
    ASSERT_TRUE(table->FindBackward(QStringLiteral("слово"), cellOffset, position, WholeWords));
    EXPECT_EQ(position.Paragraph(), cell->Next());
    EXPECT_EQ(position.Offset(), 6);
    ASSERT_TRUE(table->FindForward(QStringLiteral("друге"), cellOffset, position, 0));
    EXPECT_EQ(position.Paragraph(), cell->Next());
    // Another cell, and the row end that holds none, find nothing.
    EXPECT_FALSE(table->FindForward(QStringLiteral("слово"), 0, position, 0));
    EXPECT_FALSE(position.IsPlaced());
    position.SetPosition(cell, 0);
    EXPECT_FALSE(table->FindBackward(QStringLiteral("слово"), table->OffsetOf(0, 2), position, 0));
    EXPECT_FALSE(position.IsPlaced());
}

}  // namespace
