// The document model: a new document, sections and paper, tables, positions, objects.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "Printers.h"
#include "SampleDocument.h"

namespace {

TEST(DocumentModel, NewDocumentHasOneSectionWithOneEmptyParagraph) {
    TMvTextStorage doc;
    ASSERT_EQ(doc.SectionCount(), 1);
    ASSERT_EQ(doc.ParagraphCount(), 1);
    EXPECT_EQ(doc.MainCount(), 1);
    auto* p = dynamic_cast<TMvTextParagraph*>(doc.Paragraphs(0));
    ASSERT_NE(p, nullptr);
    // An empty paragraph still holds its mark, a single "\r", so it has one character, one stored
    // width and one character style, and never a length of 0.
    EXPECT_EQ(p->Chars(), QStringLiteral("\r"));
    EXPECT_EQ(p->Widths().size(), 1);
    EXPECT_EQ(p->CharStyleAt(0), doc.DefaultCharStyle());
    EXPECT_EQ(p->ObjectOfChar(0), nullptr);
    EXPECT_EQ(doc.Sections(0)->First(), p);

    TMvSelection& all = doc.SelectAll();
    EXPECT_EQ(all.Start().Paragraph(), p);
    EXPECT_EQ(all.Start().Offset(), 0);
    EXPECT_EQ(all.End().Paragraph(), p);
    // The mark counts as selected text too: the selection of an empty document runs from 0 to 1.
    EXPECT_EQ(all.End().Offset(), 1);

    EXPECT_EQ(doc.Styles().Count(), 2);
    EXPECT_EQ(doc.DefaultParagraphStyle()->StyleName(), QStringLiteral("Обычный"));
    EXPECT_EQ(doc.DefaultParagraphStyle()->StyleCode(), QStringLiteral("Normal"));
    EXPECT_EQ(doc.DefaultCharStyle()->StyleName(), QStringLiteral("Основной шрифт абзаца"));
    EXPECT_EQ(doc.DefaultCharStyle()->Height(), 12);
    EXPECT_EQ(doc.DisplayFlags(), 2);  // hidden text shown outside preview
    doc.SetTextMode(tmPreview);
    EXPECT_EQ(doc.DisplayFlags(), 0);
    // Margins are in twips. Left and right differ, which lets the mirroring and text width checks
    // of the tests below tell one from the other.
    EXPECT_EQ(doc.DefaultPageStyle().LeftMargin(), 1140);
    EXPECT_EQ(doc.DefaultPageStyle().RightMargin(), 570);
}

TEST(DocumentModel, SectionIndexOutOfRangeIsReported) {
    TMvTextStorage doc;
    try {
        doc.Sections(3);
        // Reached only if the index was accepted; a lone section leaves 0 as the only valid index,
        // and the message names both the bad index and the range.
        FAIL();
    } catch (const EError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("3 не входит в допустимый диапазон 0..0"));
    }
}

TEST(DocumentModel, PaperSizeReloadsDimensionsAndOtherSizesMakeItCustom) {
    TMvTextStorage doc;
    TMvSection& s = *doc.Sections(0);
    EXPECT_EQ(s.PaperSize(), psA4);
    EXPECT_EQ(s.PaperWidth(), 11906);
    s.SetPaperSize(psA5);
    EXPECT_EQ(s.PaperWidth(), 8391);
    EXPECT_EQ(s.PaperHeight(), 11906);
    EXPECT_EQ(s.PaperSizeCode(), psA5);
    // A5 is already 11906 high, so this assignment must not turn the named size into a custom one,
    // while the width of 9000 below differs from 8391 and does.
    s.SetPaperHeight(11906);
    EXPECT_EQ(s.PaperSize(), psA5);  // the same value changes nothing
    s.SetPaperWidth(9000);
    EXPECT_EQ(s.PaperSize(), psCustom);
    // An unknown code gives psCustom and leaves the dimensions alone: the text width that follows
    // is still worked out from 9000, which makes 7290.
    s.SetPaperSizeCode(500);  // no such size
    EXPECT_EQ(s.PaperSize(), psCustom);
    EXPECT_EQ(s.TextWidth(), 9000 - 1140 - 570);
    s.SetMarginMirror(true);
    // With mirrored margins the left offset depends on the argument: 1 gets the right margin's 570
    // and 2 the left margin's 1140.
    EXPECT_EQ(s.LeftOffset(1), 570);
    EXPECT_EQ(s.LeftOffset(2), 1140);
}

