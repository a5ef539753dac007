// Documents written as RTF and read back: every word-processor fixture, text in several
// scripts, embedded objects (nested, atomic, spanning paragraphs), clipboard copies; and the
// writer's output read and written again is the same bytes.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QMimeData>

#include "RtfRoundTripSupport.h"
#include "editor/io/RtfWriter.h"
#include "editor/model/document/NativeFilter.h"
#include "editor/model/document/NoteObjects.h"
#include "editor/model/operations/Clipboard.h"
#include "editor/objects/ObjectClasses.h"

using namespace rtftest;

namespace {

// The parameter is a fixture's file name, so each file listed below becomes a test of its own and
// a failure names its file.
class RtfRoundTripFixture : public testing::TestWithParam<const char*> {};

// Reads the fixture, writes it and reads that back, then compares the two documents by effect and
// the two outputs byte for byte. The fixture's own bytes are not compared, since another program
// wrote them and its wording may differ from the writer's.
TEST_P(RtfRoundTripFixture, ReadWriteReadKeepsTheDocument) {
    const QByteArray original = Fixture(QString::fromLatin1(GetParam()));
    // An empty fixture stops the test here, as comparing two blank documents would prove nothing.
    ASSERT_FALSE(original.isEmpty());
    const auto document = Read(original);
    const QByteArray written = Write(*document);
    const auto back = Read(written);
    EXPECT_EQ(CarriedDump(*back), CarriedDump(*document));
    EXPECT_EQ(MainText(*back), MainText(*document));
    // The text as written is a fixed point of reading and writing.
    const QByteArray again = Write(*back);
    // The comparison is made inside EXPECT_TRUE so that a failure prints at most 240 bytes of each
    // output around the first difference, not both files whole.
    EXPECT_TRUE(again == written) << FirstDifference(again, written);
}

// The last argument turns a file name into a test name. GoogleTest accepts no dot there, so
// "codepages.rtf" becomes "codepages". Names must stay unique: two files differing only after the
// first dot would clash.
INSTANTIATE_TEST_SUITE_P(Files, RtfRoundTripFixture,
                         testing::Values("libreoffice_formatting.rtf", "libreoffice_journal.rtf",
                                         "libreoffice_table.rtf", "abiword_cyrillic.rtf",
                                         "abiword_journal.rtf", "abiword_page.rtf", "codepages.rtf",
                                         "pandoc_journal.rtf"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

// Every RTF of the fixture folder and every shipped template: what the writer wrote, read and
// written again, is the same bytes.
TEST(RtfRoundTripFiles, WritingWhatWasWrittenGivesTheSameBytes) {
    mvobjects::RegisterClasses();
    QStringList files;
    for (const char* folder :
         {TAVRIN_TEST_DATA "/editor_rtf", TAVRIN_TEST_DATA "/../../data/Templates"}) {
        const QDir dir(QString::fromLatin1(folder));
        for (const QString& name : dir.entryList({QStringLiteral("*.rtf")}, QDir::Files)) {
            files << dir.filePath(name);
        }
    }
    ASSERT_GE(files.size(), 15);
    for (const QString& path : files) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray written = Write(*Read(file.readAll()));
        const QByteArray again = Write(*Read(written));
        EXPECT_TRUE(again == written)
            << path.toStdString() << " " << FirstDifference(again, written);
    }
}

// The notes and links of a document: each with its class, its place and what it links.
QStringList NotesAndLinks(const TMvTextStorage& document) {
    QStringList lines;
    for (int i = 0; i < document.ObjectCount(); ++i) {
        const TMvTextObject* object = document.Objects(i);
        QString line = QString::fromLatin1(object->ClassName()) + u' ' +
                       PlaceText(object->BeginPos()) + u'-' + PlaceText(object->EndPos());
        if (const auto* mark = dynamic_cast<const TMvFootnoteMark*>(object)) {
            line += QStringLiteral(" note %1").arg(mark->Note());
        } else if (const auto* text = dynamic_cast<const TMvFootnoteText*>(object)) {
            line += QStringLiteral(" note %1 text from %2")
                        .arg(text->Note())
                        .arg(PlaceText(text->BasePoint(1)));
        } else if (const auto* link = dynamic_cast<const TMvHyperlink*>(object)) {
            line += u' ' + link->Url();
        }
        lines << line;
    }
    return lines;
}

// Footnotes keep their mark in the text and their text at the section's end; written, each
// is one \footnote at its mark, and read again the same notes stand at the same places. A
// HYPERLINK field is a link over its result, written back as the field with its address.
TEST(RtfRoundTripNotes, FootnotesAndLinksKeepTheirPlaces) {
    const auto document = Read(Fixture(QStringLiteral("notes_and_links.rtf")));
    const QString text = QStringLiteral(
        "Text with a note1 and a link here.|Second paragraph2.|1 The first note.|"
        "2 Second note, first paragraph.|Its second paragraph.");
    EXPECT_EQ(MainText(*document), text);
    const QStringList objects = NotesAndLinks(*document);
    EXPECT_EQ(objects, QStringList({
                           QStringLiteral("TMvFootnoteMark 0:16-0:17 note 1"),
                           QStringLiteral("TMvHyperlink 0:24-0:28 https://court.gov.ua/"),
                           QStringLiteral("TMvFootnoteMark 1:16-1:17 note 2"),
                           QStringLiteral("TMvFootnoteText 2:0-2:17 note 1 text from 2:2"),
                           QStringLiteral("TMvFootnoteText 3:0-4:21 note 2 text from 3:2"),
                       }));
    const QByteArray written = Write(*document);
    const QByteArray flat = QByteArray(written).replace("\r\n", "");
    EXPECT_EQ(flat.count("The first note."), 1);
    EXPECT_EQ(flat.count("{\\footnote"), 2);
    EXPECT_TRUE(flat.contains("\\super\\chftn}{\\footnote")) << flat.constData();
    EXPECT_TRUE(flat.contains(R"({\field{\*\fldinst HYPERLINK "https://court.gov.ua/"}{\fldrslt )"))
        << flat.constData();
    const auto back = Read(written);
    EXPECT_EQ(MainText(*back), text);
    EXPECT_EQ(NotesAndLinks(*back), objects);
    EXPECT_EQ(CarriedDump(*back), CarriedDump(*document));
    EXPECT_EQ(FirstDifference(Write(*back), written), "the same");
    // The native format keeps them too.
    mvnative::Register();
    TMvTextStorage native;
    mvnative::Load(native, mvnative::Save(*document));
    EXPECT_EQ(NotesAndLinks(native), objects);
}

// A note whose mark was deleted is written as the text it is; a mark whose note text was
// deleted as its number.
TEST(RtfRoundTripNotes, ANoteWithoutItsOtherHalfIsWrittenAsText) {
    auto document = Read(Fixture(QStringLiteral("notes_and_links.rtf")));
    auto remove = [&](int from, int fromOffset, int to, int toOffset) {
        TMvSelection selection;
        selection.Set(document->Paragraphs(from), fromOffset, document->Paragraphs(to), toOffset);
        document->DeleteSelection(selection);
    };
    remove(3, 0, 4, 21);   // the second note's text
    remove(0, 16, 0, 17);  // the first note's mark
    ASSERT_EQ(MainText(*document), QStringLiteral("Text with a note and a link here.|Second "
                                                  "paragraph2.|1 The first note.|"));
    const QByteArray flat = Write(*document).replace("\r\n", "");
    EXPECT_EQ(flat.count("\\chftn"), 0) << flat.constData();
    EXPECT_TRUE(flat.contains("The first note.")) << flat.constData();
    EXPECT_EQ(MainText(*Read(flat)), MainText(*document));
}

TEST(RtfRoundTripText, SeveralScriptsSurviveEveryRoundTrip) {
    const QString lines[] = {
        QStringLiteral("Українська: їжак, ґанок, Євген, «лапки» — тире"),
        QStringLiteral("Русский: съешь же ещё этих мягких булок, Ёё"),
        QStringLiteral("Latin: café, naïve, Ærø, Łódź, Dvořák, Straße"),
        QStringLiteral("Ελληνικά, עברית, 漢字, ☺, 😀, №5 €"),
    };
    TMvTextStorage document;
    document.InsertText(
        TMvPosition(document.Paragraphs(0), 0),
        QStringList(std::begin(lines), std::end(lines)).join(QStringLiteral("\r\n")));
    const QByteArray rtf = Write(document);
    // Nothing but 7-bit bytes in the file.
    for (const char c : rtf) {
        ASSERT_GE(static_cast<unsigned char>(c), 0x0A);
        ASSERT_LT(static_cast<unsigned char>(c), 0x80);
    }
    const auto back = Read(rtf);
    ASSERT_EQ(back->MainCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Chars(*back, i), lines[i]);
    }
    EXPECT_EQ(FirstDifference(Write(*back), rtf), "the same");
}

// ---- objects ----

// An atomic object of the tests standing for an input field: published properties of its
// own, and its text (delimiters around its caption) made again when it is placed.
class TRtfTestField : public TMvTextObject {
    TMV_CLASS(TRtfTestField)
public:
    TRtfTestField() = default;
    // Builds the object from a stream by handing the reader on to the base class. Caption and
    // Width have their initial values until the property list sets them.
    TRtfTestField(TMvReader& reader, TMvStreamable* owner) : TMvTextObject(reader, owner) {}

    bool IsInputClass() const override { return true; }
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& v) { FCaption = v; }
    int Width() const { return FWidth; }
    void SetWidth(int v) { FWidth = v; }
    // The caption between the control characters U+0013 and U+0015, so the text is two characters
    // longer than the caption: "ПІБ" takes five places in the paragraph.
    QString DisplayText() const { return u'\u0013' + FCaption + u'\u0015'; }

    // Extends the base class's list with the two properties of this class. The list is static,
    // built on the first call and shared by all instances, so it must hold nothing that belongs to
    // one object.
    const TMvPropertyList& Properties() const override {
        static const TMvPropertyList list =
            TMvPropertyList::Of<TRtfTestField>(&TMvTextObject::Properties(), [](auto& p) {
                p.String("Caption", &TRtfTestField::Caption, &TRtfTestField::SetCaption, QString());
                p.Integer("Width", &TRtfTestField::Width, &TRtfTestField::SetWidth, 0);
            });
        return list;
    }
    // The reader places a field after its properties are read: the text is made then.
    void Placed() override {
        // Text that already matches the caption is left alone; it is replaced only when what was
        // read differs from what the caption gives.
        if (GetPartText(0) != DisplayText()) {
            SetPartText(0, DisplayText());
        }
    }

private:
    QString FCaption;
    int FWidth = 0;
};

class RtfRoundTripObjects : public testing::Test {
protected:
    void SetUp() override {
        // Registration comes before any reading, because objects are stored in RTF by class name
        // and the reader needs the class to create them again.
        mvmodel::RegisterClasses();
        TMvClassRegistry::Instance().Register<TRtfTestField>();
    }
    // The registry is one shared instance that outlives the test, so the test class is taken out
    // again by name.
    void TearDown() override { TMvClassRegistry::Instance().Unregister("TRtfTestField"); }

    // The cast is unchecked: the index must be that of a text paragraph, not of a table.
    static TMvTextParagraph* P(TMvTextStorage& document, int i) {
        return static_cast<TMvTextParagraph*>(document.Paragraphs(i));
    }
    // Inserts a field and returns a pointer that the document owns. The inserted text moves what
    // follows it in the paragraph by the caption's length plus two, so callers adding several
    // fields to one paragraph go from right to left.
    static TRtfTestField* AddField(TMvTextStorage& document, int paragraph, int offset,
                                   const QString& caption) {
        auto field = std::make_unique<TRtfTestField>();
        field->SetCaption(caption);
        // A width that depends on the caption lets a test tell a restored value from the initial
        // 0: eight letters give 800.
        field->SetWidth(caption.size() * 100);
        auto* placed = static_cast<TRtfTestField*>(
            document.InsertObjectAt(std::move(field), TMvPosition(P(document, paragraph), offset)));
        placed->SetPartText(0, placed->DisplayText());
        return placed;
    }
};

TEST_F(RtfRoundTripObjects, InputFieldIsWrittenWithItsTextAndProperties) {
    TMvTextStorage document;
    document.InsertText(TMvPosition(P(document, 0), 0), QStringLiteral("Суддя  ."));
    AddField(document, 0, 6, QStringLiteral("Прізвище"));
    const QByteArray rtf = Write(document);
    const QByteArray flat = QByteArray(rtf).replace("\r\n", "");
    // The displayed text inside the object's text group, its delimiters as words.
    static const QRegularExpression object(QStringLiteral(
        R"(\{\\mvobj\{\\\*\\mvclass TRtfTestField\}\{\\mvobjtxt [^}]*\\mvobjbeg)"
        R"(\\'cf\\'f0\\'b3\\'e7\\'e2\\'e8\\'f9\\'e5\\mvobjend\}?\}\{\\\*\\mvprops )"));
    EXPECT_TRUE(object.match(QString::fromLatin1(flat)).hasMatch()) << flat.constData();
    // The properties as hexadecimal text, eight bytes a token, without the base points.
    const qsizetype props = flat.indexOf("{\\*\\mvprops ") + 12;
    const QByteArray hex = flat.mid(props, flat.indexOf('}', props) - props);
    const QByteArray bytes = QByteArray::fromHex(hex);
    EXPECT_TRUE(bytes.contains("Caption"));
    EXPECT_FALSE(bytes.contains("BasePoints"));
    EXPECT_TRUE(bytes.endsWith('\0'));
    const auto back = Read(rtf);
    ASSERT_EQ(back->ObjectCount(), 1);
    const auto* field = dynamic_cast<const TRtfTestField*>(back->Objects(0));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->Caption(), QStringLiteral("Прізвище"));
    EXPECT_EQ(field->Width(), 800);
    EXPECT_EQ(CarriedDump(*back), CarriedDump(document));
    EXPECT_EQ(FirstDifference(Write(*back), rtf), "the same");
}

// A region over two paragraphs holding fields, a nested text object and formatting; other
// text around it. The region is written once, its fields inside its text.
TEST_F(RtfRoundTripObjects, RegionWithFieldsAndNestedObjects) {
    TMvTextStorage document;
    document.InsertText(TMvPosition(P(document, 0), 0),
                        QStringLiteral("Заголовок\r\nРядок  і  кінець\r\nДругий рядок\r\nПісля"));
    AddField(document, 1, 9, QStringLiteral("Дата"));
    AddField(document, 1, 6, QStringLiteral("Ім'я"));
    TMvCharStyle bold;
    bold.SetBold(true);
    document.SetCharStyle(*P(document, 2), 0, 6, bold);
    auto region = std::make_unique<TMvTextObject>();
    region->SetComment(QStringLiteral("Рядки журналу"));
    TMvTextObject* placed = document.InsertObjectAround(
        std::move(region), TMvPosition(P(document, 1), 0), TMvPosition(P(document, 2), 6));
    auto note = std::make_unique<TMvTextObject>();
    note->SetAllowEdit(false);
    document.InsertObjectAround(std::move(note), TMvPosition(P(document, 2), 0),
                                TMvPosition(P(document, 2), 6));
    ASSERT_EQ(document.ObjectCount(), 4);
    const QByteArray rtf = Write(document);
    EXPECT_EQ(QByteArray(rtf).replace("\r\n", "").count("{\\mvobj{"), 4);
    const auto back = Read(rtf);
    ASSERT_EQ(back->ObjectCount(), 4);
    EXPECT_EQ(CarriedDump(*back), CarriedDump(document));
    // The fields and the note are the region's children.
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(back->Objects(i)->Parent(), back->Objects(0)) << i;
    }
    EXPECT_EQ(back->Objects(0)->Comment(), placed->Comment());
    EXPECT_EQ(FirstDifference(Write(*back), rtf), "the same");
}

