// Copying between documents: where the text lands, the styles it brings, tables with their
// cells, embedded objects cloned or left out, and the clipboard's rules on top.

#include <gtest/gtest.h>

#include <QMimeData>

#include "EditingSupport.h"
#include "editor/model/document/NativeFilter.h"
#include "editor/model/operations/Clipboard.h"
#include "editor/model/operations/Copying.h"

namespace {

using namespace editing;

// One selection in the source "AB|CD|EF", the target's lines after the insertion and the position
// handed back. An offset one past the last letter takes in the paragraph mark too: 0 to 3 in "AB"
// is A, B and the mark.
struct InsertCase {
    int startParagraph, startOffset, endParagraph, endOffset;
    const char* lines;
    int afterParagraph, afterOffset;
};

// Holds no state: each case builds its own two documents in the test body.
class DocumentCopying : public testing::TestWithParam<InsertCase> {};

TEST_P(DocumentCopying, TheSelectedTextLandsAtThePosition) {
    const InsertCase& c = GetParam();
    TMvTextStorage source;
    Fill(source, QStringLiteral("AB|CD|EF"));
    TMvTextStorage target;
    Fill(target, QStringLiteral("xy"));
    TMvSelection selection;
    selection.Set(source.Paragraphs(c.startParagraph), c.startOffset,
                  source.Paragraphs(c.endParagraph), c.endOffset);
    // The insertion point is the same in every case, between "x" and "y". What comes back is the
    // place right behind the inserted text: for "xB|Cy" that is paragraph 1, offset 1, between "C"
    // and "y".
    const TMvPosition after =
        mvcopy::InsertSelection(target, TMvPosition(target.Paragraphs(0), 1), selection, true);
    EXPECT_EQ(Lines(target), QString::fromLatin1(c.lines));
    EXPECT_EQ(after.Paragraph(), target.Paragraphs(c.afterParagraph));
    EXPECT_EQ(after.Offset(), c.afterOffset);
    // Copying must leave the source as it was.
    EXPECT_EQ(Lines(source), "AB|CD|EF");
}

// Each copied mark splits the target once, and "y" moves to the last piece. In the last case three
// marks are copied, so "y" ends up alone in paragraph 3 and the position is its offset 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentCopying,
    testing::Values(InsertCase{0, 0, 0, 2, "xABy", 0, 3},           // within a paragraph
                    InsertCase{0, 1, 1, 1, "xB|Cy", 1, 1},          // across a mark
                    InsertCase{0, 0, 0, 3, "xAB|y", 1, 0},          // a paragraph with its mark
                    InsertCase{1, 0, 2, 1, "xCD|Ey", 1, 1},         // a whole one, then a part
                    InsertCase{0, 0, 2, 3, "xAB|CD|EF|y", 3, 0}));  // all, the last mark too

TEST(DocumentCopying, RefusesAnUnplacedSelectionOrOneOfTheSameDocumentCopiesUpToTheEnd) {
    TMvTextStorage document;
    Fill(document, QStringLiteral("abc"));
    const TMvPosition at(document.Paragraphs(0), 1);
    TMvSelection unplaced;
    EXPECT_EQ(Message([&] { mvcopy::InsertSelection(document, at, unplaced, true); }),
              "Невозможно вставить пустое выделение");
    // A selection reaching past the text copies what is there.
    TMvTextStorage source;
    // The paragraph is "d", "e" and its mark. From offset 1 to 40 there are only "e" and the mark
    // to take, so the target becomes "xe" and "y".
    Fill(source, QStringLiteral("de"));
    TMvSelection past;
    past.Set(source.Paragraphs(0), 1, source.Paragraphs(0), 40);
    TMvTextStorage formatted;
    Fill(formatted, QStringLiteral("xy"));
    mvcopy::InsertSelection(formatted, TMvPosition(formatted.Paragraphs(0), 1), past, true);
    EXPECT_EQ(Lines(formatted), "xe|y");
    // This selection is placed and holds two letters, yet it is refused because it lies in the
    // document being inserted into. The message is the same as for the unplaced one.
    TMvSelection own;
    own.Set(document.Paragraphs(0), 0, document.Paragraphs(0), 2);
    EXPECT_EQ(Message([&] { mvcopy::InsertSelection(document, at, own, true); }),
              "Невозможно вставить пустое выделение");
    // Neither refused call may have changed anything.
    EXPECT_EQ(Lines(document), "abc");
}