TEST(DocumentModel, PaperTableCodesAndSizes) {
    struct Row {
        TMvPaperSize size;
        int code;
        const char* name;
        int width, height;
    };
    // Sizes are in twips, 1440 to the inch: Letter is 8.5 × 1440 = 12240 wide. The codes have gaps
    // and don't follow from a row's place, so each row names its own.
    const Row rows[] = {
        {psCustom, 256, "Custom", 0, 0},
        {psLetter, 1, "Letter", 12240, 15840},
        {psA3, 8, "A3", 16838, 23811},
        {psA4, 9, "A4", 11906, 16838},
        {psA5, 11, "A5", 8391, 11906},
        {psB4, 12, "B4 (JIS)", 14570, 20636},
        {psB5, 13, "B5 (JIS)", 10318, 14570},
        {psEnvInvite, 47, "Envelope Invite", 12472, 12472},
        {psLetterExtra, 50, "Letter Extra", 13680, 17280},
        {psPRCEnvelope_10Rotated, 118, "PRC Envelope #10 Rotated", 25965, 18369},
    };
    for (const Row& r : rows) {
        const TPaperDescription& d = mvpaper::Description(r.size);
        EXPECT_EQ(d.code, r.code) << r.name;
        EXPECT_EQ(d.name, QString::fromUtf8(r.name));
        EXPECT_EQ(d.width, r.width) << r.name;
        EXPECT_EQ(d.height, r.height) << r.name;
        // Code and size must lead back to each other, for psCustom and its code 256 as well.
        EXPECT_EQ(mvpaper::FromCode(r.code), r.size);
    }
    EXPECT_EQ(PaperSizeCount, 117);
    // 48 falls in a gap between the codes 47 and 50 of the rows above; a code without a size reads
    // as psCustom instead of raising an error.
    EXPECT_EQ(mvpaper::FromCode(48), psCustom);
}

TEST(DocumentModel, UnitsAndSpecialCharacters) {
    // A centimetre is 1440 / 2.54 = 566.9 twips, kept as a whole number.
    EXPECT_EQ(mvunits::Params(muCentimeters).twipsPerUnit, 567);
    EXPECT_EQ(mvunits::Params(muInches).suffix, QStringLiteral("\""));
    EXPECT_EQ(mvunits::Params(muPoints).step, 0.5);
    // 210 mm is 11905.5 twips and rounds up to 11906, the width of A4. Going back, 11906 twips are
    // a little over 210 mm and round to 210, so the value survives the round trip.
    EXPECT_EQ(mvunits::TwipsFromMm(210), 11906);
    EXPECT_EQ(mvunits::MmFromTwips(11906), 210);
    // Each known caret code becomes one character and "^^" a plain caret. The unknown "^q" at the
    // end vanishes whole, leaving neither its caret nor its letter.
    EXPECT_EQ(mvunits::ToInternal(QStringLiteral("a^tb^^c^|^-^~^s^q")),
              QStringLiteral("a\tb^c\v\u001F\u001E\u00A0"));
    // A caret in the text has to be doubled on the way out, or it would join the next letter and
    // read back as a code: here "^" and the no-break space give "^^" and "^s".
    EXPECT_EQ(mvunits::FromInternal(QStringLiteral("a\tb^\u00A0")), QStringLiteral("a^tb^^^s"));
    EXPECT_EQ(mvunits::Symbols().size(), 6u);
}

