// Deleting, joining and splitting text: what is left, where bookmarks go, the change recorded,
// and embedded objects that lose their text.

#include <gtest/gtest.h>

#include "EditingSupport.h"
#include "editor/model/document/Brackets.h"
#include "editor/model/document/NativeFilter.h"

namespace {

using namespace editing;

// Checks what editing operations leave behind in a document: deleting selections and paragraphs,
// joining, splitting text and tables, and removing objects along the way. A test fills a fresh
// storage from a string whose "|" separates paragraphs, makes its edit through the document, a
// paragraph or a table, and compares Lines() with the expected text. Around that it checks what
// has to follow the text: section ends, flows, bookmarks, object lists and recorded changes.
// Several tests also save the result in the native format and load it into a second storage, so
// that a structure which merely looks right in memory is caught.
struct DeleteCase {
    // Offsets count the paragraph mark: in "abc" offset 3 lies before the mark and 4 after it. An
    // end of {0, 4} therefore deletes the mark too and joins "def" on, while {0, 3} would not.
    int startParagraph, startOffset, endParagraph, endOffset;
    // The text expected to remain, in the "|" form of Lines(). It is read as Latin-1, so keep it
    // to plain characters.
    const char* left;
};

class DocumentDeleting : public testing::TestWithParam<DeleteCase> {};

TEST_P(DocumentDeleting, LeavesTheTextAroundTheSelection) {
    const DeleteCase& c = GetParam();
    TMvTextStorage document;
    Fill(document, QStringLiteral("abc|def|ghi"));
    TMvSelection selection;
    // Anchor after the active end: the selection's start and end are what count.
    selection.Set(document.Paragraphs(c.endParagraph), c.endOffset,
                  document.Paragraphs(c.startParagraph), c.startOffset);
    document.DeleteSelection(selection);
    EXPECT_EQ(Lines(document), QString::fromLatin1(c.left));
    // There are no tables here, so no paragraph lies in a cell and both counts have to agree.
    EXPECT_EQ(document.MainCount(), document.ParagraphCount());
    // The section keeps its own first and last paragraph. Deleting {1, 0}-{2, 4} takes the old
    // last one away, and Last() must then give "abc".
    EXPECT_EQ(document.Sections(0)->First(), document.Paragraphs(0));
    EXPECT_EQ(document.Sections(0)->Last(), document.Paragraphs(document.ParagraphCount() - 1));
    for (int i = 0; i < document.ParagraphCount(); ++i) {
        // The mark must be the final character of its paragraph. A join that kept the inner mark
        // would break this: "af" has length 3 with its mark at offset 2.
        EXPECT_EQ(Text(document, i)->ParagraphMarkOffset(), Text(document, i)->Length() - 1);
    }
}

// Whole paragraphs at the end vanish without leaving an empty one, as {1, 0}-{2, 4} gives "abc",
// but a deletion that starts inside the last paragraph keeps the last mark. With everything
// selected one empty paragraph remains, since the test still reads a first and a last paragraph.
INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentDeleting,
    testing::Values(DeleteCase{0, 1, 0, 2, "ac|def|ghi"},  // inside one paragraph
                    DeleteCase{0, 1, 0, 4, "adef|ghi"},    // with its mark: joined
                    DeleteCase{0, 1, 1, 2, "af|ghi"},      // across a mark
                    DeleteCase{0, 1, 1, 4, "aghi"},        // a whole paragraph and the next mark
                    DeleteCase{0, 0, 1, 0, "def|ghi"},     // a whole paragraph
                    DeleteCase{1, 0, 2, 4, "abc"},         // the last two whole
                    DeleteCase{0, 2, 2, 1, "abhi"},        // three paragraphs
                    DeleteCase{2, 1, 2, 4, "abc|def|g"},   // the text's last mark stays
                    DeleteCase{0, 0, 2, 4, ""}));          // everything: one empty paragraph

