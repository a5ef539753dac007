// Sections split and joined; embedded objects placed, nested, filled part by part, moved under
// another parent and dissolved.

#include <gtest/gtest.h>

#include "EditingSupport.h"
#include "editor/model/document/NativeFilter.h"

namespace {

using namespace editing;

// A one-character string for the mark that stands in an object part without text. The expected
// texts below count it as one offset, so two empty parts take two offsets.
const QString Placeholder(mvunits::ObjectPlaceholder);

// SplitSection takes the paragraph that is to open the new section: splitting "a|b|c" at paragraph
// 1 leaves "a" in section 0 and moves "b" and "c" to the new one. The moved paragraphs answer with
// the new section as their Flow, and the paper size and orientation are carried over, so the split
// alone changes no page layout.
TEST(DocumentSections, SplitAndJoinKeepTheTextAndThePageSetup) {
    TMvTextStorage document;
    Fill(document, QStringLiteral("a|b|c"));
    document.Sections(0)->SetPaperSize(psA5);
    document.Sections(0)->SetLandscape(true);
    TMvSection* second = document.SplitSection(*document.Paragraphs(1));
    ASSERT_EQ(document.SectionCount(), 2);
    EXPECT_EQ(document.Sections(1), second);
    EXPECT_EQ(document.Sections(0)->Last(), document.Paragraphs(0));
    EXPECT_EQ(second->First(), document.Paragraphs(1));
    EXPECT_EQ(second->Last(), document.Paragraphs(2));
    EXPECT_EQ(document.Paragraphs(2)->Flow(), second);
    EXPECT_EQ(second->PaperSize(), psA5);
    EXPECT_TRUE(second->Landscape());
    EXPECT_EQ(document.MainCount(), 3);

    // The round trip through the native format shows that the section boundary is stored, which
    // the unchanged lines of text alone would not reveal.
    TMvTextStorage read;
    mvnative::Load(read, mvnative::Save(document));
    EXPECT_EQ(read.SectionCount(), 2);
    EXPECT_EQ(Lines(read), "a|b|c");

    // JoinSections takes the section that stays and draws the following one into it. Its
    // paragraphs must get the remaining section as their Flow again.
    EXPECT_TRUE(document.JoinSections(*document.Sections(0)));
    EXPECT_EQ(document.SectionCount(), 1);
    EXPECT_EQ(document.Sections(0)->Last(), document.Paragraphs(2));
    EXPECT_EQ(document.Paragraphs(1)->Flow(), document.Sections(0));
    // The remaining section has no follower, so the call reports false instead of raising an
    // error, and the text stays as it was.
    EXPECT_FALSE(document.JoinSections(*document.Sections(0)));
    EXPECT_EQ(Lines(document), "a|b|c");
}

TEST(DocumentSections, ASectionIsNotSplitWhereAPartWouldBeEmpty) {
    TMvTextStorage document;
    Fill(document, QStringLiteral("only"));
    // A new section brings a paragraph of its own, so its First() can take text at once. The line
    // break pair then gives the section two paragraphs, which shows that the refusal depends on
    // the paragraph's place and not on the section's size.
    TMvSection* second = document.AddSection();
    document.InsertText(TMvPosition(second->First(), 0), QStringLiteral("x\r\ny"));
    TMvTableParagraph* table = document.InsertTable(TMvPosition(second->First(), 0), 1, 0, 1);
    const std::string refused = "Невозможно разбить раздел состоящий из одного абзаца";
    struct Case {
        TMvParagraph* paragraph;
        std::string message;
    };
    // A split at the first paragraph of a section would leave nothing before the boundary. A
    // cell's paragraph fails earlier and with another message, because its flow is a cell and not
    // a section.
    const Case cases[] = {
        {document.Paragraphs(0), refused},       // the first of the text, alone in its section
        {second->First(), refused},              // the first of its section
        {table->CellAt(0, 0)->First(), "!!!!"},  // in a cell: no section
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Message([&] { document.SplitSection(*c.paragraph); }), c.message);
    }
    // The count is still two after three refused calls: the check comes before any change to the
    // sections.
    EXPECT_EQ(document.SectionCount(), 2);
}

