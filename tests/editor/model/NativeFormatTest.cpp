// The native format: layout, detection, round trips and damaged input.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>

#include "Printers.h"
#include "SampleDocument.h"
#include "editor/model/document/DocumentDump.h"
#include "editor/model/document/NativeFilter.h"

namespace {

// Checks the native document format: a sample document is built in memory, saved and loaded again,
// and the results are compared as dumps, single values and bytes. The stored file behind this path
// fixes the byte layout, which a round trip alone can't do, since a writer and a reader changed
// together would still agree. The damage tests patch or cut the saved bytes, so they depend on the
// sample holding the names they search for, and most check that a refused load leaves a document
// that looks new.
const QString FixturePath = QStringLiteral(TAVRIN_TEST_DATA "/editor/sample.mvd");

QByteArray SampleBytes() {
    TMvTextStorage doc;
    BuildSampleDocument(doc);
    return mvnative::Save(doc);
}

QByteArray Json(const TMvTextStorage& doc) {
    return QJsonDocument(mvdump::ToJson(doc)).toJson();
}

TEST(NativeFormat, StartsWithTheSignatureAndTheComponentHeader) {
    const QByteArray bytes = mvnative::Save(TMvTextStorage());
    // The 27 bytes are 6 of signature, 4 of TPF0, a length byte (14) with the 14 letters of the
    // class name, a zero byte and the length byte 9 of the first property name. The size is passed
    // because the zero would otherwise end the literal.
    EXPECT_EQ(bytes.left(27), QByteArray("APVC\r\nTPF0\x0eTMvTextStorage\x00\x09StyleList", 27));
    EXPECT_EQ(bytes.right(2), QByteArray(2, '\0'));
}

TEST(NativeFormat, SampleRoundTripGivesTheSameModelAndTheSameBytes) {
    TMvTextStorage doc;
    BuildSampleDocument(doc);
    const QByteArray bytes = mvnative::Save(doc);

    TMvTextStorage read;
    mvnative::Load(read, bytes);
    // The dumps have to agree as well as the bytes: a value that Save leaves out would be missing
    // from both byte arrays and pass the next check unnoticed.
    EXPECT_EQ(Json(read).toStdString(), Json(doc).toStdString());
    EXPECT_EQ(mvnative::Save(read), bytes);
    EXPECT_EQ(read.MeasurementUnit(), muMillimeters);
    // The sample's 1134 and millimetres differ from a new document's 570 and centimetres, so
    // values that were not read would show here.
    EXPECT_EQ(read.DefaultPageStyle().TopMargin(), 1134);
    ASSERT_EQ(read.ObjectCount(), 2);
    EXPECT_EQ(read.Objects(1)->Parent(), read.Objects(0));
    EXPECT_EQ(read.Objects(0)->Comment(), QStringLiteral("Склад суду"));
    EXPECT_EQ(read.Objects(1)->AdditionalInfo(), TMvPropValue(QStringLiteral("surname")));
    EXPECT_FALSE(read.Objects(1)->AllowEdit());
    EXPECT_EQ(read.Sections(1)->PaperSize(), psA5);
    EXPECT_TRUE(read.Sections(1)->Landscape());
    EXPECT_EQ(read.Tables(0)->CellAt(1, 1)->Border(TMvTableCell::Bottom).lineStyle, lsDouble);
}

// A cell's background, padding and part in a vertical merge are kept; a cell without them
// writes none of their names (files written before them read as they were).
TEST(NativeFormat, CellLookIsKeptAndDefaultsAreNotWritten) {
    TMvTextStorage doc;
    TMvTableParagraph* table = doc.InsertTable(TMvPosition(doc.Paragraphs(0), 0), 2, 1000, 1);
    TMvTableCell& cell = *table->CellAt(0, 0);
    const QByteArray plain = mvnative::Save(doc);
    for (const char* name : {"BackColor", "Padding", "VerticalMerge"}) {
        EXPECT_FALSE(plain.contains(name)) << name;
    }
    cell.SetBackColor(0x00FFFF);
    cell.SetPadding(TMvTableCell::Left, 90);
    cell.SetPadding(TMvTableCell::Bottom, 40);
    cell.SetVerticalMerge(vmFirst);
    // Border hands out a reference, so this changes the cell itself; the left border is not
    // touched and must still read lsSingle.
    cell.Border(TMvTableCell::Top).lineStyle = lsNone;
    TMvTextStorage read;
    mvnative::Load(read, mvnative::Save(doc));
    const TMvTableCell& back = *read.Tables(0)->CellAt(0, 0);
    EXPECT_EQ(back.BackColor(), 0x00FFFF);
    EXPECT_EQ(back.Padding(TMvTableCell::Left), 90);
    EXPECT_EQ(back.Padding(TMvTableCell::Top), 0);
    EXPECT_EQ(back.Padding(TMvTableCell::Bottom), 40);
    EXPECT_EQ(back.VerticalMerge(), vmFirst);
    EXPECT_EQ(back.Border(TMvTableCell::Top).lineStyle, lsNone);
    EXPECT_EQ(back.Border(TMvTableCell::Left).lineStyle, lsSingle);
    EXPECT_EQ(read.Tables(0)->CellAt(0, 1)->BackColor(), clNone);
}

TEST(NativeFormat, SampleMatchesTheStoredFile) {
    // The bytes of the format are fixed: a change here breaks files already written.
    QFile file(FixturePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << FixturePath.toStdString();
    EXPECT_EQ(SampleBytes(), file.readAll());
}

// Run by hand (--gtest_also_run_disabled_tests) to write the stored sample anew after a deliberate
// change of the format; a normal run never rewrites the bytes the test above compares with.
TEST(NativeFormat, DISABLED_WriteSampleFile) {
    QFile file(FixturePath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(SampleBytes());
}

TEST(NativeFormat, LoadingReplacesWhatTheDocumentHeld) {
    TMvTextStorage doc;
    BuildSampleDocument(doc);
    mvnative::Load(doc, mvnative::Save(TMvTextStorage()));
    EXPECT_EQ(doc.ParagraphCount(), 1);
    EXPECT_EQ(doc.ObjectCount(), 0);
    EXPECT_EQ(doc.Styles().Count(), 2);
    EXPECT_EQ(doc.MeasurementUnit(), muCentimeters);
    EXPECT_EQ(doc.DefaultPageStyle().TopMargin(), 570);
    // Loading has to release the replaced text's hold on the styles and count the new one; either
    // slip would move these counts away from 1.
    EXPECT_EQ(doc.DefaultCharStyle()->UseCount(), 1);
    EXPECT_EQ(doc.DefaultParagraphStyle()->UseCount(), 1);
}

// Own values that equal the table values are not written; reading must give them back and not
// the parent's values or a new style's Height 12.
TEST(NativeFormat, OwnValuesEqualToTheTableSurviveUnderADifferentParent) {
    TMvTextStorage doc;
    auto base = std::make_unique<TMvParagraphStyle>();
    base->SetStyleName(QStringLiteral("Основа"));
    base->SetHeight(14);
    base->SetFontName(QStringLiteral("Index"));
    base->SetBold(true);
    base->SetLeftIndent(720);
    TMvParagraphStyle* parent = doc.Styles().AddAs(std::move(base));
    auto own = std::make_unique<TMvParagraphStyle>();
    // These four values disagree with the parent's: 10 against 14, another font, not bold against
    // bold, 0 against 720. A reader that fell back to inheritance would give the parent's side.
    own->SetStyleName(QStringLiteral("Покажчик"));
    own->SetHeight(10);
    own->SetFontName(QStringLiteral("Times New Roman"));
    own->SetBold(false);
    own->SetLeftIndent(0);
    doc.Styles().AddAs(std::move(own))->SetBasedOn(parent);
    // Sets nothing but its name, so height 14 and indent 720 have to come from the parent and be
    // reported as not its own.
    auto inherits = std::make_unique<TMvParagraphStyle>();
    inherits->SetStyleName(QStringLiteral("Спадкоємець"));
    doc.Styles().AddAs(std::move(inherits))->SetBasedOn(parent);
    auto characters = std::make_unique<TMvCharStyle>();
    characters->SetStyleName(QStringLiteral("Знаки"));
    characters->SetHeight(12);
    doc.Styles()
        .AddAs(std::move(characters))
        ->SetBasedOn(static_cast<TMvCharStyle*>(doc.DefaultParagraphStyle()));
    auto plain = std::make_unique<TMvParagraphStyle>();
    plain->SetStyleName(QStringLiteral("Без висоти"));
    plain->SetBold(true);
    doc.Styles().AddAs(std::move(plain));

    TMvTextStorage read;
    mvnative::Load(read, mvnative::Save(doc));
    struct Case {
        const char16_t* style;
        TMvAttribute attribute;
        qint32 value;
        bool ownDefined;
    };
    // Value and ownership are checked separately because the value alone can't tell the cases
    // apart: 12 is expected twice, once set explicitly and once as the height of a style that sets
    // none.
    const Case cases[] = {
        {u"Покажчик", spHeight, 10, true},          {u"Покажчик", spBold, 0, true},
        {u"Покажчик", spLeftIndent, 0, true},       {u"Спадкоємець", spHeight, 14, false},
        {u"Спадкоємець", spLeftIndent, 720, false}, {u"Знаки", spHeight, 12, true},
        {u"Без висоти", spHeight, 12, false},       {u"Основа", spHeight, 14, true},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf16(c.style);
        TMvCustomStyle* style = read.Styles().FindByName(name);
        ASSERT_NE(style, nullptr) << name.toStdString();
        EXPECT_EQ(style->GetInt(c.attribute), c.value) << name.toStdString() << " " << c.attribute;
        EXPECT_EQ(style->IsOwnDefined(c.attribute), c.ownDefined)
            << name.toStdString() << " " << c.attribute;
        EXPECT_TRUE(style->SameAs(*doc.Styles().FindByName(name))) << name.toStdString();
    }
    EXPECT_EQ(read.Styles().FindByName(QStringLiteral("Покажчик"))->GetString(spFontName),
              QStringLiteral("Times New Roman"));
    EXPECT_EQ(read.Styles().FindByName(QStringLiteral("Спадкоємець"))->GetString(spFontName),
              QStringLiteral("Index"));
    EXPECT_EQ(mvnative::Save(read), mvnative::Save(doc));
}

struct DetectCase {
    QByteArray leading;
    int score;
};

TEST(NativeFormat, DetectionScoresOnlyTheExactSignature) {
    // The score is 100 when the data begins with the six bytes APVC, CR, LF, whatever follows, and
    // 0 otherwise: five matching bytes, a swapped line ending or small letters don't count.
    const DetectCase cases[] = {
        {QByteArray("APVC\r\n"), 100}, {QByteArray("APVC\r\nTPF0"), 100},
        {QByteArray("APVC\n\r"), 0},   {QByteArray("apvc\r\n"), 0},
        {QByteArray("{\\rtf1"), 0},    {QByteArray("APVC\r"), 0},
        {QByteArray(6, '\0'), 0},      {QByteArray("XPVC\r\n"), 0},
    };
    for (const DetectCase& c : cases) {
        EXPECT_EQ(TMvNativeFilter::Detect(c.leading), c.score) << c.leading.toHex().data();
    }
    mvnative::Register();
    EXPECT_EQ(mvfilters::Detect(SampleBytes().left(mvfilters::LongestSignature()))->name,
              QStringLiteral("TMvNativeFilter"));
    EXPECT_EQ(mvfilters::Detect("{\\rtf1"), nullptr);
}

TEST(NativeFormat, WrongSignatureIsRefusedAndLeavesANewDocument) {
    TMvTextStorage doc;
    BuildSampleDocument(doc);
    QByteArray bytes = SampleBytes();
    bytes[3] = 'X';
    try {
        mvnative::Load(doc, bytes);
        FAIL();
    } catch (const EError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("!!!!"));
    }
    // The sample is gone although the load failed: the document is left with one paragraph and one
    // section, not with its previous text.
    EXPECT_EQ(doc.ParagraphCount(), 1);
    EXPECT_EQ(doc.SectionCount(), 1);
}

TEST(NativeFormat, UnknownClassIsNamed) {
    QByteArray bytes = SampleBytes();
    const qsizetype at = bytes.indexOf("TMvTextObject");
    ASSERT_GT(at, 0);
    // Offset 12 is the last of the 13 letters, so the name keeps its length, the stored length
    // byte still fits, and the reader gets as far as looking up the changed name.
    bytes[at + 12] = 'X';
    TMvTextStorage doc;
    try {
        mvnative::Load(doc, bytes);
        FAIL();
    } catch (const EError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Class TMvTextObjecX not found"));
    }
    EXPECT_EQ(doc.ObjectCount(), 0);
}

TEST(NativeFormat, ObjectOfTheWrongKindInAListIsRefused) {
    QByteArray bytes = SampleBytes();
    // The first flow of the text becomes a paragraph class.
    const qsizetype at = bytes.indexOf("\x0aTMvSection");
    ASSERT_GT(at, 0);
    // Old and new text are both a length byte of 10 and ten letters, 11 bytes in all, so the data
    // after the name keeps its place.
    bytes.replace(at, 11, QByteArray("\x0aTMvTextObj"));
    TMvTextStorage doc;
    EXPECT_THROW(mvnative::Load(doc, bytes), EError);
}

TEST(NativeFormat, EveryTruncationIsRefusedWithAnError) {
    const QByteArray bytes = SampleBytes();
    TMvTextStorage doc;
    // Tries the prefixes from empty up to two bytes short of the whole. One document takes all the
    // loads in turn, so each starts from what the previous refusal left behind.
    for (qsizetype n = 0; n < bytes.size() - 1; ++n) {
        try {
            mvnative::Load(doc, bytes.left(n));
            ADD_FAILURE() << "accepted " << n << " of " << bytes.size() << " bytes";
        } catch (const EError&) {
        }
        ASSERT_EQ(doc.SectionCount(), 1) << n;
        ASSERT_EQ(doc.ParagraphCount(), 1) << n;
    }
}

TEST(NativeFormat, ChangedBytesAreReadOrRefusedNeverBreakTheDocument) {
    const QByteArray bytes = SampleBytes();
    int refused = 0;
    // Starts at 6 because a change within the signature would be refused before any content is
    // read. Each later byte is replaced by four values in turn; one that equals the old byte
    // leaves the data as it was.
    for (qsizetype i = 6; i < bytes.size(); ++i) {
        for (const char value : {'\x00', '\x01', '\x7f', '\xff'}) {
            QByteArray mutated = bytes;
            mutated[i] = value;
            TMvTextStorage doc;
            try {
                mvnative::Load(doc, mutated);
            } catch (const EError&) {
                ++refused;
                continue;
            }
            // Whatever was accepted writes back to a file that reads the same way.
            const QByteArray again = mvnative::Save(doc);
            TMvTextStorage reread;
            mvnative::Load(reread, again);
            // Saved output is compared with saved output, not with the changed input, because
            // accepted bytes needn't be in the form Save writes.
            ASSERT_EQ(mvnative::Save(reread), again) << i;
        }
    }
    // Without a single refusal the loop would have shown nothing about how damage is reported.
    EXPECT_GT(refused, 0);
}

}  // namespace

namespace {

TEST(NativeFormat, DefaultStylesMustBeNamedStyles) {
    // An unnamed style would leave the list once unused, while the document still relied on it.
    QByteArray bytes = SampleBytes();
    // Two one-byte integers, 4 and 0, each behind its kind byte 2, then the length and letters of
    // Text. Offset 3 is thus the value of the second integer, which can change while its kind byte
    // stays.
    const QByteArray defaults("\x02\x04\x02\x00\x04Text", 9);
    const qsizetype at = bytes.indexOf(defaults);
    ASSERT_GT(at, 0);
    bytes[at + 3] = '\x02';  // the default character style: the unnamed bold one
    TMvTextStorage doc;
    try {
        mvnative::Load(doc, bytes);
        FAIL();
    } catch (const EError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid property value"));
    }
    EXPECT_EQ(doc.Styles().Count(), 2);
    EXPECT_EQ(doc.DefaultCharStyle()->StyleName(), QStringLiteral("Основной шрифт абзаца"));
    EXPECT_EQ(doc.ParagraphCount(), 1);
}

}  // namespace