TEST_F(RtfRoundTripObjects, ObjectInATableCell) {
    TMvTextStorage document;
    document.InsertText(TMvPosition(P(document, 0), 0), QStringLiteral("До\r\nПісля"));
    TMvTableParagraph* table = document.InsertTable(TMvPosition(P(document, 0), 2), 2, 2000, 1);
    auto* cell = static_cast<TMvTextParagraph*>(table->CellAt(0, 1)->First());
    document.InsertText(TMvPosition(cell, 0), QStringLiteral("Позивач: "));
    // Paragraphs in cells share the document's numbering, so the cell paragraph's index works in
    // AddField. Offset 9 is the end of "Позивач: ".
    AddField(document, cell->Index(), 9, QStringLiteral("ПІБ"));
    const auto back = Read(Write(document));
    ASSERT_EQ(back->ObjectCount(), 1);
    // The dump gives an object's place as paragraph and offset without naming the flow, so this
    // checks directly that the field is still in a cell.
    EXPECT_FALSE(back->Objects(0)->BeginPos().Paragraph()->Flow()->IsSection());
    EXPECT_EQ(CarriedDump(*back), CarriedDump(document));
}

// A document made here, with named paragraph and character styles, runs that add to a named
// character style, a table and a field: what it writes, read and written again, is the same
// bytes.
TEST_F(RtfRoundTripObjects, ADocumentWithStylesTablesAndFieldsIsWrittenTheSameTwice) {
    TMvTextStorage document;
    document.InsertText(TMvPosition(P(document, 0), 0),
                        QStringLiteral("Заголовок\r\nСуддя  сильний і нахилений текст\r\nКінець"));
    auto heading = std::make_unique<TMvParagraphStyle>();
    heading->SetStyleName(QStringLiteral("Заголовок 1"));
    heading->SetBold(true);
    heading->SetAlignment(paCenter);
    TMvParagraphStyle* named = document.Styles().AddAs(std::move(heading));
    named->SetBasedOn(document.DefaultParagraphStyle());
    document.BeginChange();
    P(document, 0)->AssignStyle(named);
    document.EndChange(TMvTextChange::cfFormat, P(document, 0), 0, P(document, 0),
                       P(document, 0)->Length());
    auto strong = std::make_unique<TMvCharStyle>();
    strong->SetStyleName(QStringLiteral("Сильний"));
    strong->SetBold(true);
    strong->SetInt(spFontColor, 0x0000FF);
    TMvCharStyle* strongStyle = document.Styles().AddAs(std::move(strong));
    document.SetCharStyle(*P(document, 1), 7, 14, *strongStyle);
    // A run of the named style with more of its own: italic and underlined.
    TMvCharStyle more;
    more.LinkBasedOn(strongStyle);
    more.SetItalic(true);
    more.SetInt(spUnderlineStyle, utThick);
    more.ApplyBasedOn();
    document.SetCharStyle(*P(document, 1), 17, 26, more);
    AddField(document, 1, 6, QStringLiteral("ПІБ"));
    TMvTableParagraph* table = document.InsertTable(TMvPosition(P(document, 0), 9), 2, 2000, 1);
    document.InsertText(TMvPosition(table->CellAt(0, 0)->First(), 0), QStringLiteral("Час"));
    const QByteArray written = Write(document);
    const auto back = Read(written);
    EXPECT_EQ(CarriedDump(*back), CarriedDump(document));
    EXPECT_EQ(FirstDifference(Write(*back), written), "the same");
    const TMvCharStyle* run = StyleOf(*back, "нахилений");
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->BasedOn(), back->Styles().FindByName(QStringLiteral("Сильний")));
}

