// Reproduction regions: rows added as copies of the first, deleted, removed when empty down to
// MinReproducts, navigation through a region, and the nesting a region refuses.

#include <gtest/gtest.h>

#include "ObjectsSupport.h"
#include "editor/model/document/NativeFilter.h"
#include "editor/model/operations/Copying.h"

using namespace fields;

namespace {

// Returns the text of the EError that the action throws, or an empty string when it returns
// normally, so comparing with a message also fails if nothing was thrown. Other exception types
// pass through and end the test.
std::string Message(const std::function<void()>& action) {
    try {
        action();
    } catch (const EError& e) {
        return e.Message().toStdString();
    }
    return {};
}

// The visible text of a region's row: its fields' values, "-" for an empty one.
QString RowValues(const TMvReproductingObject& region, int row) {
    QStringList values;
    for (int i = 0; i < region.FieldsPerRow(); ++i) {
        // FieldAt takes the column first and the row second. Emptiness is asked of the field
        // itself because an empty field still shows a placeholder, "< Текст >", in the document's
        // text.
        const TMvInputObject* field = region.FieldAt(i, row);
        values << (field->IsEmpty() ? QStringLiteral("-") : field->GetValueText());
    }
    return values.join(u' ');
}

// Joins the rows' values in row order with "|", so a filled row followed by an empty one of two
// fields reads "10:00 відкрито|- -" and one comparison covers row count, order and values.
QString AllRows(const TMvReproductingObject& region) {
    QStringList rows;
    for (int r = 0; r < region.RowCount(); ++r) {
        rows << RowValues(region, r);
    }
    return rows.join(u'|');
}

// Assumes the columns of MakeTemplate, time at 0 and note at 1, so it does not suit a region with
// one field per row.
void Fill(TMvReproductingObject& region, int row, const QString& time, const QString& note) {
    region.FieldAt(0, row)->SetValueText(time);
    region.FieldAt(1, row)->SetValueText(note);
}

// MakeTemplate lays the region over plain text first and places the two fields inside it
// afterwards, so this also checks that fields added to a one-row region join that row, numbered by
// their place in the text.
TEST(Reproduction, ANewRegionHoldsOneRowOfItsFields) {
    Template t = MakeTemplate();
    EXPECT_EQ(t.region->RowCount(), 1);
    EXPECT_EQ(t.region->FieldCount(), 2);
    EXPECT_EQ(t.region->FieldsPerRow(), 2);
    EXPECT_EQ(t.region->FieldByNumber(0), t.time);
    EXPECT_EQ(t.region->FieldByNumber(1), t.note);
    EXPECT_EQ(t.region->RowOf(*t.note), 0);
    EXPECT_EQ(t.region->ColumnOf(*t.note), 1);
    EXPECT_EQ(t.region->GetPropertiesDialog(), QByteArray("TReproductProperties"));
    EXPECT_FALSE(t.region->IsAtomic());
}

TEST(Reproduction, RowsAddedAreCopiesOfTheFirstWithEmptyFields) {
    struct Case {
        QString prefix, suffix, separator;
    };
    // The template is built anew for each combination because the loop body deletes rows, the
    // original one included.
    for (const Case& c : {Case{}, Case{"[", "]", ""}, Case{"", "", "; "}, Case{"<", ">", "/"}}) {
        Template t = MakeTemplate();
        TMvReproductingObject& region = *t.region;
        region.SetPrefix(c.prefix);
        region.SetSuffix(c.suffix);
        region.SetSeparator(c.separator);
        Fill(region, 0, QStringLiteral("10:00"), QStringLiteral("відкрито"));
        ASSERT_TRUE(region.AddRow());
        ASSERT_TRUE(region.AddRow());
        const std::string label = (c.prefix + "/" + c.suffix + "/" + c.separator).toStdString();
        EXPECT_EQ(region.RowCount(), 3) << label;
        EXPECT_EQ(region.FieldCount(), 6) << label;
        EXPECT_EQ(AllRows(region), QStringLiteral("10:00 відкрито|- -|- -")) << label;
        // Three rows give three parts, a prefix and a suffix add one each, and the two gaps
        // between rows add a separator part each. With "<", ">" and "/" that makes 3 + 1 + 1 + 2 =
        // 7; an empty string takes no part.
        const int parts = 3 + (c.prefix.isEmpty() ? 0 : 1) + (c.suffix.isEmpty() ? 0 : 1) +
                          (c.separator.isEmpty() ? 0 : 2);
        EXPECT_EQ(region.PartCount(), parts) << label;
        // A copy keeps its field's number, is marked by its row and knows where it came from.
        TMvInputObject* copy = region.FieldAt(1, 2);
        EXPECT_EQ(copy->ID(), t.note->ID()) << label;
        EXPECT_EQ(copy->GenID(), t.note->ID()) << label;
        EXPECT_EQ(copy->CopyNumber(), 2) << label;
        EXPECT_EQ(copy->GrName(), QStringLiteral("note")) << label;
        EXPECT_EQ(t.document->FindInputObject(t.note->ID(), 2), copy) << label;
        // The first row's field is the original and not a copy, which GenID shows as -1.
        EXPECT_EQ(t.note->GenID(), -1) << label;
        QString line = Lines(*t.document).split(u'|')[3];
        EXPECT_EQ(line.count(QStringLiteral("відкрито")), 1) << label;
        // Two added rows of two empty fields show four placeholders, while the typed value stays
        // in the first row alone.
        EXPECT_EQ(line.count(QStringLiteral("< Текст >")), 4) << label;
        if (!c.separator.isEmpty()) {
            // Three rows have two gaps. The row's own ";" is followed directly by the time field
            // and not by a blank, so the separator "; " is not also found inside the rows.
            EXPECT_EQ(line.count(c.separator), 2) << label;
        }
        if (!c.prefix.isEmpty()) {
            EXPECT_TRUE(line.contains(c.prefix + u';')) << line.toStdString();
            EXPECT_TRUE(line.endsWith(c.suffix)) << line.toStdString();
        }

        Fill(region, 2, QStringLiteral("10:30"), QStringLiteral("закрито"));
        // Deleting the middle row moves row 2 down to row 1, and its fields' copy numbers must
        // follow, since FindInputObject looks a field up by ID and copy number.
        region.DeleteRow(1);
        EXPECT_EQ(AllRows(region), QStringLiteral("10:00 відкрито|10:30 закрито")) << label;
        EXPECT_EQ(region.FieldAt(0, 1)->CopyNumber(), 1) << label;
        // Row 0 holds the original fields, so t.time and t.note must not be used after this. The
        // remaining row is a former copy and has to stand alone as the first row.
        region.DeleteRow(0);
        EXPECT_EQ(AllRows(region), QStringLiteral("10:30 закрито")) << label;
        EXPECT_EQ(region.PartCount(), 1 + (c.prefix.isEmpty() ? 0 : 1) + (c.suffix.isEmpty() ? 0 : 1))
            << label;
        // Seven objects are the four fields outside the region, the region itself and the two
        // fields of its last row.
        EXPECT_EQ(t.document->ObjectCount(), 7) << label;  // the deleted rows' fields went
    }
}

TEST(Reproduction, RowAndFieldNumbersOutsideTheRegionAreRangeErrors) {
    Template t = MakeTemplate();
    // Two rows of two fields give field numbers 0..3 and row numbers 0..1; the messages quote
    // these inclusive bounds. A negative row is refused in the same way as one past the end.
    t.region->AddRow();
    EXPECT_EQ(Message([&] { t.region->FieldByNumber(5); }),
              "5 не входит в допустимый диапазон 0..3");
    EXPECT_EQ(Message([&] { t.region->DeleteRow(2); }), "2 не входит в допустимый диапазон 0..1");
    EXPECT_EQ(Message([&] { t.region->DeleteRow(-1); }),
              "-1 не входит в допустимый диапазон 0..1");
}

TEST(Reproduction, AFieldOpeningARowStaysInItsCopies) {
    // "Рядок: X." : the region wraps "X." and its row opens with a field.
    for (const QString& separator : {QString(), QStringLiteral("/")}) {
        std::unique_ptr<TMvTextStorage> document = Document(QStringLiteral("Рядок: X."));
        TMvEditObject* time = Place<TMvEditObject>(*document, 0, 7);
        TMvTextParagraph* row = Text(*document, 0);
        // The region starts at offset 7, exactly where the field starts. With equal starts the
        // field must still count as inside the region, or the rows copied from it would lack the
        // field.
        TMvReproductingObject* region = Region(*document, 0, 7, row->ParagraphMarkOffset());
        ASSERT_EQ(time->Parent(), region);
        region->SetSeparator(separator);
        time->SetValueText(QStringLiteral("10:00"));
        ASSERT_TRUE(region->AddRow());
        ASSERT_TRUE(region->AddRow());
        region->FieldAt(0, 1)->SetValueText(QStringLiteral("10:05"));
        region->FieldAt(0, 2)->SetValueText(QStringLiteral("10:10"));
        const std::string label = separator.toStdString();
        for (int r = 0; r < 3; ++r) {
            const TMvInputObject* field = region->FieldAt(0, r);
            EXPECT_EQ(field->Parent(), region) << label << " row " << r;
            EXPECT_EQ(region->RowOf(*field), r) << label << " row " << r;
        }
        // Each row reads as its field's value followed by the row's own text, rows apart by
        // the separator.
        QString line = Lines(*document);
        line.remove(mvinput::TextBegin).remove(mvinput::TextEnd);
        EXPECT_EQ(line, QStringLiteral("Рядок: 10:00X.") + separator + QStringLiteral("10:05X.") +
                            separator + QStringLiteral("10:10X."))
            << label;
    }
}

// A row taking its paragraph's mark is repeated as whole paragraphs, each with its own copy of
// the field; a row without the mark (rows apart by a line break) stays within the paragraph.
TEST(Reproduction, ARowWithItsParagraphMarkIsRepeatedAsWholeParagraphs) {
    struct Case {
        QString lines;
        bool withMark;
        QString separator;
        QString text;  // the main text with the rows "10:00", "10:05", "10:10"
    };
    const Case cases[] = {
        {"Рядок: .|Кінець", true, "", "Рядок: 10:00.|Рядок: 10:05.|Рядок: 10:10.|Кінець"},
        {"Рядок: .|Кінець", true, "/", "Рядок: 10:00.|/Рядок: 10:05.|/Рядок: 10:10.|Кінець"},
        // The document's last paragraph: a new one opens after the rows.
        {"Рядок: .", true, "", "Рядок: 10:00.|Рядок: 10:05.|Рядок: 10:10.|"},
        {"Рядок: .|Кінець", false, "\u000B",
         "Рядок: 10:00.\u000BРядок: 10:05.\u000BРядок: 10:10.|Кінець"},
    };
    const QString values[] = {QStringLiteral("10:00"), QStringLiteral("10:05"),
                              QStringLiteral("10:10")};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        FieldRow f = MakeFieldRow(c.lines, c.withMark);
        TMvTextStorage& d = *f.document;
        TMvReproductingObject& region = *f.region;
        ASSERT_EQ(f.time->Parent(), &region) << "case " << i;
        region.SetSeparator(c.separator);
        f.time->SetValueText(values[0]);
        ASSERT_TRUE(region.AddRow()) << "case " << i;
        ASSERT_TRUE(region.AddRow()) << "case " << i;
        ASSERT_EQ(region.RowCount(), 3) << "case " << i;
        ASSERT_EQ(region.FieldCount(), 3) << "case " << i;
        for (int r = 0; r < 3; ++r) {
            TMvInputObject* field = region.FieldAt(0, r);
            EXPECT_EQ(field->Parent(), &region) << "case " << i << " row " << r;
            EXPECT_EQ(region.RowOf(*field), r) << "case " << i << " row " << r;
            EXPECT_EQ(field->CopyNumber(), r) << "case " << i << " row " << r;
            EXPECT_EQ(d.FindInputObject(f.time->ID(), r), field) << "case " << i << " row " << r;
            // The value was typed into row 0 before the rows were added, so this shows that copies
            // start empty. They are filled only after that check, with distinct values that let
            // later checks tell the rows apart.
            if (r > 0) {
                EXPECT_TRUE(field->IsEmpty()) << "case " << i << " row " << r;
                EXPECT_EQ(field->GenID(), f.time->ID()) << "case " << i << " row " << r;
                field->SetValueText(values[r]);
            }
        }
        // Each row's part holds its own text: one paragraph, mark and all, with a mark.
        for (int r = 0; r < 3; ++r) {
            // RowPart turns a row number into a part number; the two differ once separators take
            // parts between the rows. Part text shows a paragraph mark as "\r\n", where Lines
            // shows "|".
            QString row = region.GetPartText(region.RowPart(r));
            row.remove(mvinput::TextBegin).remove(mvinput::TextEnd);
            EXPECT_EQ(row.toStdString(), (QStringLiteral("Рядок: ") + values[r] + u'.' +
                                          (c.withMark ? QStringLiteral("\r\n") : QString()))
                                             .toStdString())
                << "case " << i << " row " << r;
        }
        EXPECT_EQ(PlainLines(d).toStdString(), c.text.toStdString()) << "case " << i;
        // What follows the region is not the region's.
        EXPECT_NE(d.ObjectAt(region.EndPos().Paragraph(), region.EndPos().Offset()), &region)
            << "case " << i;
        EXPECT_TRUE(editing::ObjectListSorted(d)) << "case " << i;

        // Deleting the middle row takes its text, its paragraph with a mark, and a separator.
        region.DeleteRow(1);
        // The expected text is cut from the case's own. With "/" and the mark, removing "/Рядок:
        // 10:05.|" leaves "Рядок: 10:00.|/Рядок: 10:10.|Кінець", so exactly one separator goes
        // with the row.
        QString left = c.text;
        left.remove(c.separator + QStringLiteral("Рядок: 10:05.") +
                    (c.withMark ? QStringLiteral("|") : QString()));
        EXPECT_EQ(PlainLines(d).toStdString(), left.toStdString()) << "case " << i;
        ASSERT_EQ(region.RowCount(), 2) << "case " << i;
        EXPECT_EQ(region.FieldAt(0, 1)->GetValueText(), values[2]) << "case " << i;
        EXPECT_EQ(region.FieldAt(0, 1)->CopyNumber(), 1) << "case " << i;
    }
}

