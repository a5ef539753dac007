// Fields and regions in the kit's two formats: a template made in code read back equal from the
// native format, the RTF fixture read with the object destinations, and damaged object groups
// refused or dropped with the document kept whole.

#include <gtest/gtest.h>

#include <QFile>

#include "ObjectsSupport.h"
#include "editor/io/RtfFilter.h"
#include "editor/model/document/DocumentDump.h"
#include "editor/model/document/NativeFilter.h"

using namespace fields;

namespace {

// Every object's class and stored properties, with its range.
QStringList ObjectsOf(const TMvTextStorage& document) {
    QStringList objects;
    for (int i = 0; i < document.ObjectCount(); ++i) {
        const TMvTextObject& object = *document.Objects(i);
        // A new writer for each object, so its bytes hold that object's properties and none of
        // those before it.
        TMvWriter writer;
        mvstream::WriteProperties(writer, object);
        // Parents are written as indexes, with -1 for none, because pointers differ between two
        // documents that are otherwise equal. The property bytes become hex so that a failed
        // comparison can be printed and read.
        objects << QStringLiteral("%1 parts %2 parent %3 %4")
                       .arg(QString::fromLatin1(object.ClassName()))
                       .arg(object.PartCount())
                       .arg(object.Parent() ? object.Parent()->Index() : -1)
                       .arg(QString::fromLatin1(writer.Data().toHex()));
    }
    return objects;
}

QByteArray ReadFixture(const char* name) {
    QFile file(QStringLiteral(TAVRIN_TEST_DATA "/editor_objects/") + QString::fromLatin1(name));
    // EXPECT and not ASSERT, which can't be used in a function that returns a value. When the file
    // is missing the failure is recorded and an empty array is returned, so the caller's own
    // checks fail after it.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

TEST(FieldFormats, ATemplateWithEveryClassReadsBackEqualFromTheNativeFormat) {
    Template t = MakeTemplate();
    // Numbers, strings and flags are set on several classes before saving, most of them to values
    // a new object would not have, so a property that is dropped on the way can't be hidden by a
    // default.
    t.judge->SetMaxLength(40);
    t.judge->SetDirectLink(QStringLiteral("A"));
    t.judge->SetSignatureText(QStringLiteral("підпис"));
    t.date->SetDefaultToday(true);
    t.date->SetControlDate(false);
    t.region->SetSeparator(QStringLiteral("; "));
    t.region->SetPrefix(QStringLiteral("["));
    t.region->SetMinReproducts(2);
    t.time->SetValueText(QStringLiteral("10:00"));
    ASSERT_TRUE(t.region->AddRow());
    // The second row gets a value of its own, so the saved document has values both in a row copy
    // and in fields of the first row.
    t.region->FieldAt(1, 1)->SetValueText(QStringLiteral("друге"));
    t.judge->SetValueText(QStringLiteral("Петренко"));

    const QByteArray saved = mvnative::Save(*t.document);
    TMvTextStorage loaded;
    mvnative::Load(loaded, saved);
    // Three comparisons, each seeing what the others may miss: the stored properties and parents,
    // the dump of the document, and the bytes of a second save. The last one fails even when a
    // property reads back well but is then written differently.
    EXPECT_EQ(ObjectsOf(loaded), ObjectsOf(*t.document));
    EXPECT_EQ(mvdump::ToText(loaded), mvdump::ToText(*t.document));
    EXPECT_EQ(mvnative::Save(loaded), saved);

    auto* region = dynamic_cast<TMvReproductingObject*>(loaded.Objects(t.region->Index()));
    ASSERT_TRUE(region);
    EXPECT_EQ(region->RowCount(), 2);
    EXPECT_EQ(region->FieldsPerRow(), 2);
    EXPECT_EQ(region->Separator(), QStringLiteral("; "));
    // Objects are found by the index they had in the saved document, so loading must keep their
    // order. The casts also check that each came back as its own class.
    auto* list = dynamic_cast<TMvComboBoxObject*>(loaded.Objects(t.decision->Index()));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->List(), t.decision->List());
    auto* ref = dynamic_cast<TMvDBGridObject*>(loaded.Objects(t.ref->Index()));
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->KeyFields(), QStringLiteral("ID;KIND"));
    // Values never travel: the loaded fields are empty, their old text shown until refreshed.
    auto* judge = dynamic_cast<TMvEditObject*>(loaded.Objects(t.judge->Index()));
    ASSERT_TRUE(judge);
    // The judge field held "Петренко" when it was saved, so an empty field here shows that the
    // value was left out and not that there was none.
    EXPECT_TRUE(judge->IsEmpty());
    EXPECT_EQ(judge->ID(), t.judge->ID());
    // Looking up by number and row has to work straight after the load: note is the second field
    // of its row, so row 1 gives FieldAt(1, 1).
    EXPECT_EQ(loaded.FindInputObject(t.note->ID(), 1), region->FieldAt(1, 1));
    // Rows keep working after the load.
    ASSERT_TRUE(region->AddRow());
    EXPECT_EQ(region->RowCount(), 3);
}