TMvParagraphStyle* NamedParagraphStyle(TMvTextStorage& document, const QString& name,
                                       TMvParagraphAlign alignment) {
    // Ownership of the style passes to the document's list; the returned pointer is borrowed and
    // must not be used after the document is gone.
    auto style = std::make_unique<TMvParagraphStyle>();
    style->SetStyleName(name);
    style->SetAlignment(alignment);
    return document.Styles().AddAs(std::move(style));
}

TEST(DocumentCopying, NamedStylesAreMatchedByNameOverwrittenOnlyWithoutObjects) {
    // Both documents have a style of the same name, right-aligned in the source and justified in
    // the target. With objects the target's settings stay; without them the source's are written
    // over them.
    for (const bool withObjects : {true, false}) {
        TMvTextStorage source;
        Fill(source, QStringLiteral("quote|plain"));
        source.Paragraphs(0)->AssignStyle(
            NamedParagraphStyle(source, QStringLiteral("Цитата"), paRight));
        // No paragraph uses this style, and it is still expected in the target: styles are not
        // limited to those the selected text refers to.
        NamedParagraphStyle(source, QStringLiteral("Підпис"), paCenter);
        TMvCharStyle bold;
        bold.SetBold(true);
        source.SetCharStyle(*Text(source, 0), 1, 3, bold);

        TMvTextStorage target;
        Fill(target, QStringLiteral("xy"));
        // Kept to tell a style changed in place from one replaced: the pointer must remain the
        // paragraph's style in both runs, even where its alignment changes.
        TMvParagraphStyle* own = NamedParagraphStyle(target, QStringLiteral("Цитата"), paJustify);
        TMvSelection selection;
        selection.Set(source.Paragraphs(0), 0, source.Paragraphs(1), 2);
        mvcopy::InsertSelection(target, TMvPosition(target.Paragraphs(0), 1), selection,
                                withObjects);
        ASSERT_EQ(Lines(target), "xquote|ply");
        // The first paragraph takes the source paragraph's style: the target's of that name.
        EXPECT_EQ(target.Paragraphs(0)->Style(), own);
        EXPECT_EQ(own->Alignment(), withObjects ? paJustify : paRight);
        auto* signature =
            dynamic_cast<TMvParagraphStyle*>(target.Styles().FindByName(QStringLiteral("Підпис")));
        ASSERT_NE(signature, nullptr);
        EXPECT_EQ(signature->Alignment(), paCenter);
        // Letters 1 and 2 of "quote" were made bold. Behind the "x" they are letters 2 and 3, and
        // their neighbours at 1 and 4 must stay plain.
        EXPECT_FALSE(Text(target, 0)->CharStyleAt(1)->Bold());
        EXPECT_TRUE(Text(target, 0)->CharStyleAt(2)->Bold());
        EXPECT_TRUE(Text(target, 0)->CharStyleAt(3)->Bold());
        EXPECT_FALSE(Text(target, 0)->CharStyleAt(4)->Bold());
        // The character style has to belong to the target's own list. A pointer into the source's
        // list would outlive the source.
        EXPECT_EQ(Text(target, 0)->CharStyleAt(2)->List(), &target.Styles());
    }
}

// A source with a field inside a field, a field only partly selected, and a table whose cell
// holds a field.
struct ObjectSource {
    TMvTextStorage document;
    // These pointers are borrowed: the document above owns the objects.
    TMvTextObject* outer;
    TMvTextObject* inner;
    TMvTextObject* partly;
    TMvTextObject* inCell;

    ObjectSource() {
        Fill(document, QStringLiteral("Суддя: Іван Петренко.|Секретар: Марія|кінець"));
        // "Суддя: " has 7 characters, so 7 to 20 is "Іван Петренко" and 12 to 20, the inner field,
        // is "Петренко". The full stop at 20 stays outside both.
        outer = PlaceAround(document, 0, 7, 20);
        outer->SetComment(QStringLiteral("Суддя"));
        inner = PlaceAround(document, 0, 12, 20);
        inner->StoreAdditionalInfo(QStringLiteral("surname"));
        // "Секретар: " has 10 characters, so the field covers "Марія" from 10 to 15.
        partly = PlaceAround(document, 1, 10, 15);
        // The table lands behind the paragraph it is inserted at, as paragraph 2, and pushes
        // "кінець" to 3. The offsets used above don't move.
        TMvTableParagraph* table =
            document.InsertTable(TMvPosition(document.Paragraphs(1), 0), 1, 0, 1);
        TMvParagraph* cell = table->CellAt(0, 0)->First();
        document.InsertText(TMvPosition(cell, 0), QStringLiteral("Позивач"));
        // Paragraphs in cells have indices of their own in the document, so the helper can be
        // given one. The field covers all 7 letters of the cell's text.
        inCell = PlaceAround(document, cell->Index(), 0, 7);
    }
};