// \snext names a paragraph style's next style, also one defined after it; written, the link
// comes back.
TEST(RtfRoundTripStyles, NextStylesAreReadAndWritten) {
    const auto document = Read(QByteArrayLiteral(
        R"({\rtf1{\stylesheet{\s0 Normal;}{\s1\sbasedon0\snext0\b heading 1;})"
        R"({\s2\sbasedon0\snext3\i Quote;}{\s3\sbasedon0\qc Body;}}\pard\s1 Title\par})"));
    auto next = [](const TMvTextStorage& d, const char* name) {
        const auto* style =
            dynamic_cast<const TMvParagraphStyle*>(d.Styles().FindByName(QString::fromUtf8(name)));
        return style && style->NextStyle() ? style->NextStyle()->StyleName() : QString();
    };
    const QString normal = document->DefaultParagraphStyle()->StyleName();
    EXPECT_EQ(next(*document, "Заголовок 1"), normal);
    EXPECT_EQ(next(*document, "Quote"), QStringLiteral("Body"));
    EXPECT_EQ(next(*document, "Body"), QStringLiteral("Body"));
    const QByteArray written = Write(*document);
    const auto back = Read(written);
    EXPECT_EQ(next(*back, "Заголовок 1"), normal);
    EXPECT_EQ(next(*back, "Quote"), QStringLiteral("Body"));
    EXPECT_EQ(FirstDifference(Write(*back), written), "the same");
}