TEST(FieldFormats, TheDropButtonOfAListFieldReadsBackAsSaved) {
    // Found by fuzzing: a reference-list field without its button was saved without
    // "IsDirectory", read back with the button it is made with, and saved with it.
    struct Case {
        bool listButton;
        bool refButton;
    };
    // All four combinations are needed because the two classes differ: a reference-list field is
    // made with its button. For refButton false the stream itself has to switch it off, since the
    // object made on loading starts with it on.
    const Case cases[] = {{false, false}, {true, true}, {false, true}, {true, false}};
    for (const Case& c : cases) {
        // A new template for each case, so no setting carries over from the one before.
        Template t = MakeTemplate();
        t.decision->SetIsDirectory(c.listButton);
        t.ref->SetIsDirectory(c.refButton);
        const QByteArray saved = mvnative::Save(*t.document);
        TMvTextStorage loaded;
        mvnative::Load(loaded, saved);
        auto* list = dynamic_cast<TMvComboBoxObject*>(loaded.Objects(t.decision->Index()));
        auto* ref = dynamic_cast<TMvDBGridObject*>(loaded.Objects(t.ref->Index()));
        ASSERT_TRUE(list && ref);
        EXPECT_EQ(list->IsDirectory(), c.listButton);
        EXPECT_EQ(ref->IsDirectory(), c.refButton);
        // Equal bytes after a second save show that the flag is stable, not just right once. The
        // two flags are printed to tell which combination failed.
        EXPECT_EQ(mvnative::Save(loaded), saved) << c.listButton << c.refButton;
    }
}