TEST(Reproduction, ARegionHoldingOnlyAFieldKeepsItWhenReadBackOrCopied) {
    // Found by fuzzing: the native reader put the field around its region, which cannot be.
    mvnative::Register();
    std::unique_ptr<TMvTextStorage> document = Document(QStringLiteral("Суддя: ."));
    TMvEditObject* judge = Place<TMvEditObject>(*document, 0, 7);
    TMvReproductingObject* region = Region(*document, 0, judge->BeginPos().Offset(),
                                           judge->EndPos().Offset());
    ASSERT_EQ(judge->Parent(), region);
    // Both ends coincide, so positions alone cannot tell which object is the outer one. These
    // asserts make sure the test really sets up that ambiguous case.
    ASSERT_EQ(judge->BeginPos().Compare(region->BeginPos()), 0);
    ASSERT_EQ(judge->EndPos().Compare(region->EndPos()), 0);

    TMvTextStorage read;
    mvnative::Load(read, mvnative::Save(*document));
    std::unique_ptr<TMvTextStorage> copied =
        mvcopy::CopySelection(*document, document->SelectAll());
    const std::vector<const TMvTextStorage*> results{&read, copied.get()};
    for (const TMvTextStorage* again : results) {
        ASSERT_EQ(again->ObjectCount(), 2);
        // The region must come first in the object list and its field second, although the field
        // was created before the region.
        auto* outer = dynamic_cast<const TMvReproductingObject*>(again->Objects(0));
        ASSERT_TRUE(outer);
        EXPECT_EQ(again->Objects(1)->Parent(), outer);
        EXPECT_EQ(outer->FieldCount(), 1);
        EXPECT_EQ(Lines(*again).split(u'|')[0], Lines(*document));  // a copy adds a paragraph
    }
}