// A reader ends a table with a paragraph: a table that ends the document is written with one
// after it, so that what is read back writes the same bytes.
TEST_F(RtfRoundTripObjects, ATableThatEndsTheDocumentIsWrittenWithAParagraphAfterIt) {
    TMvTextStorage document;
    document.InsertText(TMvPosition(P(document, 0), 0), QStringLiteral("До"));
    document.InsertTable(TMvPosition(P(document, 0), 0), 2, 2000, 1);
    ASSERT_TRUE(document.Paragraphs(document.MainCount() - 1)->IsTable());
    const QByteArray written = Write(document);
    EXPECT_TRUE(QByteArray(written).replace("\r\n", "").endsWith(" \\par}")) << written.constData();
    const auto back = Read(written);
    EXPECT_FALSE(back->Paragraphs(back->MainCount() - 1)->IsTable());
    EXPECT_EQ(FirstDifference(Write(*back), written), "the same");
}

// The selection copied to the clipboard carries RTF that reads back as the selection.
TEST_F(RtfRoundTripObjects, ClipboardCopyCarriesTheSelectionAsRtf) {
    mvnative::Register();
    mvrtf::Register();
    TMvTextStorage document;
    document.InsertText(TMvPosition(P(document, 0), 0),
                        QStringLiteral("Вступ\r\nСуддя  оголосив\r\nКінець"));
    AddField(document, 1, 6, QStringLiteral("ПІБ"));
    TMvCharStyle italic;
    italic.SetItalic(true);
    document.SetCharStyle(*P(document, 1), 0, 5, italic);
    TMvSelection selection;
    // Starts at the beginning of paragraph 1 and ends three letters into paragraph 2, so "Вступ"
    // and the rest of "Кінець" must not be copied.
    selection.Set(P(document, 1), 0, P(document, 2), 3);
    const std::unique_ptr<QMimeData> data = mvclipboard::CopyToMimeData(document, selection);
    ASSERT_TRUE(data->hasFormat(QStringLiteral("text/rtf")));
    const QByteArray rtf = data->data(QStringLiteral("text/rtf"));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    const auto back = Read(rtf);
    EXPECT_EQ(MainText(*back), QStringLiteral("Суддя \u0013ПІБ\u0015 оголосив|Кін"));
    EXPECT_TRUE(StyleOf(*back, u"Суддя")->Italic());
    // Italic covered offsets 0 to 5, and must not spread past the field to the rest of the line.
    EXPECT_FALSE(StyleOf(*back, u"оголосив")->Italic());
    ASSERT_EQ(back->ObjectCount(), 1);
    EXPECT_EQ(static_cast<const TRtfTestField*>(back->Objects(0))->Caption(), u"ПІБ");
    // Pasting the RTF alone (as from another program) gives the same text.
    QMimeData onlyRtf;
    // With RTF as the sole format in the data, the paste cannot take the content from a richer
    // one.
    onlyRtf.setData(QStringLiteral("text/rtf"), rtf);
    TMvTextStorage target;
    mvclipboard::PasteFromMimeData(target, TMvPosition(target.Paragraphs(0), 0), onlyRtf);
    EXPECT_EQ(MainText(target), QStringLiteral("Суддя \u0013ПІБ\u0015 оголосив|Кін"));
}