TEST(DocumentDeleting, RecordsOneChangeFromBeforeTheStartToAfterTheEnd) {
    TMvTextStorage document;
    Fill(document, QStringLiteral("abc|def|ghi"));
    // Filling the document may leave changes of its own; the count below must be the deletion's
    // alone.
    document.Changes().ClearAll();
    document.SetModified(0, 0);
    TMvSelection selection;
    selection.Set(document.Paragraphs(0), 1, document.Paragraphs(1), 2);
    document.DeleteSelection(selection);
    ASSERT_EQ(document.Changes().Count(), 1);
    const TMvTextChange& change = *document.Changes().Items(0);
    EXPECT_EQ(change.Flags, TMvTextChange::cfText);
    EXPECT_EQ(change.Range.Anchor().Paragraph(), document.Paragraphs(0));
    // The range starts one character before the selection: its start was offset 1, so the anchor
    // is at 0, before the "a" that stayed.
    EXPECT_EQ(change.Range.Anchor().Offset(), 0);
    EXPECT_EQ(change.Range.Active().Paragraph(), document.Paragraphs(0));
    EXPECT_EQ(change.Range.Active().Offset(), 2);  // "af": after the joined "f"
    EXPECT_TRUE(document.IsModified());

    // At the edges of the text the range reaches to the edge.
    document.Changes().ClearAll();
    // The text is now "af|ghi", so 0,0 to 1,3 takes every character but the last mark. An unplaced
    // end stands for the edge of the text, which is why IsPlaced is checked here and not an
    // offset.
    selection.Set(document.Paragraphs(0), 0, document.Paragraphs(1), 3);
    document.DeleteSelection(selection);
    ASSERT_EQ(document.Changes().Count(), 1);
    EXPECT_FALSE(document.Changes().Items(0)->Range.Anchor().IsPlaced());
    EXPECT_FALSE(document.Changes().Items(0)->Range.Active().IsPlaced());
}

TEST(DocumentDeleting, RefusesEndsInDifferentFlowsAndKeepsTheBracketsBalanced) {
    TMvTextStorage document;
    Fill(document, QStringLiteral("before"));
    TMvTableParagraph* table =
        document.InsertTable(TMvPosition(document.Paragraphs(0), 6), 2, 0, 1);
    TMvParagraph* cell = table->CellAt(0, 0)->First();
    TMvSelection selection;
    // One end lies in the main text and the other in a table cell, so no continuous run of text
    // connects them.
    selection.Set(document.Paragraphs(0), 1, cell, 0);
    EXPECT_EQ(Message([&] { document.DeleteSelection(selection); }), "!!!!");
    // Closing a bracket that was not opened is an error. Had the refused deletion left its own
    // bracket open, this call would close that one and give no error.
    EXPECT_EQ(Message([&] { document.EndChange(TMvTextChange::cfText); }), "????");
}

TEST(DocumentDeleting, AWhollySelectedTableGoesWithItsCells) {
    TMvTextStorage document;
    Fill(document, QStringLiteral("before|after"));
    TMvTableParagraph* table =
        document.InsertTable(TMvPosition(document.Paragraphs(0), 0), 2, 0, 2);
    TMvParagraph* cell = table->CellAt(1, 1)->First();
    document.InsertText(TMvPosition(cell, 0), QStringLiteral("in a cell"));
    TMvBookmark inCell;
    inCell.SetPosition(cell, 3);
    // The table stands after "before" although it was inserted at offset 0 of that paragraph. It
    // is paragraph 1 and "after" is paragraph 2; the cells' paragraphs do not come between them.
    ASSERT_EQ(Lines(document), "before|[table]|after");
    TMvSelection selection;
    selection.Set(document.Paragraphs(0), 3, document.Paragraphs(2), 2);
    document.DeleteSelection(selection);
    // "bef" from before the selection and "ter" from after it form one paragraph; the table
    // between them was selected whole.
    EXPECT_EQ(Lines(document), "befter");
    EXPECT_EQ(document.TableCount(), 0);
    // The flow left is the section's; those of the four cells must go with the table, and their
    // paragraphs with them.
    EXPECT_EQ(document.FlowCount(), 1);
    EXPECT_EQ(document.ParagraphCount(), 1);
    // A bookmark in a removed cell becomes unplaced. It does not move to the neighbouring text as
    // one in a deleted main paragraph does.
    EXPECT_FALSE(inCell.IsPlaced());
    // What is left is a whole document again.
    TMvTextStorage read;
    mvnative::Load(read, mvnative::Save(document));
    EXPECT_EQ(Lines(read), "befter");
}