TEST(Reproduction, ARegionRefusesARegionInsideItAndNewFieldsOnceItHasRows) {
    Template t = MakeTemplate();
    TMvTextParagraph* row = Text(*t.document, 3);
    // This offset is used again for the field placed below, which relies on the two refused
    // insertions leaving the paragraph's text unchanged.
    const int inside = t.time->EndPos().Offset() + 1;
    EXPECT_EQ(Message([&] {
                  t.document->InsertObjectAround(std::make_unique<TMvReproductingObject>(),
                                                 TMvPosition(row, inside),
                                                 TMvPosition(row, inside + 1));
              }),
              "!!!");
    EXPECT_EQ(Message([&] {
                  t.document->InsertObjectAt(std::make_unique<TMvReproductingObject>(),
                                             TMvPosition(row, inside));
              }),
              "!!!!");
    // One row: a new field is taken; two rows: refused.
    EXPECT_TRUE(Place<TMvEditObject>(*t.document, 3, inside));
    ASSERT_TRUE(t.region->AddRow());
    // The added row copies all three fields, the new one included. A field inserted into just one
    // of two rows would leave them with different field counts, which numbering by column and row
    // cannot express, hence the refusal that follows.
    EXPECT_EQ(t.region->FieldsPerRow(), 3);
    EXPECT_EQ(Message([&] { Place<TMvEditObject>(*t.document, 3, t.time->EndPos().Offset() + 1); }),
              "!!!!");
}