TEST(DocumentModel, BookmarksFollowInsertionsByGravityAndClampOnDeletion) {
    TMvTextStorage doc;
    auto* p = static_cast<TMvTextParagraph*>(doc.Paragraphs(0));
    doc.InsertText(TMvPosition(p, 0), QStringLiteral("0123456789abc"));
    // The constructor's flag decides what happens when text is inserted exactly at the bookmark:
    // true keeps it before the new text, false lets the text push it along.
    TMvBookmark before(true), after(false), later(false);
    before.SetPosition(p, 5);
    after.SetPosition(p, 5);
    later.SetPosition(p, 9);
    int fired = 0;
    // Set only after the bookmark is placed, so placing it isn't counted and the one call expected
    // below comes from the insertion.
    after.OnChange = [&](TMvPosition&) { ++fired; };
    p->InsertChars(5, QStringLiteral("xy"));
    EXPECT_EQ(before.Offset(), 5);
    EXPECT_EQ(after.Offset(), 7);
    EXPECT_EQ(later.Offset(), 11);
    EXPECT_EQ(fired, 1);
    // The second argument is a count. The bookmark at 7 lies inside the deleted range and falls
    // back to its start, 5; the one at 11 lies behind it and moves by the full count, to 6.
    p->DeleteChars(5, 5);  // characters 5-9
    EXPECT_EQ(before.Offset(), 5);
    EXPECT_EQ(after.Offset(), 5);
    EXPECT_EQ(later.Offset(), 6);
}

// A long paragraph's bookmarks are found from its end and by halving: set, moved and taken out
// anywhere among many, each keeps its offset and the list its order.
TEST(DocumentModel, ManyBookmarksOfAParagraphKeepTheirOrderWhereverTheyChange) {
    TMvTextStorage doc;
    auto* p = static_cast<TMvTextParagraph*>(doc.Paragraphs(0));
    doc.InsertText(TMvPosition(p, 0), QString(40, u'x'));
    const size_t own = p->Bookmarks().size();  // the document's own
    std::vector<std::unique_ptr<TMvBookmark>> marks;
    // The order is mixed on purpose for the list to sort, and 15 comes three times, at indices 3,
    // 4 and 11, to have equal offsets among the marks. Only those three stay before text inserted
    // at their place.
    for (const int offset : {30, 2, 39, 15, 15, 0, 22, 8, 33, 1, 27, 15, 11, 36, 5, 19}) {
        marks.push_back(std::make_unique<TMvBookmark>(offset == 15));
        marks.back()->SetPosition(p, offset);
    }
    // The size is compared with marks as it stands at the time of the call, so the same check
    // works after bookmarks are freed. Equal offsets count as ordered, since the comparison is
    // strict.
    const auto expectOrdered = [&](const char* when) {
        const std::vector<TMvBookmark*>& listed = p->Bookmarks();
        EXPECT_EQ(listed.size(), own + marks.size()) << when;
        EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end(),
                                   [](const TMvBookmark* a, const TMvBookmark* b) {
                                       return a->Offset() < b->Offset();
                                   }))
            << when;
    };
    expectOrdered("set");
    p->InsertChars(15, QStringLiteral("yy"));  // the three at 15 stay before the new text
    EXPECT_EQ(marks[3]->Offset(), 15);
    EXPECT_EQ(marks[6]->Offset(), 24);
    EXPECT_EQ(marks[2]->Offset(), 41);
    expectOrdered("inserted");
    // One mark goes from 0 up to 35 and the other from 41 down to 3, so each passes many
    // neighbours and the list has to be put in order in both directions.
    marks[5]->SetPosition(p, 35);
    marks[2]->SetPosition(p, 3);
    expectOrdered("moved");
    // marks[7], at 8, is inside the range and is clamped to 4. marks[6], at 24, is the first
    // offset behind it and gets to 4 by moving back 20. marks[0] went from 30 to 32 with the
    // insertion and now to 12.
    p->DeleteChars(4, 20);  // 4 ... 23
    EXPECT_EQ(marks[7]->Offset(), 4);
    EXPECT_EQ(marks[6]->Offset(), 4);
    EXPECT_EQ(marks[0]->Offset(), 12);
    expectOrdered("deleted");
    // Destroying a bookmark must take it out of the paragraph's list, which the size check shows.
    // This one shares offset 4 with several others after the deletion, so its offset alone doesn't
    // identify it. Index 4 goes first because erasing the front would shift it.
    marks.erase(marks.begin() + 4);
    marks.erase(marks.begin());
    expectOrdered("freed");
}