struct BookmarkCase {
    int paragraph;  // deleted
    // The bookmark's gravity: true sends it to the end of the previous paragraph, false to the
    // start of the next. Where that neighbour is missing, the other one takes it.
    bool stayBefore;
    int toParagraph, toOffset;  // after the deletion
};

class DocumentParagraphDeleting : public testing::TestWithParam<BookmarkCase> {};

// The bookmark starts at offset 1 of the deleted paragraph. With "de" deleted it goes to 0,4,
// behind the mark of "abc", or to 1,0, before "fghi". With "fghi" deleted there is no next, so it
// lands at 1,3, behind the mark of "de".
TEST_P(DocumentParagraphDeleting, BookmarksLeaveByTheirGravity) {
    const BookmarkCase& c = GetParam();
    TMvTextStorage document;
    Fill(document, QStringLiteral("abc|de|fghi"));
    TMvBookmark bookmark(c.stayBefore);
    bookmark.SetPosition(document.Paragraphs(c.paragraph), 1);
    int fired = 0;
    // Set after SetPosition, so that placing the bookmark is not counted.
    bookmark.OnChange = [&](TMvPosition&) { ++fired; };
    document.DeleteParagraph(c.paragraph);
    EXPECT_EQ(bookmark.Paragraph(), document.Paragraphs(c.toParagraph));
    EXPECT_EQ(bookmark.Offset(), c.toOffset);
    // The handler must hear of one move, with no call for a position in between.
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(document.Sections(0)->First(), document.Paragraphs(0));
    EXPECT_EQ(document.Sections(0)->Last(), document.Paragraphs(1));
    EXPECT_EQ(document.MainCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, DocumentParagraphDeleting,
                         testing::Values(BookmarkCase{1, true, 0, 4},     // end of the previous
                                         BookmarkCase{1, false, 1, 0},    // start of the next
                                         BookmarkCase{0, true, 0, 0},     // no previous
                                         BookmarkCase{2, false, 1, 3}));  // no next

TEST(DocumentParagraphDeleting, ASectionLeftEmptyGoesWhileAnotherRemains) {
    TMvTextStorage document;
    Fill(document, QStringLiteral("one|two"));
    TMvSection* second = document.AddSection();
    document.InsertText(TMvPosition(second->First(), 0), QStringLiteral("three"));
    TMvBookmark bookmark;
    bookmark.SetPosition(second->First(), 2);
    // Paragraph indices run on across sections: 0 and 1 are "one" and "two", and 2 is the second
    // section's single paragraph. Deleting it leaves that section empty.
    document.DeleteParagraph(2);
    EXPECT_EQ(document.SectionCount(), 1);
    EXPECT_EQ(document.FlowCount(), 1);
    EXPECT_EQ(Lines(document), "one|two");
    EXPECT_EQ(bookmark.Paragraph(), document.Paragraphs(1));  // no next: the end of "two"
    EXPECT_EQ(bookmark.Offset(), 4);
}

TEST(DocumentJoining, AppendsTheNextParagraphWithItsRunsAndBookmarks) {
    TMvTextStorage document;
    Fill(document, QStringLiteral("ab|cd"));
    TMvCharStyle bold;
    bold.SetBold(true);
    document.SetCharStyle(*Text(document, 1), 0, 1, bold);
    TMvBookmark inNext;
    inNext.SetPosition(document.Paragraphs(1), 1);
    document.Changes().ClearAll();
    ASSERT_TRUE(document.Paragraphs(0)->JoinNext());
    TMvTextParagraph* joined = Text(document, 0);
    // The first paragraph's own mark is dropped and the next one's closes the joined text, so one
    // "\r" remains.
    EXPECT_EQ(joined->Chars(), "abcd\r");
    // The widths run parallel to the characters and must grow with them on a join.
    EXPECT_EQ(joined->Widths().size(), joined->Chars().size());
    EXPECT_FALSE(joined->CharStyleAt(1)->Bold());
    // Styles move with their characters: bold covered offset 0 of "cd", which is offset 2 after
    // the two characters of "ab".
    EXPECT_TRUE(joined->CharStyleAt(2)->Bold());
    EXPECT_FALSE(joined->CharStyleAt(3)->Bold());
    EXPECT_EQ(inNext.Paragraph(), joined);
    // Offset 1 in "cd" plus the 2 characters now before it.
    EXPECT_EQ(inNext.Offset(), 3);
    EXPECT_EQ(document.ParagraphCount(), 1);
    ASSERT_EQ(document.Changes().Count(), 1);
    // A direct join adds cfJoined, whereas a deletion across a mark, tested above, records cfText
    // alone.
    EXPECT_EQ(document.Changes().Items(0)->Flags, TMvTextChange::cfText | TMvTextChange::cfJoined);
}

TEST(DocumentJoining, TheLastParagraphGetsBackItsMarkAndATableIsNotJoined) {
    TMvTextStorage document;
    Fill(document, QStringLiteral("ab"));
    // Takes the mark itself at offset 2, leaving a paragraph that breaks the rule of ending in
    // one.
    Text(document, 0)->DeleteChars(2, 1);
    // False means that nothing was joined, not that nothing changed: the call still puts the
    // missing mark back.
    EXPECT_FALSE(document.Paragraphs(0)->JoinNext());
    EXPECT_EQ(Text(document, 0)->Chars(), "ab\r");

    document.InsertTable(TMvPosition(document.Paragraphs(0), 0), 1, 0, 1);
    EXPECT_FALSE(document.Paragraphs(0)->JoinNext());
    EXPECT_EQ(Lines(document), "ab|[table]");
    // A cell's last paragraph has no next paragraph.
    TMvParagraph* cell = document.Tables(0)->CellAt(0, 0)->First();
    EXPECT_FALSE(cell->JoinNext());
}

TEST(DocumentJoining, TheLastParagraphOfASectionTakesTheNextSectionIn) {
    TMvTextStorage document;
    Fill(document, QStringLiteral("one"));
    TMvSection* second = document.AddSection();
    document.InsertText(TMvPosition(second->First(), 0), QStringLiteral("two\r\nthree"));
    // "one" is the last paragraph of its section, so its next lies in the second section. Joining
    // "two" to it must bring "three" over as well, or that paragraph would be left in a section
    // that goes.
    ASSERT_TRUE(document.Paragraphs(0)->JoinNext());
    EXPECT_EQ(document.SectionCount(), 1);
    EXPECT_EQ(Lines(document), "onetwo|three");
    EXPECT_EQ(document.Sections(0)->Last(), document.Paragraphs(1));
    // The paragraph taken over must point to its new section, not just appear in the right place
    // in the list.
    EXPECT_EQ(document.Paragraphs(1)->Flow(), document.Sections(0));
}

TEST(DocumentObjectRemoval, AnObjectWhoseTextIsDeletedGoesAndTheListStaysSorted) {
    TMvTextStorage document;
    Fill(document, QStringLiteral("0123456789abcdef|second|third"));
    // Covers "23456789"; the inner object below covers "45" and the third one "cd".
    TMvTextObject* outer = PlaceAround(document, 0, 2, 10);
    PlaceAround(document, 0, 4, 6);  // inside outer
    PlaceAround(document, 0, 12, 14);
    TMvTextObject* whole = PlaceAround(document, 1, 0, 6);
    ASSERT_EQ(document.ObjectCount(), 4);

    struct Step {
        int paragraph, from, to;
        int objectsLeft;
    };
    // The steps build on each other, so their order and offsets belong together. After "45" is
    // gone, outer's remaining text runs from 2 to 8.
    const Step steps[] = {
        {0, 4, 6, 3},  // the inner one's text
        {0, 2, 8, 2},  // the rest of outer's text (8 after the 2 deleted)
        {1, 0, 6, 1},  // a paragraph's whole text
    };
    for (const Step& step : steps) {
        TMvSelection selection;
        selection.Set(document.Paragraphs(step.paragraph), step.from,
                      document.Paragraphs(step.paragraph), step.to);
        document.DeleteSelection(selection);
        EXPECT_EQ(document.ObjectCount(), step.objectsLeft) << step.from;
        EXPECT_TRUE(ObjectListSorted(document));
    }
    ASSERT_EQ(document.ObjectCount(), 1);
    // The pointers are only compared, not followed, because their objects have already left the
    // document.
    EXPECT_NE(document.Objects(0), outer);
    EXPECT_NE(document.Objects(0), whole);
    EXPECT_EQ(Text(document, 0)->Chars(), "01abcdef\r");
    // The surviving object began at 12; the 2 and then 6 characters deleted before it bring it to
    // 4, the "c".
    EXPECT_EQ(Text(document, 0)->ObjectOfChar(4), document.Objects(0));
}

TEST(DocumentObjectRemoval, AnObjectInADeletedParagraphGoesOneAcrossItStays) {
    TMvTextStorage document;
    Fill(document, QStringLiteral("abc|def|ghi"));
    PlaceAround(document, 1, 1, 2);
    auto across = std::make_unique<TTestObject>();
    TMvTextObject* spanning =
        document.InsertObjectAround(std::move(across), TMvPosition(document.Paragraphs(0), 1),
                                    TMvPosition(document.Paragraphs(2), 2));
    ASSERT_EQ(document.ObjectCount(), 2);
    // Removes the text between the small object's ends completely, while the spanning one still
    // holds text in "abc" and "ghi".
    document.DeleteParagraph(1);
    ASSERT_EQ(document.ObjectCount(), 1);
    EXPECT_EQ(document.Objects(0), spanning);
    EXPECT_EQ(spanning->BeginPos().Offset(), 1);
    // The end stays in "ghi", whose index drops from 2 to 1.
    EXPECT_EQ(spanning->EndPos().Paragraph(), document.Paragraphs(1));
    EXPECT_EQ(spanning->EndPos().Offset(), 2);
    TMvTextStorage read;
    mvnative::Load(read, mvnative::Save(document));
    EXPECT_EQ(read.ObjectCount(), 1);
}

TEST(DocumentObjectRemoval, ABusyObjectSurvivesItsEmptyMomentAndGoesWhenStillEmpty) {
    TMvTextStorage document;
    Fill(document, QStringLiteral("abcdef"));
    TMvTextObject* object = PlaceAround(document, 0, 2, 4);
    {
        // While this guard lives, the object must outlast losing its text, so code working on it
        // can empty it and fill it again.
        TMvObjectBusy busy(*object, 0);
        TMvSelection selection;
        selection.Set(document.Paragraphs(0), 2, document.Paragraphs(0), 4);
        document.DeleteSelection(selection);
        EXPECT_EQ(document.ObjectCount(), 1);
        EXPECT_TRUE(object->HoldsNoText());
    }
    // The next change finds it still without text.
    document.InsertText(TMvPosition(document.Paragraphs(0), 0), QStringLiteral("x"));
    // The "x" went in at offset 0, outside the object's empty place at 2, so it did not fill the
    // object. Any change to the text is enough to trigger the removal.
    EXPECT_EQ(document.ObjectCount(), 0);
}

struct SplitCase {
    // Whether the object lets a paragraph end inside it. If not, the line break is dropped but the
    // text is kept: "X\r\nY" at offset 3 gives "abcXYdef" instead of "abcX|Ydef".
    bool breaks;
    const char* lines;
};

class DocumentSplitting : public testing::TestWithParam<SplitCase> {};

TEST_P(DocumentSplitting, ALineBreakInsideAnObjectSplitsOnlyWhereTheObjectAllows) {
    TMvTextStorage document;
    Fill(document, QStringLiteral("abcdef"));
    auto object = std::make_unique<TTestObject>();
    // Must be set before the object is moved into the document, as the unique_ptr is empty
    // afterwards.
    object->breaks = GetParam().breaks;
    PlaceAround(document, 0, 1, 5, std::move(object));
    document.InsertText(TMvPosition(document.Paragraphs(0), 3), QStringLiteral("X\r\nY"));
    EXPECT_EQ(Lines(document), QString::fromLatin1(GetParam().lines));
    // When the split is allowed, the object is not divided: a single one spans both paragraphs.
    EXPECT_EQ(document.ObjectCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, DocumentSplitting,
                         testing::Values(SplitCase{false, "abcXYdef"},
                                         SplitCase{true, "abcX|Ydef"}));

TEST(DocumentSplitting, BookmarksAtTheSplitFollowTheirGravity) {
    TMvTextStorage document;
    Fill(document, QStringLiteral("abcdef"));
    TMvBookmark stays(true);
    TMvBookmark moves(false);
    TMvBookmark after(true);
    stays.SetPosition(document.Paragraphs(0), 3);
    moves.SetPosition(document.Paragraphs(0), 3);
    after.SetPosition(document.Paragraphs(0), 5);
    // Split returns the new paragraph that holds the text from the offset on.
    TMvTextParagraph* next = Text(document, 0)->Split(3);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(Lines(document), "abc|def");
    EXPECT_EQ(stays.Paragraph(), document.Paragraphs(0));
    EXPECT_EQ(stays.Offset(), 3);
    EXPECT_EQ(moves.Paragraph(), next);
    EXPECT_EQ(moves.Offset(), 0);
    EXPECT_EQ(after.Paragraph(), next);
    // Offset 5 less the 3 characters that stayed in the first paragraph.
    EXPECT_EQ(after.Offset(), 2);
    // At offset 0 every bookmark moves to the new paragraph.
    TMvBookmark atStart(true);
    atStart.SetPosition(next, 0);
    // Leaves paragraph 1 empty and carries "def" on to paragraph 2, so a bookmark before the "d"
    // stays with it even though its gravity is to stay.
    Text(document, 1)->Split(0);
    EXPECT_EQ(atStart.Paragraph(), document.Paragraphs(2));
    EXPECT_EQ(Lines(document), "abc||def");
}

// A paragraph begun at the end of a heading takes the heading's next style; the rest of a
// heading split in its middle stays a heading. The native format keeps the next style.
TEST(DocumentSplitting, OnlyAParagraphBegunAtTheEndTakesTheNextStyle) {
    TMvTextStorage document;
    Fill(document, QStringLiteral("heading"));
    auto made = std::make_unique<TMvParagraphStyle>();
    made->SetStyleName(QStringLiteral("Заголовок 1"));
    made->SetBold(true);
    TMvParagraphStyle* heading = document.Styles().AddAs(std::move(made));
    heading->SetNextStyle(document.DefaultParagraphStyle());
    Text(document, 0)->AssignStyle(heading);
    Text(document, 0)->Split(4);
    EXPECT_EQ(Text(document, 1)->Style(), heading);
    // Length() counts the mark, so this is offset 4 of "ing", behind the mark, and still counts as
    // the end. The new paragraph is empty, which gives the trailing "|".
    Text(document, 1)->Split(Text(document, 1)->Length());
    EXPECT_EQ(Lines(document), "head|ing|");
    EXPECT_EQ(Text(document, 2)->Style(), document.DefaultParagraphStyle());
    mvnative::Register();
    TMvTextStorage copy;
    mvnative::Load(copy, mvnative::Save(document));
    const auto* read =
        dynamic_cast<const TMvParagraphStyle*>(copy.Styles().FindByName(heading->StyleName()));
    ASSERT_NE(read, nullptr);
    // The loaded style must refer to the copy's own default style; a pointer into the source
    // document would fail here.
    EXPECT_EQ(read->NextStyle(), copy.DefaultParagraphStyle());
}

// "before|[table]|after": a table of 2 columns and 3 rows whose cells hold "r<row>c<column>".
class DocumentTableSplitting : public testing::TestWithParam<std::pair<int, int>> {
protected:
    // Runs anew for each test and each parameter, so splitting one table does not affect the next
    // case.
    void SetUp() override {
        Fill(document, QStringLiteral("before|after"));
        table = document.InsertTable(TMvPosition(document.Paragraphs(0), 0), 2, 0, 3);
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 2; ++c) {
                document.InsertText(TMvPosition(table->CellAt(r, c)->First(), 0),
                                    QStringLiteral("r%1c%2").arg(r).arg(c));
            }
        }
    }

    // The cells' texts row by row, rows separated by "/".
    static QString Cells(const TMvTableParagraph& t) {
        QStringList rows;
        for (int r = 0; r < t.RowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < t.ColumnCount(); ++c) {
                const TMvTableCell* cell = t.CellAt(r, c);
                // A "?" marks a place with no cell or with a cell that names another table as its
                // owner. This catches rows that were moved without having their owner updated.
                // Four characters are the whole of "r0c0" without its mark.
                cells << (cell && cell->Table() == &t ? cell->First()->GetText(0, 4) : "?");
            }
            rows << cells.join(u',');
        }
        return rows.join(u'/');
    }

    // Neighbours must be strictly ascending, so two flows that compare equal also fail. With fewer
    // than two flows the result is true.
    static bool FlowsSorted(const TMvTextStorage& d) {
        for (int i = 1; i < d.FlowCount(); ++i) {
            if (d.Flows(i - 1)->Compare(*d.Flows(i)) >= 0) {
                return false;
            }
        }
        return true;
    }

    TMvTextStorage document;
    TMvTableParagraph* table = nullptr;
};