TEST(Reproduction, EmptyRowsGoDownToMinReproducts) {
    struct Case {
        QString rows;  // the rows' values, "-" empty
        int minimum;
        bool control;  // the note field decides
        QString left;
        bool removed;
    };
    // The minimum stops removal but never adds rows: three empty rows with a minimum of 2 leave
    // two, while two rows with a minimum of 3 stay two. In "- x|a -" row 0 goes when the first
    // field decides, as time is empty there, and row 1 goes when the note decides.
    const Case cases[] = {
        {"a x|- -|b y|- -", 1, false, "a x|b y", true},
        {"- -|- -|- -", 1, false, "- -", true},
        {"- -|- -|- -", 2, false, "- -|- -", true},
        {"- -|- -", 3, false, "- -|- -", false},
        {"a x|b y", 1, false, "a x|b y", false},
        {"- x|a -", 1, false, "a -", true},   // the first field decides
        {"- x|a -", 1, true, "- x", true},    // the field with ReproductControl decides
        {"- -", 1, false, "- -", false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        Template t = MakeTemplate();
        TMvReproductingObject& region = *t.region;
        // Set on the first row's note before rows are added, so the flag is in place when that row
        // is copied.
        t.note->SetReproductControl(c.control);
        const QStringList rows = c.rows.split(u'|');
        // AddRows takes the total wanted, not the number to add: the region already has one row,
        // and the count afterwards equals the argument.
        region.AddRows(static_cast<int>(rows.size()));
        ASSERT_EQ(region.RowCount(), rows.size()) << "case " << i;
        for (int r = 0; r < rows.size(); ++r) {
            const QStringList values = rows[r].split(u' ');
            for (int f = 0; f < 2; ++f) {
                region.FieldAt(f, r)->SetValueText(values[f] == u'-' ? QString() : values[f]);
            }
        }
        region.SetMinReproducts(c.minimum);
        EXPECT_EQ(region.RemoveEmptyRows(), c.removed) << "case " << i;
        EXPECT_EQ(AllRows(region), c.left) << "case " << i;
    }
}

TEST(Reproduction, TabFromTheLastFieldAddsARowOnlyWhenTheRowIsFilled) {
    Template t = MakeTemplate();
    TMvTextStorage& d = *t.document;
    d.SetTextMode(tmProtected);
    // Deactivate reports through this reference where the focus should go. On a forward exit the
    // value passed in does not matter: the second call below comes in with judge and leaves with
    // the new row's first field.
    TMvTextObject* next = nullptr;
    t.note->Activate(nullptr);
    t.note->Deactivate(TMvTextObject::erForward, next);
    EXPECT_EQ(t.region->RowCount(), 1);  // an empty only row: the region is left
    EXPECT_EQ(next, t.judge);            // round the document to the first field

    // Filling time alone is enough for the row to count as filled, because without
    // ReproductControl the first field decides; the note is still empty when Tab leaves it.
    t.time->SetValueText(QStringLiteral("10:00"));
    t.note->Activate(nullptr);
    t.note->Deactivate(TMvTextObject::erForward, next);
    ASSERT_EQ(t.region->RowCount(), 2);
    EXPECT_EQ(next, t.region->FieldAt(0, 1));

    // The new row left empty: it goes, and the focus leaves the region.
    TMvInputObject* second = t.region->FieldAt(1, 1);
    second->Activate(nullptr);
    next = nullptr;
    // This removes the row that second belongs to, so the pointer must not be used afterwards.
    second->Deactivate(TMvTextObject::erForward, next);
    EXPECT_EQ(t.region->RowCount(), 1);
    EXPECT_EQ(next, t.judge);
    EXPECT_EQ(d.ObjectCount(), 7);
    // Deactivate only names the next object and does not activate it, which is why the tests call
    // Activate themselves. Nothing may stay active here, least of all a field of the removed row.
    EXPECT_EQ(TMvTextObject::ActiveObject(), nullptr);
}

// Typing a journal whose rows are whole paragraphs: Tab from a filled row opens a paragraph for
// the next, and leaving that one empty takes the paragraph away again.
TEST(Reproduction, TabThroughRowsOfWholeParagraphsAddsAndRemovesThem) {
    FieldRow f = MakeFieldRow();
    TMvTextStorage& d = *f.document;
    d.SetTextMode(tmProtected);
    TMvTextObject* next = nullptr;
    // Edit activates the field and replaces its delimited text as typing would, so the value
    // reaches the field through Deactivate and not through SetValueText.
    Edit(*f.time, QStringLiteral("10:00"));
    f.time->Deactivate(TMvTextObject::erForward, next);
    // The row's single field is both its first and its last, so it decides whether the row is
    // filled and Tab from it leaves the row.
    ASSERT_EQ(f.region->RowCount(), 2);
    EXPECT_EQ(next, f.region->FieldAt(0, 1));
    EXPECT_EQ(PlainLines(d).toStdString(), "Рядок: 10:00.|Рядок: < Текст >.|Кінець");

    TMvInputObject* second = f.region->FieldAt(0, 1);
    Edit(*second, QStringLiteral("10:05"));
    second->Deactivate(TMvTextObject::erForward, next);
    ASSERT_EQ(f.region->RowCount(), 3);
    TMvInputObject* third = f.region->FieldAt(0, 2);
    EXPECT_EQ(next, third);
    third->Activate(nullptr);
    third->Deactivate(TMvTextObject::erForward, next);
    EXPECT_EQ(f.region->RowCount(), 2);
    EXPECT_EQ(PlainLines(d).toStdString(), "Рядок: 10:00.|Рядок: 10:05.|Кінець");
    // The region and the fields of its two remaining rows; the third row's field went with its
    // paragraph.
    EXPECT_EQ(d.ObjectCount(), 3);
    EXPECT_EQ(TMvTextObject::ActiveObject(), nullptr);
}

TEST(Reproduction, LeavingAnEmptiedRowBackwardsOrElsewhereRemovesIt) {
    for (const int reason : {TMvTextObject::erBackward, TMvTextObject::erElsewhere}) {
        Template t = MakeTemplate();
        t.document->SetTextMode(tmProtected);
        // Row 0 is filled so that only the added row is a candidate for removal.
        Fill(*t.region, 0, QStringLiteral("10:00"), QStringLiteral("a"));
        t.region->AddRow();
        TMvInputObject* first = t.region->FieldAt(0, 1);
        first->Activate(nullptr);
        // For erElsewhere the caller supplies the destination and it must survive the row's
        // removal. For erBackward it starts as null and Deactivate finds the last field of the row
        // before.
        TMvTextObject* next = reason == TMvTextObject::erElsewhere ? t.judge : nullptr;
        first->Deactivate(reason, next);
        EXPECT_EQ(t.region->RowCount(), 1) << reason;
        if (reason == TMvTextObject::erBackward) {
            EXPECT_EQ(next, t.region->FieldAt(1, 0));
        } else {
            EXPECT_EQ(next, t.judge);
        }
    }
}

}  // namespace