// An object with n parts has n + 1 base points: point i opens part i and the last one closes the
// object. With two empty parts inserted at offset 2 the points are 2, 3 and 4.
TEST(DocumentObjectPlacing, InsertAtGivesEachPartAPlaceholderAndEdgesStayOutside) {
    TMvTextStorage document;
    Fill(document, QStringLiteral("abcd"));
    TMvTextParagraph* p = Text(document, 0);
    TMvTextObject* object =
        document.InsertObjectAt(std::make_unique<TTestObject>(2), TMvPosition(p, 2));
    ASSERT_EQ(object->PartCount(), 2);
    EXPECT_EQ(p->Chars(), "ab" + Placeholder + Placeholder + "cd\r");
    EXPECT_EQ(object->BasePoint(0).Offset(), 2);
    EXPECT_EQ(object->BasePoint(1).Offset(), 3);
    EXPECT_EQ(object->BasePoint(2).Offset(), 4);
    EXPECT_EQ(p->ObjectOfChar(2), object);
    EXPECT_EQ(p->ObjectOfChar(3), object);
    // The state flag must be down once the insertion has returned.
    EXPECT_EQ(object->StateFlags() & TMvTextObject::stInsertingAt, 0);

    // Text put at the first base point pushes the object on, and text put at its end leaves the
    // end where it is. After "<" the object spans 3 to 5, and ">" lands at 5 without joining it.
    document.InsertText(TMvPosition(p, 2), QStringLiteral("<"));
    document.InsertText(TMvPosition(p, object->EndPos().Offset()), QStringLiteral(">"));
    EXPECT_EQ(p->Chars(), "ab<" + Placeholder + Placeholder + ">cd\r");
    EXPECT_EQ(p->ObjectOfChar(2), nullptr);
    EXPECT_EQ(p->ObjectOfChar(5), nullptr);
    EXPECT_EQ(object->BeginPos().Offset(), 3);
    EXPECT_EQ(object->EndPos().Offset(), 5);

    // A second object inside the first one becomes its child.
    auto* outer = static_cast<TTestObject*>(object);
    // Offset 4 is the object's middle base point, between its two placeholders, so the insertion
    // falls inside it although it is also a boundary of parts.
    TMvTextObject* inner =
        document.InsertObjectAt(std::make_unique<TTestObject>(), TMvPosition(p, 4));
    EXPECT_EQ(inner->Parent(), outer);
    EXPECT_EQ(outer->added, 1);
    EXPECT_EQ(p->ObjectOfChar(4), inner);
    EXPECT_TRUE(ObjectListSorted(document));
    // Typed at the child's first base point: outside the child, inside its parent.
    document.InsertText(TMvPosition(p, 4), QStringLiteral("-"));
    EXPECT_EQ(p->ObjectOfChar(4), outer);
    EXPECT_EQ(p->ObjectOfChar(5), inner);

    // An atomic object takes no children.
    outer->atomic = true;
    // Offset 6 lies behind the child and before the outer object's second placeholder, so the
    // outer object would be the parent. The refusal comes through as an exception and the object
    // count stays at two.
    EXPECT_EQ(Message([&] {
                  document.InsertObjectAt(std::make_unique<TTestObject>(), TMvPosition(p, 6));
              }),
              "!!!!");
    EXPECT_EQ(document.ObjectCount(), 2);
}

TEST(DocumentObjectPlacing, TextTypedInsideAnObjectPassesItsFilter) {
    TMvTextStorage document;
    Fill(document, QStringLiteral("[ab]"));
    auto* object = static_cast<TTestObject*>(PlaceAround(document, 0, 1, 3));
    // The filter edits the typed text in place. Emptying it cancels the insertion: "x" arrives as
    // "X" between "a" and "b", while "drop" leaves no trace.
    object->typed = [](QString& text) { text = text == "drop" ? QString() : text.toUpper(); };
    TMvTextParagraph* p = Text(document, 0);
    document.InsertText(TMvPosition(p, 2), QStringLiteral("x"));
    document.InsertText(TMvPosition(p, 2), QStringLiteral("drop"));
    document.InsertText(TMvPosition(p, 0), QStringLiteral("y"));  // outside: not filtered
    EXPECT_EQ(Lines(document), "y[aXb]");
}