TEST(DocumentModel, InsertingTextWithLineBreaksSplitsParagraphs) {
    TMvTextStorage doc;
    // The line break isn't stored as typed: it ends the first paragraph, and the text behind it
    // goes into a second one with a mark of its own.
    doc.InsertText(TMvPosition(doc.Paragraphs(0), 0), QStringLiteral("a\r\nb"));
    ASSERT_EQ(doc.ParagraphCount(), 2);
    EXPECT_EQ(static_cast<TMvTextParagraph*>(doc.Paragraphs(0))->Chars(), QStringLiteral("a\r"));
    EXPECT_EQ(static_cast<TMvTextParagraph*>(doc.Paragraphs(1))->Chars(), QStringLiteral("b\r"));
    EXPECT_EQ(doc.MainCount(), 2);
    EXPECT_EQ(doc.Paragraphs(0)->Next(), doc.Paragraphs(1));
    // The mark between the paragraphs is given out as "\r\n", while the last one, which the
    // selection takes in too, comes out as "\r\r\n".
    EXPECT_EQ(doc.GetText(doc.SelectAll()), QStringLiteral("a\r\nb\r\r\n"));
}

TEST(DocumentModel, TableAddressesCellsByOffsetAndKeepsCellParagraphsAfterTheMainText) {
    TMvTextStorage doc;
    TMvParagraph* p = doc.Paragraphs(0);
    doc.InsertText(TMvPosition(p, 0), QStringLiteral("before"));
    TMvTableParagraph* table = doc.InsertTable(TMvPosition(p, 3), 3, 0, 2);
    // A row takes one offset for each of its 3 cells and one for its end, except that the last row
    // has no end: 4 × 2 - 1 = 7. The second row therefore starts at offset 4, and its middle cell
    // is at 4 + 1 = 5.
    EXPECT_EQ(table->Length(), 4 * 2 - 1);
    EXPECT_EQ(table->CellCount(), 6);
    EXPECT_EQ(doc.MainCount(), 3);  // "bef", the table, "ore"
    // The 3 paragraphs of the main text and one for each of the 6 cells.
    EXPECT_EQ(doc.ParagraphCount(), 9);
    EXPECT_EQ(doc.TableCount(), 1);
    EXPECT_EQ(TMvTextStorage::TableKey(*table), QStringLiteral("00001"));
    EXPECT_EQ(table->CellAtOffset(5), table->CellAt(1, 1));
    EXPECT_EQ(table->CellAt(1, 1)->StartPosition(), 5);
    // The columns share the section's text width equally, in whole twips: 9196 / 3 gives 3065.
    EXPECT_EQ(table->Column(0).defined, (11906 - 1140 - 570) / 3);
    EXPECT_EQ(table->CharClass(0), 4);
    for (int i = 0; i < 6; ++i) {
        const TMvTableCell* cell = table->Cells(i);
        EXPECT_EQ(cell->First()->Index(), 3 + i);  // in table order
        // The level goes down by one with each table around the cell: -1 here, -2 in the nested
        // table below.
        EXPECT_EQ(cell->Level(), -1);
        EXPECT_EQ(cell->Border(TMvTableCell::Left).space, 30);
        EXPECT_EQ(cell->Border(TMvTableCell::Top).space, 5);
    }
    // A cell's last paragraph does not chain on; sections do.
    EXPECT_EQ(table->Cells(0)->First()->Next(), nullptr);
    EXPECT_EQ(doc.Paragraphs(1)->Next(), doc.Paragraphs(2));

    // A nested table's cells go after the cells of the table that holds it.
    TMvTableParagraph* nested = doc.InsertTable(TMvPosition(table->Cells(0)->First(), 0), 1, 0, 1);
    EXPECT_EQ(nested->Flow(), table->Cells(0));
    EXPECT_EQ(nested->CellAt(0, 0)->Level(), -2);
    EXPECT_EQ(nested->CellAt(0, 0)->First()->Index(), doc.ParagraphCount() - 1);
    // Flows are kept in text order and their paragraphs leave no gap: each flow starts at the
    // index right after the last paragraph of the one before.
    for (int i = 1; i < doc.FlowCount(); ++i) {
        EXPECT_LT(doc.Flows(i - 1)->Compare(*doc.Flows(i)), 0);
        EXPECT_EQ(doc.Flows(i)->First()->Index(), doc.Flows(i - 1)->Last()->Index() + 1);
    }
}