TEST(FieldFormats, TheRtfFixtureGivesEmptyFieldsWithTheirPropertiesAndARegionAroundItsText) {
    TMvTextStorage d;
    // Class names in the RTF are turned into objects through the registered classes, so they are
    // registered before loading. A name that is not found leaves plain text.
    mvobjects::RegisterClasses();
    mvrtf::Load(d, ReadFixture("template.rtf"));
    const QString B(mvinput::TextBegin);
    const QString E(mvinput::TextEnd);
    const QStringList lines = Lines(d).split(u'|');
    // Lines up to index 4 are read below, so fewer than five must stop the test here.
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("Суддя: ") + B + QStringLiteral("пан < Текст >") + E);
    EXPECT_EQ(lines[1], QStringLiteral("Рішення: ") + B + QStringLiteral("< Список >") + E +
                            QStringLiteral(", Дата: ") + B + QStringLiteral("< Дата >") + E);
    // The region's text begins with its separator "; ", even in front of the only row. The full
    // stop stands inside the second field's end mark, so it belongs to that field and not to the
    // text round it.
    EXPECT_EQ(lines[3], QStringLiteral("Рядок: ; ") + B + QStringLiteral("< Текст >") + E + u' ' + B +
                            QStringLiteral("< Текст >.") + E);
    EXPECT_EQ(lines[4], QStringLiteral("Невідоме: слово"));  // an unknown class stays text

    QStringList classes;
    for (int i = 0; i < d.ObjectCount(); ++i) {
        classes << QString::fromLatin1(d.Objects(i)->ClassName());
    }
    // The region comes before the two fields inside it, at index 4 with its fields at 5 and 6. The
    // index checks below build on this order.
    EXPECT_EQ(classes, (QStringList{"TMvEditObject", "TMvComboBoxObject", "TMvDateInputObject",
                                    "TMvDBGridObject", "TMvReproductingObject", "TMvEditObject",
                                    "TMvEditObject"}));
    auto* judge = dynamic_cast<TMvEditObject*>(d.Objects(0));
    EXPECT_EQ(judge->MaxLength(), 40);
    EXPECT_EQ(judge->GrName(), QStringLiteral("judge"));
    EXPECT_TRUE(judge->IsEmpty());
    auto* list = dynamic_cast<TMvComboBoxObject*>(d.Objects(1));
    EXPECT_EQ(list->List(), (QStringList{"задовольнити", "відмовити"}));
    EXPECT_TRUE(list->ListCheck());
    EXPECT_FALSE(dynamic_cast<TMvDateInputObject*>(d.Objects(2))->ControlDate());
    EXPECT_EQ(dynamic_cast<TMvDBGridObject*>(d.Objects(3))->ListField(), QStringLiteral("NAME"));
    auto* region = dynamic_cast<TMvReproductingObject*>(d.Objects(4));
    ASSERT_TRUE(region);
    EXPECT_EQ(region->MinReproducts(), 2);
    EXPECT_EQ(region->FieldCount(), 2);
    EXPECT_EQ(region->RowCount(), 1);
    // GetText takes its selection by reference, so a temporary would not do. The lambda fills a
    // static one and returns it, and the reference stays valid for the call. The range runs from
    // the region's begin to its end, which leaves out "Рядок: " in front.
    EXPECT_EQ(d.GetText([&]() -> TMvSelection& {
                  static TMvSelection s;
                  s.Set(region->BeginPos().Paragraph(), region->BeginPos().Offset(),
                        region->EndPos().Paragraph(), region->EndPos().Offset());
                  return s;
              }()),
              QStringLiteral("; ") + B + QStringLiteral("< Текст >") + E + u' ' + B +
                  QStringLiteral("< Текст >.") + E);
    for (int i = 0; i < d.ObjectCount(); ++i) {
        // The region has no input number, so the fields after it are one behind their index:
        // objects 0 to 3 give 0 to 3, the region at 4 gives -1, and objects 5 and 6 give 4 and 5.
        EXPECT_EQ(d.Objects(i)->InputID(), i < 4 ? i : (i == 4 ? -1 : i - 1));
    }
    // The same template, kept in the native format, reads back equal.
    TMvTextStorage again;
    mvnative::Load(again, mvnative::Save(d));
    EXPECT_EQ(ObjectsOf(again), ObjectsOf(d));
    // And the region grows like one made in code.
    region->FieldAt(0, 0)->SetValueText(QStringLiteral("10:00"));
    region->AddRows(3);
    EXPECT_EQ(region->RowCount(), 3);
    // Number 5 is the second field of a row and row 2 is the third one, so the copies keep the
    // number of the field they come from and differ by row.
    EXPECT_EQ(d.FindInputObject(5, 2), region->FieldAt(1, 2));
}