QString RangeText(const TMvTextStorage& document, const TMvTextObject& object) {
    TMvSelection range;
    // Compares fields by their text, since the same field has other paragraphs and offsets in the
    // copy.
    range.Set(object.BeginPos().Paragraph(), object.BeginPos().Offset(),
              object.EndPos().Paragraph(), object.EndPos().Offset());
    return document.GetText(range);
}

TEST(DocumentCopyingObjects, ObjectsWhollySelectedAreClonedInPlace) {
    ObjectSource source;
    ASSERT_EQ(Lines(source.document), "Суддя: Іван Петренко.|Секретар: Марія|[table]|кінець");
    TMvTextStorage target;
    Fill(target, QStringLiteral("<>"));
    TMvSelection selection;  // from "Іван" to "Мар" of the second line, the table not in it
    // Offset 13 of the second line is behind "Секретар: Мар", so the field from 10 to 15 is cut.
    // The first line's two fields lie wholly inside.
    selection.Set(source.document.Paragraphs(0), 7, source.document.Paragraphs(1), 13);
    mvcopy::InsertSelection(target, TMvPosition(target.Paragraphs(0), 1), selection, true);
    ASSERT_EQ(Lines(target), "<Іван Петренко.|Секретар: Мар>");
    ASSERT_EQ(target.ObjectCount(), 2);
    TMvTextObject* outer = target.Objects(0);
    TMvTextObject* inner = target.Objects(1);
    // The nesting has to be rebuilt between the clones, not point back to the source's outer
    // field.
    EXPECT_EQ(inner->Parent(), outer);
    EXPECT_EQ(outer->Comment(), "Суддя");
    EXPECT_EQ(inner->AdditionalInfo(), TMvPropValue(QStringLiteral("surname")));
    // Only "<" stands before the pasted text, so the field that began at 7 now begins at 1.
    EXPECT_EQ(outer->BeginPos().Offset(), 1);
    EXPECT_EQ(RangeText(target, *outer), RangeText(source.document, *source.outer));
    EXPECT_EQ(RangeText(target, *inner), "Петренко");
    EXPECT_TRUE(outer->EndPos().StayBefore());
    EXPECT_FALSE(outer->BeginPos().StayBefore());
    // The partly selected field's text came as plain text.
    EXPECT_EQ(Text(target, 1)->ObjectOfChar(10), nullptr);
    EXPECT_TRUE(ObjectListSorted(target));

    // Saving and loading shows that the clones are complete enough to be written and read back,
    // not just present in memory.
    TMvTextStorage read;
    mvnative::Load(read, mvnative::Save(target));
    EXPECT_EQ(read.ObjectCount(), 2);
}

TEST(DocumentCopyingObjects, TablesComeWithTheirCellsAndTheCellsObjects) {
    ObjectSource source;
    TMvTableParagraph* original = source.document.Tables(0);
    // Changes one border before copying, so that the check below can tell a copied border from a
    // default one.
    original->CellAt(0, 0)->Border(TMvTableCell::Bottom).lineStyle = lsDouble;
    TMvTextStorage target;
    Fill(target, QStringLiteral("start"));
    TMvSelection selection;  // the second line, the table and the last line
    // "кінець" has 6 letters, so offset 7 takes its mark too. That is why the target ends with an
    // empty paragraph.
    selection.Set(source.document.Paragraphs(1), 0, source.document.Paragraphs(3), 7);
    mvcopy::InsertSelection(target, TMvPosition(target.Paragraphs(0), 5), selection, true);
    ASSERT_EQ(Lines(target), "startСекретар: Марія|[table]|кінець|");
    ASSERT_EQ(target.TableCount(), 1);
    TMvTableParagraph* table = target.Tables(0);
    EXPECT_EQ(table->ColumnCount(), 1);
    EXPECT_EQ(table->Column(0).defined, original->Column(0).defined);
    TMvTableCell* cell = table->CellAt(0, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->First()->GetText(0, 7), "Позивач");
    EXPECT_EQ(cell->Border(TMvTableCell::Bottom).lineStyle, lsDouble);
    // The cell's field and the second line's field came along.
    ASSERT_EQ(target.ObjectCount(), 2);
    EXPECT_EQ(cell->First()->ObjectOfChar(3), target.Objects(1));
    EXPECT_EQ(RangeText(target, *target.Objects(0)), "Марія");

    TMvTextStorage read;
    mvnative::Load(read, mvnative::Save(target));
    EXPECT_EQ(Lines(read), Lines(target));
    EXPECT_EQ(read.ObjectCount(), 2);
}