// For equal ranges the later object becomes the outer one. Code that places several objects on the
// same range therefore has to work from the inside out.
TEST(DocumentObjectAssigning, TheParentIsTheObjectAroundTheRange) {
    TMvTextStorage document;
    Fill(document, QStringLiteral("0123456789"));
    TMvTextObject* first = PlaceAround(document, 0, 2, 6);
    // The same range again: the new object wraps the first one.
    TMvTextObject* wrapper = PlaceAround(document, 0, 2, 6);
    EXPECT_EQ(first->Parent(), wrapper);
    EXPECT_EQ(wrapper->Parent(), nullptr);
    // The parent comes before its child in the document's object list, even though both begin at
    // the same offset.
    EXPECT_EQ(document.Objects(0), wrapper);
    // Starting at the first one's start and ending inside it: its child.
    TMvTextObject* inside = PlaceAround(document, 0, 2, 4);
    EXPECT_EQ(inside->Parent(), first);
    // Offset 5 is past the innermost object (2 to 4) but still within the first (2 to 6).
    // ObjectOfChar gives the deepest object that holds the character, here the first and not its
    // wrapper.
    EXPECT_EQ(Text(document, 0)->ObjectOfChar(5), first);
    EXPECT_TRUE(ObjectListSorted(document));
}

// The atomic field covers 3 to 6. It refuses a range within it, an atomic object around it and a
// range that crosses its edge, and accepts an ordinary object around the whole of it.
TEST(DocumentObjectAssigning, AtomicObjectsRefuseChildrenAndAreWrappedOnlyByOthers) {
    TMvTextStorage document;
    Fill(document, QStringLiteral("0123456789"));
    auto atomic = std::make_unique<TTestObject>();
    atomic->atomic = true;
    TMvTextObject* field = PlaceAround(document, 0, 3, 6, std::move(atomic));
    EXPECT_EQ(Message([&] { PlaceAround(document, 0, 4, 5); }), "!!!");
    TTestObject loose;
    // AssignObject attaches an object that exists already, here one on the stack, and refuses the
    // same place with a message of its own.
    EXPECT_EQ(Message([&] {
                  document.AssignObject(TMvPosition(document.Paragraphs(0), 4),
                                        TMvPosition(document.Paragraphs(0), 5), loose);
              }),
              "Не можна вставити поле");
    auto atomicWrapper = std::make_unique<TTestObject>();
    atomicWrapper->atomic = true;
    EXPECT_EQ(Message([&] { PlaceAround(document, 0, 2, 7, std::move(atomicWrapper)); }), "!!!");
    // The range 4 to 8 begins inside the field and ends two offsets behind it. Objects may nest
    // but not overlap partly, or the parent relation would have no answer.
    EXPECT_EQ(Message([&] { PlaceAround(document, 0, 4, 8); }), "!!!!");   // across its edge
    EXPECT_EQ(Message([&] { PlaceAround(document, 0, 7, 40); }), "!!!!");  // past the text
    EXPECT_EQ(document.ObjectCount(), 1);
    // Offset 2 was part of the refused atomic wrapper's range. Being free again shows that a
    // failed placing leaves no characters assigned.
    EXPECT_EQ(Text(document, 0)->ObjectOfChar(2), nullptr);
    TMvTextObject* wrapper = PlaceAround(document, 0, 2, 7);
    EXPECT_EQ(field->Parent(), wrapper);
}