// (offset, rows left in the first table; 0 = refused).
TEST_P(DocumentTableSplitting, MovesTheRowsFromTheOffsetOnIntoANewTableAfterIt) {
    // A row of two cells takes three offsets, the third being its end, so rows begin at 0, 3 and
    // 6. The rows kept are (offset + 1) / 3: offset 2 keeps 1, 4 also keeps 1 because its row
    // moves whole, and 5 keeps 2. Results of 0 or all 3 are refused.
    const auto [offset, kept] = GetParam();
    TMvParagraph* next = table->Split(offset);
    if (kept == 0) {
        EXPECT_EQ(next, nullptr);
        EXPECT_EQ(Lines(document), "before|[table]|after");
        // A refused split must leave the table exactly as it was.
        EXPECT_EQ(Cells(*table), "r0c0,r0c1/r1c0,r1c1/r2c0,r2c1");
        return;
    }
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(next->IsTable());
    auto* second = static_cast<TMvTableParagraph*>(next);
    const QStringList rows{"r0c0,r0c1", "r1c0,r1c1", "r2c0,r2c1"};
    EXPECT_EQ(Lines(document), "before|[table]|[table]|after");
    EXPECT_EQ(document.TableCount(), 2);
    EXPECT_EQ(Cells(*table), rows.mid(0, kept).join(u'/'));
    EXPECT_EQ(Cells(*second), rows.mid(kept).join(u'/'));
    // The end of the last row is not counted in the length: one kept row gives 2, two give 5.
    EXPECT_EQ(table->Length(), 3 * kept - 1);
    EXPECT_EQ(second->Column(1).defined, table->Column(1).defined);
    // The moved cells now belong to a later table, and the list of flows must still be in text
    // order.
    EXPECT_TRUE(FlowsSorted(document));
    // Both tables are whole: they are written and read back as they are.
    TMvTextStorage read;
    mvnative::Load(read, mvnative::Save(document));
    // Two tables with no paragraph between them must not run together into one when read back.
    ASSERT_EQ(Lines(read), "before|[table]|[table]|after");
    EXPECT_EQ(Cells(*read.Tables(0)), Cells(*table));
    EXPECT_EQ(Cells(*read.Tables(1)), Cells(*second));
}