TEST(DocumentModel, ObjectsNestAndPositionsAtTheirStartBelongToTheParent) {
    TMvTextStorage doc;
    BuildSampleDocument(doc);
    ASSERT_EQ(doc.ObjectCount(), 2);
    TMvTextObject* outer = doc.Objects(0);
    TMvTextObject* inner = doc.Objects(1);
    EXPECT_EQ(inner->Parent(), outer);
    EXPECT_EQ(outer->Parent(), nullptr);
    TMvParagraph* body = doc.Paragraphs(1);
    // ObjectOfChar asks about a character, ObjectAt about a position between characters. That is
    // why a position at an object's start still belongs to what is around it.
    EXPECT_EQ(body->ObjectOfChar(8), outer);
    EXPECT_EQ(body->ObjectOfChar(13), inner);
    EXPECT_EQ(doc.ObjectAt(body, 13), inner);
    EXPECT_EQ(doc.ObjectAt(body, 12), outer);  // at the inner one's start
    EXPECT_EQ(doc.ObjectAt(body, 7), nullptr);
    // The end stays before text inserted at it and the beginning is pushed along by it, so typing
    // at either edge doesn't make the object grow.
    EXPECT_TRUE(outer->EndPos().StayBefore());
    EXPECT_FALSE(outer->BeginPos().StayBefore());

    // Typing at an object's edge stays outside it.
    static_cast<TMvTextParagraph*>(body)->InsertChars(7, QStringLiteral("X"));
    EXPECT_EQ(outer->BeginPos().Offset(), 8);
    EXPECT_EQ(body->ObjectOfChar(7), nullptr);

    // A range crossing an object's edge is refused.
    auto crossing = std::make_unique<TMvTextObject>();
    try {
        // The outer object begins at 8 by now, so a range from 2 to 10 would start outside it and
        // end within it. The refusal must come before anything is changed: the object count and
        // the characters' objects are checked afterwards.
        doc.InsertObjectAround(std::move(crossing), TMvPosition(body, 2), TMvPosition(body, 10));
        FAIL();
    } catch (const EError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("!!!!"));
    }
    EXPECT_EQ(doc.ObjectCount(), 2);
    EXPECT_EQ(body->ObjectOfChar(2), nullptr);

    // Freeing the outer object gives its characters and its child back to no object.
    delete outer;
    ASSERT_EQ(doc.ObjectCount(), 1);
    EXPECT_EQ(doc.Objects(0), inner);
    EXPECT_EQ(inner->Parent(), nullptr);
    // The "X" typed above moved everything behind it by one: character 9 belonged to the outer
    // object alone, and 14 is the inner object's character that was 13 before.
    EXPECT_EQ(body->ObjectOfChar(9), nullptr);
    EXPECT_EQ(body->ObjectOfChar(14), inner);
}

TEST(DocumentModel, ChangeBracketsCountModificationsAndRefuseAnExtraClose) {
    TMvTextStorage doc;
    doc.SetModified(0, 0);
    doc.InsertText(TMvPosition(doc.Paragraphs(0), 0), QStringLiteral("x"));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(doc.IsFormModified());
    try {
        // The insertion has closed its own bracket, so none is open here and this close has no
        // partner.
        doc.EndChange(1);
        FAIL();
    } catch (const EError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("????"));
    }
}