// ---- the writer's own failures and the sample ----

// A stream that refuses to be written.
class TFullDisk : public QIODevice {
protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64) override {
        // The message is set before -1 is returned, so it is there when the caller asks the device
        // why the write failed.
        setErrorString(QStringLiteral("No space left on device"));
        return -1;
    }
};

TEST(RtfWriterStream, AFailingStreamRaisesItsError) {
    TMvTextStorage document;
    TFullDisk disk;
    disk.open(QIODevice::WriteOnly);
    TMvRTFFilter filter(&document);
    try {
        filter.SaveToStream(disk);
        FAIL() << "no error";
    } catch (const EError& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Не вдалося записати дані: на диску немає вільного місця"));
    }
}

TEST(RtfWriterSample, FontDialogSampleHasItsExampleStyle) {
    // The empty string asks for the writer's built-in example text. The other one holds braces,
    // which delimit groups in RTF, so it reads back whole only if they are escaped.
    for (const QString& text : {QString(), QStringLiteral("Зразок {1}")}) {
        const QByteArray rtf = TMvRTFWriter::SampleDocument(text);
        EXPECT_EQ(rtf.count("\r\n"), 5);
        const auto document = Read(rtf);
        EXPECT_EQ(document->MainCount(), 1);
        const TMvCustomStyle* example = document->Styles().FindByName(QStringLiteral("Example"));
        ASSERT_NE(example, nullptr);
        const QString shown = text.isEmpty() ? QStringLiteral("Пример текста") : text;
        // Compares pointers: the shown text must use the very style named "Example", not another
        // with equal formatting.
        EXPECT_EQ(StyleOf(*document, shown), example);
        EXPECT_TRUE(Chars(*document, 0).startsWith(u"\t_____ "));
        EXPECT_TRUE(Chars(*document, 0).endsWith(u" _____\t"));
    }
}

}  // namespace

namespace {

// A region over whole paragraphs, their last mark included, as a region of rows is placed.
TEST_F(RtfRoundTripObjects, RegionTakingInItsLastParagraphMark) {
    TMvTextStorage document;
    document.InsertText(TMvPosition(P(document, 0), 0),
                        QStringLiteral("До\r\nПерший рядок\r\nДругий рядок\r\nПісля"));
    AddField(document, 1, 6, QStringLiteral("Поле"));
    // Taken after the field is added, though that changes paragraph 1 and not this one.
    TMvTextParagraph* last = P(document, 2);
    // The end lies past the mark of paragraph 2. PlaceText turns it into the start of the next
    // paragraph, "3:0", so the dumps agree whether the reader sets the end there or after the
    // mark.
    document.InsertObjectAround(std::make_unique<TMvTextObject>(), TMvPosition(P(document, 1), 0),
                                TMvPosition(last, last->Length()));
    const QByteArray rtf = Write(document);
    const auto back = Read(rtf);
    EXPECT_EQ(CarriedDump(*back), CarriedDump(document));
    const QByteArray again = Write(*back);
    EXPECT_TRUE(again == rtf) << FirstDifference(again, rtf);
}

}  // namespace