TEST(DocumentObjectAssigning, ReParentAsksTheNewParent) {
    TMvTextStorage document;
    Fill(document, QStringLiteral("0123456789"));
    auto* host = static_cast<TTestObject*>(PlaceAround(document, 0, 1, 9));
    TMvTextObject* child = PlaceAround(document, 0, 3, 5);
    ASSERT_EQ(child->Parent(), host);
    // Parentage can be changed without touching the ranges: the child still lies at 3 to 5 inside
    // the host's 1 to 9, yet has no parent.
    child->ReParent(nullptr);
    EXPECT_EQ(child->Parent(), nullptr);
    host->atomic = true;
    EXPECT_EQ(Message([&] { child->ReParent(host); }), "!!!");
    host->atomic = false;
    child->ReParent(host);
    EXPECT_EQ(child->Parent(), host);
    EXPECT_EQ(host->attached, 1);
    // Accepting a descendant as the parent would close the parent chain into a loop, and a walk up
    // to the root would not end.
    EXPECT_EQ(Message([&] { host->ReParent(child); }), "!!!");  // its own descendant
    EXPECT_TRUE(ObjectListSorted(document));
}

// One replacement in a two-part object: the part to fill, its new text and the texts expected in
// both parts afterwards. Part 0 holds "old" and part 1 a placeholder before the replacement.
struct PartTextCase {
    int part;
    const char16_t* text;
    const char16_t* part0;
    const char16_t* part1;
};

class DocumentObjectParts : public testing::TestWithParam<PartTextCase> {};

