// Moving positions: caret steps over paragraph ends and the edges of the text, word steps,
// editable positions and the search for the nearest one in protected text.

#include <gtest/gtest.h>

#include "EditingSupport.h"

namespace {

using namespace editing;

// A place as "paragraph:offset", or "-" for an unplaced position.
std::string Place(const TMvPosition& position) {
    if (!position.IsPlaced()) {
        return "-";
    }
    return std::to_string(position.Paragraph()->Index()) + ":" + std::to_string(position.Offset());
}

struct StepCase {
    int paragraph, offset;
    bool forward;
    const char* reached;  // "" when the step fails
};

class DocumentCaretStep : public testing::TestWithParam<StepCase> {};

TEST_P(DocumentCaretStep, GoesOneOffsetAndOnOverParagraphEnds) {
    const StepCase& c = GetParam();
    TMvTextStorage document;
    Fill(document, QStringLiteral("ab|c"));
    TMvPosition position(document.Paragraphs(c.paragraph), c.offset);
    const std::string start = Place(position);
    const bool moved =
        c.forward ? document.NextPosition(position) : document.PriorPosition(position);
    EXPECT_EQ(moved, *c.reached != '\0');
    EXPECT_EQ(Place(position), moved ? std::string(c.reached) : start);
}

INSTANTIATE_TEST_SUITE_P(Cases, DocumentCaretStep,
                         testing::Values(StepCase{0, 0, true, "0:1"},
                                         StepCase{0, 2, true, "1:0"},   // from the mark on
                                         StepCase{1, 1, true, ""},      // the text's end
                                         StepCase{1, 0, false, "0:2"},  // back onto the mark
                                         StepCase{0, 1, false, "0:0"},
                                         StepCase{0, 0, false, ""},       // the text's start
                                         StepCase{0, 3, false, "0:2"}));  // from after the mark

TEST(DocumentCaretStep, CrossesATableOfTheMainTextButNotTheEndOfACell) {
    TMvTextStorage document;
    Fill(document, QStringLiteral("ab|cd"));
    TMvTableParagraph* table =
        document.InsertTable(TMvPosition(document.Paragraphs(0), 0), 2, 0, 1);
    ASSERT_EQ(Lines(document), "ab|[table]|cd");
    TMvPosition position(document.Paragraphs(0), 2);
    ASSERT_TRUE(document.NextPosition(position));
    EXPECT_EQ(position.Paragraph(), table);
    EXPECT_EQ(position.Offset(), 0);
    position.SetPosition(table, table->Length());
    ASSERT_TRUE(document.NextPosition(position));
    EXPECT_EQ(Place(position), "2:0");
    ASSERT_TRUE(document.PriorPosition(position));
    EXPECT_EQ(position.Paragraph(), table);
    EXPECT_EQ(position.Offset(), table->Length());

    // Cells do not chain: a cell's text ends at its own edges.
    TMvParagraph* cell = table->CellAt(0, 0)->First();
    position.SetPosition(cell, 0);
    EXPECT_FALSE(document.PriorPosition(position));
    EXPECT_FALSE(document.NextPosition(position));
    EXPECT_EQ(position.Paragraph(), cell);
    TMvPosition nowhere;
    EXPECT_FALSE(document.NextPosition(nowhere));
}

struct WordCase {
    int paragraph, offset;
    bool forward;
    const char* reached;  // "" when the step fails
};

class DocumentWordStep : public testing::TestWithParam<WordCase> {};

// "два  слова" holds the mark at 10; ", x1" the comma, a space and a letter before a digit.
TEST_P(DocumentWordStep, PassesAWordWithTheSpacesAfterItOrTheSpacesBeforeIt) {
    const WordCase& c = GetParam();
    TMvTextStorage document;
    Fill(document, QStringLiteral("два  слова|, x1"));
    TMvPosition position(document.Paragraphs(c.paragraph), c.offset);
    const std::string start = Place(position);
    const bool moved = c.forward ? document.NextWord(position) : document.PriorWord(position);
    EXPECT_EQ(moved, *c.reached != '\0');
    EXPECT_EQ(Place(position), moved ? std::string(c.reached) : start);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentWordStep,
    testing::Values(WordCase{0, 0, true, "0:5"},    // the word and both spaces
                    WordCase{0, 1, true, "0:5"},    // from inside the word
                    WordCase{0, 3, true, "0:5"},    // from the spaces
                    WordCase{0, 5, true, "0:10"},   // stops before the mark
                    WordCase{0, 10, true, "1:0"},   // the mark alone, then a comma
                    WordCase{1, 0, true, "1:2"},    // the comma and its space
                    WordCase{1, 2, true, "1:3"},    // a letter, then a digit
                    WordCase{1, 4, true, ""},       // the text's end
                    WordCase{0, 10, false, "0:5"},  // back to the word's start
                    WordCase{0, 5, false, "0:0"},   // the spaces and the word before them
                    WordCase{0, 7, false, "0:5"},   // from inside a word
                    WordCase{1, 0, false, "0:10"},  // back over the mark alone
                    WordCase{1, 2, false, "1:0"},   // a space, then the comma before it
                    WordCase{0, 0, false, ""}));

TEST(DocumentWordStep, ATableCountsAsSpaces) {
    TMvTextStorage document;
    Fill(document, QStringLiteral("ab|cd"));
    TMvTableParagraph* table =
        document.InsertTable(TMvPosition(document.Paragraphs(0), 0), 2, 0, 2);
    ASSERT_EQ(Lines(document), "ab|[table]|cd");
    // Forwards over the whole table to the word after it.
    TMvPosition position(document.Paragraphs(0), 2);
    ASSERT_TRUE(document.NextWord(position));
    EXPECT_EQ(Place(position), "2:0");
    // Backwards over the whole table to its start, where the mark before it stops the step.
    ASSERT_TRUE(document.PriorWord(position));
    EXPECT_EQ(position.Paragraph(), table);
    EXPECT_EQ(position.Offset(), 0);
}

// An editor's position moves once per word step, however many characters it passes.
TEST(DocumentWordStep, MovesThePositionOnce) {
    TMvTextStorage document;
    Fill(document, QStringLiteral("слово  далі"));
    TMvEditorPosition caret;
    caret.SetPosition(document.Paragraphs(0), 0);
    int changes = 0;
    caret.OnChange = [&](TMvPosition&) { ++changes; };
    ASSERT_TRUE(document.NextWord(caret));
    EXPECT_EQ(caret.Offset(), 7);
    EXPECT_EQ(changes, 1);
}

// "abc|de fgh ij" with an object around "fgh": in protected text only the offsets inside the
// object are editable; its first offset belongs to the text before it.
class DocumentEditablePositions : public testing::Test {
protected:
    void SetUp() override {
        Fill(document, QStringLiteral("abc|de fgh ij"));
        auto owned = std::make_unique<TTestObject>();
        object = owned.get();
        PlaceAround(document, 1, 3, 6, std::move(owned));
    }
    TMvPosition At(int paragraph, int offset) const {
        return TMvPosition(document.Paragraphs(paragraph), offset);
    }

