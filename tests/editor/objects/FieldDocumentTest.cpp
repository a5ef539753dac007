// What the document does with its fields: text modes keeping values and rows aside, save mode 1,
// field numbers and look-up, and editing properties through a dialog.

#include <gtest/gtest.h>

#include <QBuffer>

#include "ObjectsSupport.h"
#include "editor/model/document/NativeFilter.h"
#include "editor/io/RtfFilter.h"
#include "editor/model/document/ObjectProperties.h"
#include "editor/model/operations/DocumentIo.h"
#include "editor/model/operations/Formatting.h"

using namespace fields;

namespace {

TEST(FieldDocument, ProtectedModeKeepsValuesAndRowsAsideAndTheTemplateGetsThemBack) {
    Template t = MakeTemplate();
    TMvTextStorage& d = *t.document;
    t.judge->SetValueText(QStringLiteral("Петренко"));
    t.time->SetValueText(QStringLiteral("10:00"));
    // AddRows takes the total wanted, not the number to add: the region starts with one row and 3
    // leaves it with three. FieldAt takes the field first and the row second, both from 0, so
    // FieldAt(1, 2) is the second field of the third row.
    t.region->AddRows(3);
    t.region->FieldAt(1, 2)->SetValueText(QStringLiteral("третій"));
    const QString before = Lines(d);

    d.SetTextMode(tmProtected);
    EXPECT_EQ(t.region->RowCount(), 1);  // reduced to one row while protected
    // Seven are the region and six fields. With three rows of two fields there were eleven, so the
    // four row copies have left the document. That is why the copies are asked for again with
    // FieldAt after the switch back, not through pointers kept from before.
    EXPECT_EQ(d.ObjectCount(), 7);
    // This value goes when the template returns: the one put aside on entering protected mode
    // wins, so "Петренко" is expected below, not this text.
    t.judge->SetValueText(QStringLiteral("інший"));  // changed meanwhile
    d.SetTextMode(tmTemplate);
    EXPECT_EQ(t.region->RowCount(), 3);
    EXPECT_EQ(t.judge->GetValueText(), QStringLiteral("Петренко"));
    EXPECT_EQ(t.region->FieldAt(1, 2)->GetValueText(), QStringLiteral("третій"));
    // Field 0 of row 0 is t.time itself, so the row that stayed in the document has to get its
    // value back as well as the rows that went.
    EXPECT_EQ(t.region->FieldAt(0, 0)->GetValueText(), QStringLiteral("10:00"));
    EXPECT_EQ(Lines(d), before);
}

// Rows that are whole paragraphs go while protected and come back, values and all.
TEST(FieldDocument, ProtectedModeKeepsRowsOfWholeParagraphsAside) {
    FieldRow f = MakeFieldRow();
    TMvTextStorage& d = *f.document;
    // The value goes in before the rows are added, yet row 1 shows its comment in the text below:
    // a new row copies the field but not its value.
    f.time->SetValueText(QStringLiteral("10:00"));
    f.region->AddRows(3);
    f.region->FieldAt(0, 2)->SetValueText(QStringLiteral("10:10"));
    const QString before = Lines(d);
    // PlainLines gives the text without the field marks that Lines keeps, with "|" between
    // paragraphs. The layout is asserted because the later checks compare against it: three rows,
    // one paragraph each, then the closing paragraph that lies outside the region.
    ASSERT_EQ(PlainLines(d).toStdString(), "Рядок: 10:00.|Рядок: < Текст >.|Рядок: 10:10.|Кінець");

    d.SetTextMode(tmProtected);
    EXPECT_EQ(f.region->RowCount(), 1);
    EXPECT_EQ(PlainLines(d).toStdString(), "Рядок: 10:00.|Кінець");
    d.SetTextMode(tmTemplate);
    ASSERT_EQ(f.region->RowCount(), 3);
    EXPECT_EQ(f.region->FieldAt(0, 2)->GetValueText(), QStringLiteral("10:10"));
    // The text alone would not show a copy that came back outside its region, so the parent is
    // checked too. Row look-up and the next change of mode depend on it.
    EXPECT_EQ(f.region->FieldAt(0, 1)->Parent(), f.region);
    EXPECT_EQ(Lines(d).toStdString(), before.toStdString());
}

TEST(FieldDocument, AModeChangeLeavesTheActiveFieldAndPreviewDeactivates) {
    Template t = MakeTemplate();
    TMvTextStorage& d = *t.document;
    d.SetTextMode(tmProtected);
    // Edit leaves the field active with the new text not yet committed. The change to preview
    // therefore has to commit it, and the value check below would fail if the field were merely
    // dropped.
    Edit(*t.judge, QStringLiteral("Іванов"));
    d.SetTextMode(tmPreview);
    EXPECT_EQ(TMvTextObject::ActiveObject(), nullptr);
    EXPECT_EQ(t.judge->GetValueText(), QStringLiteral("Іванов"));  // committed when left
    // Activate gives no error in preview; it simply leaves ActiveObject null. ActiveObject is
    // static, one for the program and not one per document, so it has to be clear when a mode
    // without editing begins.
    t.judge->Activate(nullptr);
    EXPECT_EQ(TMvTextObject::ActiveObject(), nullptr);  // nothing becomes active in preview
}

TEST(FieldDocument, SaveModeOneWritesEmptyFieldsAndOneRowAndLeavesTheDocument) {
    mvnative::Register();
    Template t = MakeTemplate();
    TMvTextStorage& d = *t.document;
    t.judge->SetValueText(QStringLiteral("Петренко"));
    t.time->SetValueText(QStringLiteral("10:00"));
    t.region->AddRows(2);
    // The minimum is set to the number of rows present, so writing one row goes below it. The
    // property must still be written as 2, and reducing the rows must not be stopped by it.
    t.region->SetMinReproducts(2);
    const QString before = Lines(d);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A null filter means the native format here, as the bytes are read with mvnative::Load below.
    // Values and the second row are left out of the bytes only: the three checks that follow hold
    // the open document to its text, row count and minimum.
    mvdocio::SaveToStream(d, buffer, nullptr, mvdocio::smEmptyFields);
    EXPECT_EQ(Lines(d), before);
    EXPECT_EQ(t.region->RowCount(), 2);
    EXPECT_EQ(t.region->MinReproducts(), 2);

    TMvTextStorage blank;
    mvnative::Load(blank, bytes);
    const QString line0 = Lines(blank).split(u'|')[0];
    EXPECT_FALSE(line0.contains(QStringLiteral("Петренко"))) << line0.toStdString();
    EXPECT_TRUE(line0.contains(QStringLiteral("< Текст >"))) << line0.toStdString();
    // The index from the saved document is used in the loaded one, so leaving out the copies of
    // the second row must not shift the region's place among the objects.
    auto* region = dynamic_cast<TMvReproductingObject*>(blank.Objects(t.region->Index()));
    ASSERT_TRUE(region);
    EXPECT_EQ(region->RowCount(), 1);
    EXPECT_EQ(region->MinReproducts(), 2);
    EXPECT_FALSE(Lines(blank).contains(QStringLiteral("10:00")));
}

// A template written with empty fields reads back with every paragraph's look, the last one's
// too, in the native format and in RTF.
TEST(FieldDocument, SaveModeOneKeepsTheLastParagraphsLook) {
    mvnative::Register();
    mvrtf::Register();
    // Both formats go through the same steps, with the filter handed over explicitly for saving
    // and loading. The filter's name is added to the messages, as the two rounds could not be told
    // apart otherwise.
    for (const TMvFilterClass* filter : {&TMvNativeFilter::Class(), &TMvRTFFilter::Class()}) {
        Template t = MakeTemplate();
        TMvTextStorage& d = *t.document;
        const int lastIndex = d.MainCount() - 1;
        TMvParagraph& last = *d.Paragraphs(lastIndex);
        TMvSelection whole;
        whole.Set(&last, 0, &last, last.Length());
        TMvParagraphStyle centred;
        centred.SetAlignment(paCenter);
        centred.SetInt(spLeftIndent, 567);
        // The style is set over the last paragraph from offset 0 to its length. It carries two
        // properties, an alignment and a number, so that a format that loses only one of them is
        // noticed.
        mvformat::SetParagraphStyle(d, whole, centred);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        mvdocio::SaveToStream(d, buffer, filter, mvdocio::smEmptyFields);

        TMvTextStorage blank;
        QBuffer input(&bytes);
        input.open(QIODevice::ReadOnly);
        mvdocio::LoadFromStream(blank, input, filter);
        // Asserted, since lastIndex comes from the saved document: a paragraph lost or added at
        // the end would make the style checks look at another paragraph or past the last one.
        ASSERT_EQ(blank.MainCount(), d.MainCount()) << filter->name.toStdString();
        const TMvParagraphStyle& read = *blank.Paragraphs(lastIndex)->Style();
        EXPECT_EQ(read.Alignment(), paCenter) << filter->name.toStdString();
        EXPECT_EQ(read.GetInt(spLeftIndent), 567) << filter->name.toStdString();
        // The template holds no values and one row, so saving with empty fields has nothing to
        // take out and the text must be equal as well.
        EXPECT_EQ(Lines(blank), Lines(d)) << filter->name.toStdString();
    }
}

TEST(FieldDocument, FieldsAreNumberedOnceAndFoundByNumberAndRow) {
    Template t = MakeTemplate();
    TMvTextStorage& d = *t.document;
    QList<int> ids;
    // The casts give the list one element type, as an initializer list needs. The region is
    // missing from it because it takes no number: the fields inside it, time and note, go on with
    // 4 and 5 after ref's 3.
    for (TMvInputObject* f : {static_cast<TMvInputObject*>(t.judge),
                              static_cast<TMvInputObject*>(t.decision), static_cast<TMvInputObject*>(t.date),
                              static_cast<TMvInputObject*>(t.ref), static_cast<TMvInputObject*>(t.time),
                              static_cast<TMvInputObject*>(t.note)}) {
        ids << f->ID();
    }
    EXPECT_EQ(ids, (QList<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(d.FirstInputObject(), t.judge);
    EXPECT_EQ(d.FindInputObject(3, 0), t.ref);
    // Field 3 stands outside the region, so it is found in row 0 only. An unknown row and an
    // unknown number both give null, not the nearest field.
    EXPECT_EQ(d.FindInputObject(3, 1), nullptr);
    EXPECT_EQ(d.FindInputObject(9, 0), nullptr);
    // A field given the number of another (a paste, a file) that is no row copy gets a new one;
    // a number above the others moves the next free one on.
    auto clash = std::make_unique<TMvEditObject>();
    // 2 is already the number of t.date. The highest in use is 5, so the field gets 6 when it is
    // placed.
    clash->SetID(2);
    auto* placed = static_cast<TMvInputObject*>(
        d.InsertObjectAt(std::move(clash), TMvPosition(d.Paragraphs(4), 0)));
    EXPECT_EQ(placed->ID(), 6);
    auto high = std::make_unique<TMvEditObject>();
    high->SetID(40);
    auto* kept = static_cast<TMvInputObject*>(
        d.InsertObjectAt(std::move(high), TMvPosition(d.Paragraphs(4), 0)));
    EXPECT_EQ(kept->ID(), 40);
    // The next free number follows the highest one, 40 + 1, and the gap from 7 to 39 is not
    // filled.
    EXPECT_EQ(Place<TMvEditObject>(d, 4, 0)->ID(), 41);
}

// A dialog of the tests: it answers as told and sets the comment and (for fields) the prefix.
class TTestDialog : public TMvPropertiesDialog {
public:
    // The dialog is built by the registered factory inside the call under test, so a test has no
    // instance to talk to and uses these statics instead. They outlive a test: SetUp resets only
    // confirm, and the other two mean something only after a call that loads the dialog.
    static inline bool confirm = true;
    static inline bool readOnlySeen = false;
    static inline QString loadedSeparator;
    void LoadFrom(const TMvTextObject& object, bool readOnly) override {
        readOnlySeen = readOnly;
        if (const auto* region = dynamic_cast<const TMvReproductingObject*>(&object)) {
            loadedSeparator = region->Separator();
        }
    }
    bool Execute() override { return confirm; }
    // A region gets the comment alone, as only input fields have the prefix set here. This is why
    // the texts expected below show both "пан " and "Склад суду" for a field.
    bool StoreTo(TMvTextObject& object) override {
        object.SetComment(QStringLiteral("Склад суду"));
        if (auto* field = dynamic_cast<TMvInputObject*>(&object)) {
            field->SetPrefix(QStringLiteral("пан "));
        }
        return true;
    }
};

class FieldProperties : public ::testing::Test {
protected:
    void SetUp() override {
        // Dialogs are found by name, and these two names serve the edit field and the region used
        // by the tests below.
        for (const char* name : {"TEditProperties", "TReproductProperties"}) {
            mvobjectprops::RegisterDialog(name, [] { return std::make_unique<TTestDialog>(); });
        }
        TTestDialog::confirm = true;
    }
};

TEST_F(FieldProperties, ANewFieldAtTheCaretStandsBetweenTwoSpacesWithTheDialogsValues) {
    auto d = Document(QStringLiteral("Суддя:"));
    d->SetModified(0, 0);
    TMvSelection caret;
    // "Суддя:" is six characters long, so offset 6 is the end of the text. The field needs a space
    // on both sides there, and both are added by the insertion.
    caret.Set(d->Paragraphs(0), 6, d->Paragraphs(0), 6);
    TMvTextObject* placed =
        mvobjectprops::InsertWithProperties(std::make_unique<TMvEditObject>(), *d, caret);
    ASSERT_TRUE(placed);
    EXPECT_EQ(Lines(*d), QStringLiteral("Суддя: \u0013пан < Склад суду >\u0015 "));
    EXPECT_TRUE(d->IsModified());

    TTestDialog::confirm = false;
    EXPECT_FALSE(mvobjectprops::InsertWithProperties(std::make_unique<TMvEditObject>(), *d, caret));
    // A cancelled dialog must leave nothing behind: the count is still that of the first field.
    EXPECT_EQ(d->ObjectCount(), 1);
    EXPECT_FALSE(mvobjectprops::EditProperties(*placed));
    EXPECT_FALSE(mvobjectprops::InsertWithProperties(std::make_unique<TMvInputObject>(), *d, caret));
}

TEST_F(FieldProperties, ANewFieldOverASelectionTakesItsTextAsTheValue) {
    auto d = Document(QStringLiteral("Суддя Петренко."));
    TMvSelection selection;
    // "Суддя " takes offsets 0 to 5 and "Петренко" 6 to 13, so the full stop at 14 stays outside.
    // Unlike at a caret, no spaces are added round the field.
    selection.Set(d->Paragraphs(0), 6, d->Paragraphs(0), 14);
    auto* placed = static_cast<TMvInputObject*>(
        mvobjectprops::InsertWithProperties(std::make_unique<TMvEditObject>(), *d, selection));
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->GetValueText(), QStringLiteral("Петренко"));
    EXPECT_EQ(Lines(*d), QStringLiteral("Суддя \u0013пан Петренко\u0015."));
}

TEST_F(FieldProperties, ANewRegionToTheParagraphEndStartsWithALineBreakSeparator) {
    auto d = Document(QStringLiteral("рядок журналу|далі"));
    TMvSelection selection;
    // "рядок журналу" is thirteen characters, so the selection ends where the paragraph does,
    // which is the condition for the separator.
    selection.Set(d->Paragraphs(0), 0, d->Paragraphs(0), 13);
    auto* region = static_cast<TMvReproductingObject*>(mvobjectprops::InsertWithProperties(
        std::make_unique<TMvReproductingObject>(), *d, selection));
    ASSERT_TRUE(region);
    // The separator is seen in LoadFrom, so it is set on the region before the dialog opens and
    // not after it is confirmed.
    EXPECT_EQ(TTestDialog::loadedSeparator, QStringLiteral("\u000B"));
    EXPECT_EQ(region->Comment(), QStringLiteral("Склад суду"));
    TMvSelection inner;
    inner.Set(d->Paragraphs(0), 0, d->Paragraphs(0), 2);
    EXPECT_THROW(mvobjectprops::InsertWithProperties(std::make_unique<TMvReproductingObject>(),
                                                     *d, inner),
                 EError);  // no region inside a region
    EXPECT_EQ(d->ObjectCount(), 1);
}

TEST_F(FieldProperties, EditingAPlacedFieldRefreshesItsTextAndCountsAsATemplateChange) {
    auto d = Document(QStringLiteral("x"));
    auto* field = Place<TMvEditObject>(*d, 0, 1);
    d->SetModified(0, 0);
    // The second argument reaches LoadFrom as readOnly. What StoreTo sets is applied all the same,
    // as the new prefix and comment in the text show.
    ASSERT_TRUE(mvobjectprops::EditProperties(*field, true));
    EXPECT_TRUE(TTestDialog::readOnlySeen);
    EXPECT_EQ(Lines(*d), QStringLiteral("x\u0013пан < Склад суду >\u0015"));
    EXPECT_TRUE(d->IsModified());
    // Template changes and form changes are counted apart, and editing properties must touch the
    // first only. SetModified(0, 0) above clears what placing the field had set.
    EXPECT_FALSE(d->IsFormModified());
}

}  // namespace