TEST(DocumentModel, StyleUsesFollowParagraphsAndRuns) {
    TMvTextStorage doc;
    BuildSampleDocument(doc);
    // Count the uses by walking the model and compare with the styles' counts.
    std::map<const TMvCustomStyle*, int> uses;
    for (int i = 0; i < doc.ParagraphCount(); ++i) {
        TMvParagraph* p = doc.Paragraphs(i);
        // A paragraph style is used once per paragraph, a character style once per character: a
        // run adds its length, not 1.
        uses[p->Style()]++;
        if (auto* text = dynamic_cast<TMvTextParagraph*>(p)) {
            for (int r = 0; r < text->CharStyles().RunCount(); ++r) {
                uses[static_cast<TMvCustomStyle*>(text->CharStyles().RunAt(r).item)] +=
                    text->CharStyles().RunAt(r).length;
            }
        }
    }
    for (int i = 0; i < doc.Styles().Count(); ++i) {
        const TMvCustomStyle* s = doc.Styles().Items(i);
        // For a style the walk never met, uses[s] is 0, so styles without any use are checked as
        // well.
        EXPECT_EQ(s->UseCount(), uses[s]) << i;
    }
    // Deleting the only bold-italic text removes its unnamed style.
    const int before = doc.Styles().Count();
    auto* body = static_cast<TMvTextParagraph*>(doc.Paragraphs(1));
    TMvCustomStyle* accent = body->CharStyleAt(14);
    ASSERT_TRUE(accent->StyleName().isEmpty());
    // Takes the style from its last characters, which removes it from the document's styles;
    // accent must not be used after this line.
    body->SetCharStyleRange(12, 20, doc.DefaultCharStyle());
    EXPECT_EQ(doc.Styles().Count(), before - 1);
}

}  // namespace

#include "editor/model/document/CellBorders.h"

namespace {

TEST(DocumentModel, CellBordersViewTheCellsBorderProperties) {
    TMvTextStorage doc;
    TMvTableParagraph* table = doc.InsertTable(TMvPosition(doc.Paragraphs(0), 0), 1, 0, 1);
    TMvTableCell& cell = *table->Cells(0);
    TMvCellBorders borders(cell);
    EXPECT_EQ(borders.Side(TMvCustomBorders::sLeft)->LineStyle(), lsSingle);
    EXPECT_EQ(borders.Side(TMvCustomBorders::sLeft)->Width(), 10);
    EXPECT_EQ(borders.Side(TMvCustomBorders::sLeft)->Color(), clAutomatic);
    TMvBorders source;
    source.Side(TMvCustomBorders::sRight)->SetLineStyle(lsTriple);
    // Assigning to the view writes to the cell itself, so the results are read from the cell. The
    // source defines only a line style, and the space of 30 the cell had is kept.
    borders.Assign(source);
    EXPECT_EQ(cell.Border(TMvTableCell::Right).lineStyle, lsTriple);
    EXPECT_EQ(cell.Border(TMvTableCell::Right).space, 30);  // undefined parts stay
}

TEST(DocumentModel, ChangingANamedStyleInUseModifiesTheDocument) {
    TMvTextStorage doc;
    doc.SetModified(0, 0);
    // The document's only paragraph uses this style, so a change to it changes the document. The
    // loose style below belongs to no document and has nothing to mark.
    doc.DefaultParagraphStyle()->SetLeftIndent(300);
    EXPECT_TRUE(doc.IsModified());
    doc.SetModified(0, 0);
    TMvCharStyle loose;
    loose.SetBold(true);
    EXPECT_FALSE(doc.IsModified());
}

}  // namespace