    TMvTextStorage document;
    TTestObject* object = nullptr;
};

TEST_F(DocumentEditablePositions, DependOnTheModeOutsideObjectsAndOnTheObjectInside) {
    struct Case {
        TMvTextMode mode;
        bool objectAllows;
        bool outside, inside;
    };
    for (const Case& c :
         {Case{tmTemplate, true, true, true}, Case{tmPreview, true, true, true},
          Case{tmProtected, true, false, true}, Case{tmTemplate, false, true, false},
          Case{tmProtected, false, false, false}}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", allows " << c.objectAllows);
        document.SetTextMode(c.mode);
        object->editable = c.objectAllows;
        EXPECT_EQ(document.IsEditable(At(0, 1)), c.outside);
        EXPECT_EQ(document.IsEditable(At(1, 3)), c.outside);  // the object's first base point
        EXPECT_EQ(document.IsEditable(At(1, 4)), c.inside);
        EXPECT_EQ(document.IsEditable(At(1, 5)), c.inside);
        EXPECT_EQ(document.IsEditable(At(1, 6)), c.outside);  // after the object
    }
    EXPECT_FALSE(document.IsEditable(TMvPosition()));
}

TEST_F(DocumentEditablePositions, TheSearchFindsTheObjectInTheDirectionOfTheMove) {
    struct Case {
        int paragraph, offset;
        bool forward;
        const char* found;  // "" when there is none
    };
    document.SetTextMode(tmProtected);
    for (const Case& c : {Case{0, 0, true, "1:4"}, Case{1, 7, false, "1:5"},
                          Case{1, 5, true, "1:5"},  // already editable
                          Case{1, 6, true, ""}, Case{0, 2, false, ""}}) {
        SCOPED_TRACE(testing::Message() << c.paragraph << ":" << c.offset);
        TMvPosition position = At(c.paragraph, c.offset);
        const bool found = document.NearestEditablePosition(position, c.forward);
        EXPECT_EQ(found, *c.found != '\0');
        EXPECT_EQ(Place(position), found ? std::string(c.found) : Place(At(c.paragraph, c.offset)));
    }
    // The caret does not stand where the object draws a character itself.
    object->drawnOffset = 4;
    TMvPosition position = At(0, 0);
    ASSERT_TRUE(document.NearestEditablePosition(position, true));
    EXPECT_EQ(Place(position), "1:5");
    // Outside protected text the requested position itself serves.
    document.SetTextMode(tmTemplate);
    position = At(0, 0);
    ASSERT_TRUE(document.NearestEditablePosition(position, true));
    EXPECT_EQ(Place(position), "0:0");
}

}  // namespace