TEST(DocumentCopyingObjects, ATableFirstGoesBeforeTheParagraphOrAfterItsHead) {
    ObjectSource source;
    TMvSelection selection;  // the table and the last line's first two letters
    selection.Set(source.document.Paragraphs(2), 0, source.document.Paragraphs(3), 2);
    struct Case {
        int at;
        const char16_t* lines;
    };
    // At 0 there is nothing to keep in front, so the table becomes the first paragraph and "кі"
    // joins "xy". At 1 the head "x" must stay before the table and gets a paragraph of its own;
    // "кі" then joins "y".
    const Case cases[] = {{0, u"[table]|кіxy"}, {1, u"x|[table]|кіy"}};
    for (const Case& c : cases) {
        TMvTextStorage target;
        Fill(target, QStringLiteral("xy"));
        mvcopy::InsertSelection(target, TMvPosition(target.Paragraphs(0), c.at), selection, true);
        EXPECT_EQ(Lines(target), QString::fromUtf16(c.lines)) << c.at;
        // When the table goes in at the very front, the section has to start with it and not with
        // the old first paragraph.
        EXPECT_EQ(target.Sections(0)->First(), target.Paragraphs(0));
    }
}

TEST(DocumentCopyingObjects, WithoutObjectsTheirMarksOrTheirObjectsStayBehind) {
    TMvTextStorage source;
    Fill(source, QStringLiteral("ab"));
    source.InsertObjectAt(std::make_unique<TTestObject>(), TMvPosition(source.Paragraphs(0), 1));
    // An embedded object takes one character, U+FFFC, in the text. Offsets 0 to 3 therefore cover
    // "a", the object's mark and "b", but not the paragraph mark.
    ASSERT_EQ(Text(source, 0)->Chars(), "a\uFFFCb\r");
    TMvSelection selection;
    selection.Set(source.Paragraphs(0), 0, source.Paragraphs(0), 3);

    TMvTextStorage plain;
    // Turned off by the argument, the object stays behind but its character still comes along.
    mvcopy::InsertSelection(plain, TMvPosition(plain.Paragraphs(0), 0), selection, false);
    EXPECT_EQ(Text(plain, 0)->Chars(), "a\uFFFCb\r");
    EXPECT_EQ(plain.ObjectCount(), 0);

    // The selection's own flag goes further: the object's character is left out as well, even
    // though the argument now asks for objects.
    selection.WithObjects = false;
    TMvTextStorage stripped;
    mvcopy::InsertSelection(stripped, TMvPosition(stripped.Paragraphs(0), 0), selection, true);
    EXPECT_EQ(Text(stripped, 0)->Chars(), "ab\r");
    EXPECT_EQ(stripped.ObjectCount(), 0);
}

TEST(DocumentCopyingObjects, AnObjectAtThePositionMayRefuseThePaste) {
    TMvTextStorage source;
    Fill(source, QStringLiteral("field"));
    PlaceAround(source, 0, 0, 5);
    TMvTextStorage target;
    Fill(target, QStringLiteral("[ ]"));
    auto atomic = std::make_unique<TTestObject>();
    // Set before the object is handed over to the target, which owns it from then on. It spans all
    // of "[ ]", so position 1 is inside it.
    atomic->atomic = true;
    PlaceAround(target, 0, 0, 3, std::move(atomic));
    TMvSelection selection;
    selection.Set(source.Paragraphs(0), 0, source.Paragraphs(0), 5);
    // The selection holds a whole field, so the paste is refused. No exception is expected; the
    // text just stays as it was.
    mvcopy::PasteFrom(target, TMvPosition(target.Paragraphs(0), 1), selection, true);
    EXPECT_EQ(Lines(target), "[ ]");
    // Text without objects is taken.
    selection.Set(source.Paragraphs(0), 1, source.Paragraphs(0), 3);
    mvcopy::PasteFrom(target, TMvPosition(target.Paragraphs(0), 1), selection, true);
    EXPECT_EQ(Lines(target), "[ie ]");
    EXPECT_EQ(target.ObjectCount(), 1);
}