TEST_P(DocumentObjectParts, SetPartTextReplacesOnlyThatPart) {
    const PartTextCase& c = GetParam();
    TMvTextStorage document;
    Fill(document, QStringLiteral("ab|cd"));
    TMvTextObject* object = document.InsertObjectAt(std::make_unique<TTestObject>(2),
                                                    TMvPosition(document.Paragraphs(0), 1));
    object->SetPartText(0, QStringLiteral("old"));
    object->SetPartText(c.part, QString::fromUtf16(c.text));
    EXPECT_EQ(object->GetPartText(0), QString::fromUtf16(c.part0));
    EXPECT_EQ(object->GetPartText(1), QString::fromUtf16(c.part1));
    // The two parts lie next to each other from offset 1 on, so their joined text gives both the
    // expected line and the offsets that must belong to the object. For "old" and "Іван" these are
    // 1 to 7.
    const QString all = QString::fromUtf16(c.part0) + QString::fromUtf16(c.part1);
    EXPECT_EQ(Lines(document), "a" + all + "b|cd");
    for (int i = 1; i <= all.size(); ++i) {
        EXPECT_EQ(Text(document, 0)->ObjectOfChar(i), object) << i;
    }
    // Replacing text deletes and inserts right at the base points, so their gravity has to be
    // right afterwards. All but the last move on with text inserted at them, while the last stays,
    // which keeps text typed at either edge outside the object.
    EXPECT_FALSE(object->BasePoint(0).StayBefore());
    EXPECT_FALSE(object->BasePoint(1).StayBefore());
    EXPECT_TRUE(object->BasePoint(2).StayBefore());
    EXPECT_EQ(document.ObjectCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentObjectParts,
    testing::Values(PartTextCase{1, u"Іван", u"old", u"Іван"},             // an empty part
                    PartTextCase{0, u"Петренко", u"Петренко", u"\uFFFC"},  // a filled part
                    PartTextCase{0, u"", u"\uFFFC", u"\uFFFC"},            // emptied: a placeholder
                    PartTextCase{1, u"x", u"old", u"x"}));

TEST(DocumentObjectParts, UpdateContentMayBreakLinesAndIsNoModification) {
    TMvTextStorage document;
    Fill(document, QStringLiteral("ab"));
    auto* object = static_cast<TTestObject*>(document.InsertObjectAt(
        std::make_unique<TTestObject>(), TMvPosition(document.Paragraphs(0), 1)));
    // The refresh callback runs within UpdateContent, and that state lets the part take a line
    // break. The same kind of text set later by a plain SetPartText loses its break.
    object->refresh = [](TTestObject& self) { self.SetPartText(0, QStringLiteral("x\r\ny")); };
    // The counters are cleared first, so the check after the update sees only what the update
    // itself did.
    document.SetModified(0, 0);
    object->UpdateContent();
    EXPECT_EQ(object->refreshed, 1);
    EXPECT_EQ(Lines(document), "ax|yb");
    EXPECT_EQ(object->GetPartText(0), "x\r\ny");
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(object->StateFlags() & TMvTextObject::stUpdating, 0);
    // Outside an update the object allows no break: the text stays on one line.
    object->SetPartText(0, QStringLiteral("p\r\nq"));
    EXPECT_EQ(Lines(document), "apqb");
    EXPECT_TRUE(document.IsModified());

    // An object that has no place in a document is passed over: its refresh is not run and no
    // error is raised.
    TTestObject unplaced;
    unplaced.UpdateContent();
    EXPECT_EQ(unplaced.refreshed, 0);
}

TEST(DocumentObjectParts, AddDeleteAndCopyParts) {
    TMvTextStorage document;
    Fill(document, QStringLiteral("[]"));
    TMvTextObject* object = document.InsertObjectAt(std::make_unique<TTestObject>(),
                                                    TMvPosition(document.Paragraphs(0), 1));
    object->SetPartText(0, QStringLiteral("one"));
    TMvTextStorage content;
    Fill(content, QStringLiteral("three"));
    // AddPart takes the index of the part to insert behind, not the index of the new part. Adding
    // twice behind part 0 therefore puts the second addition ahead of the first: "one",
    // placeholder, "three".
    object->AddPart(0, &content);
    object->AddPart(0);  // between the two: a placeholder
    ASSERT_EQ(object->PartCount(), 3);
    EXPECT_EQ(object->GetPartText(0), "one");
    EXPECT_EQ(object->GetPartText(1), Placeholder);
    EXPECT_EQ(object->GetPartText(2), "three");
    EXPECT_EQ(Lines(document), "[one" + Placeholder + "three]");
    EXPECT_EQ(Text(document, 0)->ObjectOfChar(8), object);
    // The closing point keeps its gravity however many parts are added, and the points between the
    // parts keep the opposite one.
    EXPECT_TRUE(object->EndPos().StayBefore());
    EXPECT_FALSE(object->BasePoint(2).StayBefore());

    std::unique_ptr<TMvTextStorage> copy = object->CopyPart(2);
    EXPECT_EQ(Lines(*copy), "three");

    // Later parts move down by one index, so the same call with 1 first removes the placeholder
    // and then "three".
    object->DeletePart(1);
    ASSERT_EQ(object->PartCount(), 2);
    EXPECT_EQ(object->GetPartText(1), "three");
    object->DeletePart(1);
    EXPECT_EQ(Lines(document), "[one]");
    EXPECT_TRUE(object->EndPos().StayBefore());
    // The last remaining part cannot be deleted: an object keeps at least one.
    EXPECT_EQ(Message([&] { object->DeletePart(0); }), "!!!!");
    EXPECT_EQ(Message([&] { object->GetPartText(5); }), "List index out of bounds (5)");
    EXPECT_EQ(document.ObjectCount(), 1);
}

// A part that ends after a paragraph mark is followed by a new part that starts the next
// paragraph: content ending with a mark comes in as whole paragraphs of the object, the objects
// in it the object's children, and the text after the object stays outside it.
TEST(DocumentObjectParts, ContentEndingWithAMarkAddsWholeParagraphs) {
    struct Case {
        QString lines;
        QString after;  // the text then
    };
    for (const Case& c : {Case{"ab|cd", "ab|xy|cd"}, Case{"ab", "ab|xy|"}}) {
        const std::string label = c.lines.toStdString();
        TMvTextStorage document;
        Fill(document, c.lines);
        TMvParagraph* first = document.Paragraphs(0);
        // The range 0 to 3 takes in "ab" and its paragraph mark, so the object's end is behind the
        // mark and the new part has to begin a paragraph.
        TMvTextObject* object = document.InsertObjectAround(
            std::make_unique<TTestObject>(), TMvPosition(first, 0), TMvPosition(first, 3));
        TMvTextStorage content;
        Fill(content, QStringLiteral("xy|"));
        // The nested object covers "x" alone. It must come across with the content and get the
        // receiving object as its parent.
        content.InsertObjectAround(std::make_unique<TTestObject>(),
                                   TMvPosition(content.Paragraphs(0), 0),
                                   TMvPosition(content.Paragraphs(0), 1));
        object->AddPart(0, &content);
        EXPECT_EQ(Lines(document), c.after) << label;
        ASSERT_EQ(object->PartCount(), 2) << label;
        // Part text gives a paragraph mark as a line break pair, so the mark counts as part of the
        // added content.
        EXPECT_EQ(object->GetPartText(1), "xy\r\n") << label;
        EXPECT_EQ(object->BasePoint(1).Paragraph(), document.Paragraphs(1)) << label;
        EXPECT_EQ(object->BasePoint(1).Offset(), 0) << label;
        // The end lies at the start of the paragraph after the added one. When the object held the
        // whole text, as with "ab", an empty paragraph must be there to carry that end.
        EXPECT_EQ(object->EndPos().Paragraph(), document.Paragraphs(2)) << label;
        EXPECT_EQ(object->EndPos().Offset(), 0) << label;
        auto* xy = Text(document, 1);
        // IsWithin is asked instead of comparing objects, because the first character belongs to
        // the nested object and is in the outer one only through it.
        for (int i = 0; i < xy->Length(); ++i) {
            EXPECT_TRUE(xy->ObjectOfChar(i) && xy->ObjectOfChar(i)->IsWithin(object))
                << label << " offset " << i;
        }
        EXPECT_EQ(Text(document, 2)->ObjectOfChar(0), nullptr) << label;
        ASSERT_EQ(document.ObjectCount(), 2) << label;
        EXPECT_EQ(document.Objects(1)->Parent(), object) << label;
        EXPECT_EQ(document.Objects(1)->BeginPos().Paragraph(), xy) << label;
    }
}

// RemoveObjects takes away the objects that lie wholly within the range but leaves their text. An
// object that reaches past the range survives, even when the range cuts through it.
TEST(DocumentObjectRemoving, DissolvesObjectsInsideAndDeletesTheMarksTheyLeave) {
    TMvTextStorage document;
    Fill(document, QStringLiteral("abcdefgh"));
    TMvTextParagraph* p = Text(document, 0);
    TMvTextObject* dissolved =
        document.InsertObjectAt(std::make_unique<TTestObject>(), TMvPosition(p, 2));
    TMvTextObject* reaching = PlaceAround(document, 0, 5, 8);  // "efg", reaches past the range
    // This object's placeholder is at 6, and the surrounding one now spans 5 to 9. The range 0 to
    // 7 used below thus holds the inner object whole and the outer one in part.
    TMvTextObject* inReaching =
        document.InsertObjectAt(std::make_unique<TTestObject>(), TMvPosition(p, 6));
    ASSERT_EQ(inReaching->Parent(), reaching);
    ASSERT_EQ(p->Chars(), "ab" + Placeholder + "cd" + "e" + Placeholder + "fgh\r");
    (void)dissolved;
    document.RemoveObjects(TMvPosition(p, 0), TMvPosition(p, 7));
    ASSERT_EQ(document.ObjectCount(), 1);
    EXPECT_EQ(document.Objects(0), reaching);
    // The free placeholder went; the one now in the reaching object's text stays.
    EXPECT_EQ(p->Chars(), "abcde" + Placeholder + "fgh\r");
    // Deleting the free placeholder at 2 shifts everything behind it by one: the kept placeholder
    // goes from 6 to 5 and the surviving object from 5 to 9 to 4 to 8.
    EXPECT_EQ(p->ObjectOfChar(5), reaching);
    EXPECT_EQ(reaching->BeginPos().Offset(), 4);
    EXPECT_EQ(reaching->EndPos().Offset(), 8);

    // The range of an object itself: its own ends may be given.
    document.RemoveObjects(reaching->BeginPos(), reaching->EndPos());
    // With the last object gone no object holds the kept placeholder any more, so it is deleted
    // too and the original text is back.
    EXPECT_EQ(document.ObjectCount(), 0);
    EXPECT_EQ(p->Chars(), "abcdefgh\r");
}

}  // namespace