namespace {

TEST(DocumentModel, PendingChangesMergeOverlappingRangesOfOneFlow) {
    TMvTextStorage doc;
    // Drops whatever making the document has recorded, so that only the edits below are counted.
    doc.Changes().ClearAll();
    auto* p = static_cast<TMvTextParagraph*>(doc.Paragraphs(0));
    p->InsertChars(0, QStringLiteral("ab"));
    // This range, 2-4, only touches the first one, 0-2, and that is enough for the two to become a
    // single change over 0-4.
    p->InsertChars(2, QStringLiteral("cd"));
    ASSERT_EQ(doc.Changes().Count(), 1);
    const TMvTextChange& merged = *doc.Changes().Items(0);
    EXPECT_EQ(merged.Range.Anchor().Offset(), 0);
    EXPECT_EQ(merged.Range.Active().Offset(), 4);
    EXPECT_EQ(merged.Flags, TMvTextChange::cfText);

    TMvTableParagraph* table = doc.InsertTable(TMvPosition(p, p->Length() - 1), 1, 0, 1);
    auto* cell = static_cast<TMvTextParagraph*>(table->Cells(0)->First());
    doc.Changes().ClearAll();
    p->InsertChars(0, QStringLiteral("x"));
    TMvCharStyle bold;
    bold.SetBold(true);
    cell->InsertChars(0, QStringLiteral("yy"));
    // The same two characters were just inserted, so the formatting joins that change and adds its
    // flag instead of making a third entry.
    doc.SetCharStyle(*cell, 0, 2, bold);
    ASSERT_EQ(doc.Changes().Count(), 2);  // another flow is another change
    EXPECT_EQ(doc.Changes().Items(1)->Flags, TMvTextChange::cfText | TMvTextChange::cfFormat);

    // A named style in use changed: one change over the whole text absorbs the rest.
    doc.DefaultParagraphStyle()->SetInt(spRightIndent, 100);
    ASSERT_EQ(doc.Changes().Count(), 1);
    // An anchor that isn't placed in a paragraph stands for the whole text, so the separate
    // changes of the two flows have nothing left to add.
    EXPECT_FALSE(doc.Changes().Items(0)->Range.Anchor().IsPlaced());
    EXPECT_EQ(doc.Changes().Items(0)->Flags, 3);
}

}  // namespace

namespace {

// The main text grows and shrinks in front of the cells' paragraphs, tables come and go out
// of order: every paragraph's Index stays its place, cells' paragraphs stay after the main
// text, and the table index stays in text order.
TEST(DocumentModel, IndicesAndTableIndexFollowEditsAroundTables) {
    TMvTextStorage doc;
    // Looks the paragraph up anew at each call, as the edits below shift what stands at an index.
    auto paragraph = [&doc](int i) { return static_cast<TMvTextParagraph*>(doc.Paragraphs(i)); };
    paragraph(0)->InsertChars(0, QStringLiteral("abcdef"));
    TMvTableParagraph* later = doc.InsertTable(TMvPosition(paragraph(0), 4), 2, 0, 2);
    // Goes in front of the table made before it, so the table index can't simply append. The main
    // text is now "ab", this table, "cd", the other table, "ef".
    TMvTableParagraph* earlier = doc.InsertTable(TMvPosition(paragraph(0), 2), 1, 0, 1);
    TMvTableParagraph* nested = doc.InsertTable(TMvPosition(later->Cells(1)->First(), 0), 1, 0, 1);
    doc.InsertParagraph(0);
    // MainCount as an index means the end of the main text, in front of the first cell's
    // paragraph.
    doc.InsertParagraph(doc.MainCount());
    // After the insertion at the front, index 1 is "ab"; the earlier table moves up to take its
    // place.
    doc.DeleteParagraph(1);

    // A failed ASSERT leaves only this lambda, not the test, so the lines after a call still run.
    auto check = [&doc] {
        for (int i = 0; i < doc.ParagraphCount(); ++i) {
            ASSERT_EQ(doc.Paragraphs(i)->Index(), i);
            ASSERT_EQ(doc.Paragraphs(i)->Flow()->IsSection(), i < doc.MainCount());
        }
        for (int i = 1; i < doc.TableCount(); ++i) {
            ASSERT_LT(doc.Tables(i - 1)->Index(), doc.Tables(i)->Index());
        }
    };
    check();
    ASSERT_EQ(doc.TableCount(), 3);
    EXPECT_EQ(doc.Tables(0), earlier);
    EXPECT_EQ(doc.Tables(1), later);
    EXPECT_EQ(doc.Tables(2), nested);

    // Taking out a table's paragraph must also take its entry from the table index and close the
    // gap in the indices of both the main text and the cells.
    doc.DeleteParagraph(earlier->Index());
    check();
    EXPECT_EQ(doc.TableCount(), 2);
    EXPECT_EQ(doc.Tables(0), later);
}

}  // namespace