TEST(DocumentCopyingObjects, CopySelectionKeepsTheSourceDefaultsAndABreakAtTheEnd) {
    TMvTextStorage source;
    Fill(source, QStringLiteral("one|two"));
    // Values set on the source only, so finding them in the copy proves that the defaults were
    // carried over too.
    source.DefaultParagraphStyle()->SetHeight(14);
    source.DefaultCharStyle()->SetFontName(QStringLiteral("Arial"));
    TMvSelection whole;
    // "one" and its mark, hence offset 4. The mark leaves the copy with an empty last paragraph.
    whole.Set(source.Paragraphs(0), 0, source.Paragraphs(0), 4);
    std::unique_ptr<TMvTextStorage> copy = mvcopy::CopySelection(source, whole);
    EXPECT_EQ(Lines(*copy), "one|");
    EXPECT_EQ(copy->DefaultParagraphStyle()->Height(), 14);
    EXPECT_EQ(copy->DefaultCharStyle()->FontName(), "Arial");
    // Filling the copy is itself an edit, but the caller must get a document that counts as
    // unmodified.
    EXPECT_FALSE(copy->IsModified());
    // Pasting the copy breaks the target paragraph again.
    TMvTextStorage target;
    Fill(target, QStringLiteral("xy"));
    // The empty last paragraph of the copy stands for the break after "one" and must not add a
    // second one: "xone" and "y", with nothing between.
    mvcopy::InsertDocument(target, TMvPosition(target.Paragraphs(0), 1), *copy);
    EXPECT_EQ(Lines(target), "xone|y");
}

TEST(DocumentClipboardRules, ObjectsTravelInTemplateModeOnly) {
    struct Case {
        TMvTextMode mode;
        int objects;
        QString text;
    };
    // The source's mode decides here. In template mode the object travels with its character; in
    // protected mode both stay behind and the letters close up.
    const Case cases[] = {{tmTemplate, 1, QStringLiteral("a\uFFFCb")},
                          {tmProtected, 0, QStringLiteral("ab")}};
    for (const Case& c : cases) {
        TMvTextStorage source;
        Fill(source, QStringLiteral("ab"));
        source.InsertObjectAt(std::make_unique<TMvTextObject>(),
                              TMvPosition(source.Paragraphs(0), 1));
        source.SetTextMode(c.mode);
        TMvSelection selection;
        selection.Set(source.Paragraphs(0), 0, source.Paragraphs(0), 3);
        const std::unique_ptr<QMimeData> data = mvclipboard::CopyToMimeData(source, selection);
        TMvTextStorage target;
        mvclipboard::PasteFromMimeData(target, TMvPosition(target.Paragraphs(0), 0), *data);
        EXPECT_EQ(target.ObjectCount(), c.objects) << c.mode;
        EXPECT_EQ(Lines(target), c.text) << c.mode;
    }
}

TEST(DocumentClipboardRules, TablesAreLeftOutOfACellAndOfAProtectedForm) {
    TMvTextStorage source;
    Fill(source, QStringLiteral("above"));
    source.InsertTable(TMvPosition(source.Paragraphs(0), 0), 2, 0, 1);
    source.InsertText(TMvPosition(source.Tables(0)->CellAt(0, 1)->First(), 0), QStringLiteral("c"));
    TMvSelection all;
    // Paragraph 1 is the table, and its Length as the end offset takes all of it after "above".
    all.Set(source.Paragraphs(0), 0, source.Paragraphs(1), source.Paragraphs(1)->Length());
    const std::unique_ptr<QMimeData> data = mvclipboard::CopyToMimeData(source, all);

    TMvTextStorage fresh;
    // Shows first that the data does carry a table, so its absence below comes from the place it
    // is pasted into.
    mvclipboard::PasteFromMimeData(fresh, TMvPosition(fresh.Paragraphs(0), 0), *data);
    EXPECT_EQ(fresh.TableCount(), 1);

    TMvTextStorage intoCell;
    TMvTableParagraph* table =
        intoCell.InsertTable(TMvPosition(intoCell.Paragraphs(0), 0), 1, 0, 1);
    TMvParagraph* cell = table->CellAt(0, 0)->First();
    mvclipboard::PasteFromMimeData(intoCell, TMvPosition(cell, 0), *data);
    // The one table counted is the one the cell belongs to; of the pasted content only the text
    // goes in.
    EXPECT_EQ(intoCell.TableCount(), 1);
    EXPECT_EQ(cell->GetText(0, 5), "above");

    TMvTextStorage form;
    // Here the mode of the receiving document matters, not the source's. The table is dropped,
    // while the text before it and its paragraph break are kept.
    form.SetTextMode(tmProtected);
    mvclipboard::PasteFromMimeData(form, TMvPosition(form.Paragraphs(0), 0), *data);
    EXPECT_EQ(form.TableCount(), 0);
    EXPECT_EQ(Lines(form), "above|");
}

}  // namespace