INSTANTIATE_TEST_SUITE_P(Cases, DocumentTableSplitting,
                         testing::Values(std::pair{0, 0}, std::pair{1, 0},  // nothing would stay
                                         std::pair{2, 1},                   // the first row's end
                                         std::pair{3, 1}, std::pair{4, 1}, std::pair{5, 2},
                                         std::pair{7, 2},
                                         std::pair{8, 0}));  // the end: nothing would move

// This test shares the fixture but has no parameter, so GetParam must not be called in it.
TEST_F(DocumentTableSplitting, BookmarksInTheMovedRowsFollowThem) {
    TMvBookmark before(false);
    TMvBookmark staysAtSplit(true);
    TMvBookmark movesAtSplit(false);
    TMvBookmark later(false);
    before.SetPosition(table, 1);
    staysAtSplit.SetPosition(table, 3);
    movesAtSplit.SetPosition(table, 3);
    later.SetPosition(table, 7);
    TMvParagraph* second = table->Split(3);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(before.Paragraph(), table);
    EXPECT_EQ(before.Offset(), 1);
    EXPECT_EQ(staysAtSplit.Paragraph(), table);
    // Offset 3 no longer exists in the first table, which keeps one row and has length 2. A
    // bookmark that stays is drawn back to that end.
    EXPECT_EQ(staysAtSplit.Offset(), table->Length());
    EXPECT_EQ(movesAtSplit.Paragraph(), second);
    EXPECT_EQ(movesAtSplit.Offset(), 0);
    EXPECT_EQ(later.Paragraph(), second);
    // Offset 7 less the 3 offsets of the row left behind: still the second cell of the last row.
    EXPECT_EQ(later.Offset(), 4);
}

}  // namespace