TEST(FieldFormats, DamagedRtfObjectGroupsLeaveTheRestOfTheDocument) {
    mvobjects::RegisterClasses();
    struct Case {
        const char* rtf;
        const char* text;  // the main text after loading
        int objects;
    };
    // Where an object is placed, an empty field shows its comment in place of the text read, so
    // "x" is gone. Where no object results, that text stays as ordinary text. The literals are
    // split after \x15 because "b" is a hex digit and would otherwise be taken into the escape.
    const Case cases[] = {
        // A property block cut short: what was read stays, the field is placed.
        {"{\\rtf1 a{\\mvobj{\\*\\mvclass TMvEditObject}{\\mvobjtxt x}{\\*\\mvprops 0650726566"
         "6978060378}}b}",
         "a\x13< Текст >\x15"
         "b",
         1},
        // An unknown property name: the block stops there.
        {"{\\rtf1 a{\\mvobj{\\*\\mvclass TMvEditObject}{\\mvobjtxt x}{\\*\\mvprops 035A5A5A0201"
         "00}}b}",
         "a\x13< Текст >\x15"
         "b",
         1},
        // No property group: no object, the text read stays.
        {"{\\rtf1 a{\\mvobj{\\*\\mvclass TMvReproductingObject}{\\mvobjtxt xy}}b}", "axyb", 0},
        // The object group ends after the class.
        {"{\\rtf1 a{\\mvobj{\\*\\mvclass TMvDateInputObject}}b}", "ab", 0},
        // A region inside a region: the inner one is refused and its text stays.
        {"{\\rtf1 a{\\mvobj{\\*\\mvclass TMvReproductingObject}{\\mvobjtxt 1{\\mvobj{\\*\\mvclass "
         "TMvReproductingObject}{\\mvobjtxt 2}{\\*\\mvprops 00}}3}{\\*\\mvprops 00}}b}",
         "a123b", 1},
        // A class that is no text object.
        {"{\\rtf1 a{\\mvobj{\\*\\mvclass TMvSection}{\\mvobjtxt x}{\\*\\mvprops 00}}b}", "axb", 0},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        TMvTextStorage d;
        mvrtf::Load(d, QByteArray(cases[i].rtf));
        EXPECT_EQ(Lines(d), QString::fromUtf8(cases[i].text)) << "case " << i;
        EXPECT_EQ(d.ObjectCount(), cases[i].objects) << "case " << i;
        TMvTextStorage again;
        // A document kept after a damaged group must be whole enough to go through the native
        // format and back, which would fail on an object left half placed.
        EXPECT_NO_THROW(mvnative::Load(again, mvnative::Save(d))) << "case " << i;
    }
}

TEST(FieldFormats, DamagedNativeObjectsAreRefusedWithANewDocumentLeft) {
    Template t = MakeTemplate();
    t.region->AddRow();
    const QByteArray saved = mvnative::Save(*t.document);
    struct Case {
        QByteArray bytes;
        QString message;
    };
    // Both replacements keep the length of the name, so only the name itself is wrong and the
    // bytes after it stay in their places. The reader therefore gets as far as looking the name
    // up, which gives the exact messages expected below.
    QByteArray renamed = saved;
    renamed.replace("TMvDateInputObject", "TMvDateInputObjecX");
    QByteArray badProperty = saved;
    badProperty.replace("ListCheck", "ListChecX");
    // The third case loses its last 40 bytes. Its message is left empty, which means that any
    // EError will do.
    const Case cases[] = {
        {renamed, QStringLiteral("Class TMvDateInputObjecX not found")},
        {badProperty, QStringLiteral("Property ListChecX does not exist")},
        {saved.left(saved.size() - 40), QString()},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        TMvTextStorage d;
        try {
            mvnative::Load(d, cases[i].bytes);
            // Reached only when Load did not throw. Without it a damaged document that was
            // accepted might show up only in the counts below, or not at all.
            ADD_FAILURE() << "case " << i << " was read";
        } catch (const EError& e) {
            if (!cases[i].message.isEmpty()) {
                EXPECT_EQ(e.Message(), cases[i].message) << "case " << i;
            }
        }
        // One section, one paragraph and no objects is what a new document has, so nothing read
        // before the error may remain.
        EXPECT_EQ(d.SectionCount(), 1) << "case " << i;
        EXPECT_EQ(d.ParagraphCount(), 1) << "case " << i;
        EXPECT_EQ(d.ObjectCount(), 0) << "case " << i;
    }
}

}  // namespace
