// Fields and regions through the RTF writer and reader: a template with every class and a
// region of several rows comes back with the same objects, parts and rows, and writing what was
// read gives the same bytes; the save modes reach the writer; a region read from RTF keeps its
// rows apart once it has grown and gone through the native format, and rows that are whole
// paragraphs come back as such rows.

#include <gtest/gtest.h>

#include <QBuffer>

#include "../io/RtfRoundTripSupport.h"
#include "ObjectsSupport.h"
#include "editor/model/document/NativeFilter.h"
#include "editor/model/operations/DocumentIo.h"

using namespace fields;

namespace {

// What the objects are beyond their text and property block: their parts one by one, and a
// region's rows and fields per row.
QStringList ObjectShapes(const TMvTextStorage& document) {
    QStringList lines;
    for (int i = 0; i < document.ObjectCount(); ++i) {
        const TMvTextObject& object = *document.Objects(i);
        QStringList parts;
        for (int p = 0; p < object.PartCount(); ++p) {
            parts << mvdump::Escape(object.GetPartText(p));
        }
        QString line = QStringLiteral("%1 [%2]").arg(QString::fromLatin1(object.ClassName()),
                                                     parts.join(QStringLiteral("][")));
        if (const auto* region = dynamic_cast<const TMvReproductingObject*>(&object)) {
            line += QStringLiteral(" rows %1 fields %2 per row %3")
                        .arg(region->RowCount())
                        .arg(region->FieldCount())
                        .arg(region->FieldsPerRow());
        }
        lines << line;
    }
    return lines;
}

QString Model(const TMvTextStorage& document) {
    return (rtftest::CarriedDump(document) + ObjectShapes(document)).join(u'\n');
}

// The template of the support header with a region of three rows whose parts are all in use:
// prefix, separator and suffix.
Template ThreeRowTemplate() {
    Template t = MakeTemplate();
    t.judge->SetMaxLength(40);
    t.judge->SetDirectLink(QStringLiteral("A"));
    t.date->SetDefaultToday(true);
    t.date->SetControlDate(false);
    t.region->SetPrefix(QStringLiteral("["));
    t.region->SetSuffix(QStringLiteral("]"));
    t.region->SetSeparator(QStringLiteral(" / "));
    t.region->SetMinReproducts(2);
    EXPECT_TRUE(t.region->AddRow());
    EXPECT_TRUE(t.region->AddRow());
    return t;
}

QByteArray Save(TMvTextStorage& document, mvdocio::TMvSaveMode mode) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    mvdocio::SaveToStream(document, buffer, &TMvRTFFilter::Class(), mode);
    return bytes;
}

TEST(ObjectsRtf, ATemplateWithEveryClassAndARegionOfRowsComesBackTheSame) {
    Template t = ThreeRowTemplate();
    ASSERT_EQ(t.region->RowCount(), 3);

    const QByteArray written = rtftest::Write(*t.document);
    std::unique_ptr<TMvTextStorage> read = rtftest::Read(written);
    EXPECT_EQ(Model(*read), Model(*t.document));
    EXPECT_EQ(rtftest::Write(*read).toStdString(), written.toStdString());

    // The rows read back work as rows: one more, and the fields of each row by number.
    auto* region = dynamic_cast<TMvReproductingObject*>(read->Objects(t.region->Index()));
    ASSERT_TRUE(region);
    EXPECT_EQ(region->FieldAt(1, 2)->GrName(), QStringLiteral("note"));
    ASSERT_TRUE(region->AddRow());
    EXPECT_EQ(region->RowCount(), 4);
    EXPECT_EQ(region->GetPartText(region->PartCount() - 1), QStringLiteral("]"));
}

TEST(ObjectsRtf, ValuesAreWrittenAsTextAndReadBackAsEmptyFields) {
    Template t = ThreeRowTemplate();
    t.judge->SetValueText(QStringLiteral("Петренко"));
    t.region->FieldAt(0, 1)->SetValueText(QStringLiteral("10:05"));

    const QByteArray written = rtftest::Write(*t.document);
    EXPECT_TRUE(written.contains("\\'cf\\'e5\\'f2\\'f0\\'e5\\'ed\\'ea\\'ee")) << written.data();
    EXPECT_TRUE(written.contains("10:05"));
    std::unique_ptr<TMvTextStorage> read = rtftest::Read(written);
    const QString B(mvinput::TextBegin);
    const QString E(mvinput::TextEnd);
    EXPECT_EQ(Lines(*read).split(u'|').value(0),
              QStringLiteral("Суддя: ") + B + QStringLiteral("пан < Текст >") + E);
    // What was read is a fixed point of writing and reading.
    const QByteArray again = rtftest::Write(*read);
    EXPECT_EQ(Model(*rtftest::Read(again)), Model(*read));
    EXPECT_EQ(rtftest::Write(*rtftest::Read(again)).toStdString(), again.toStdString());
}

TEST(ObjectsRtf, SaveModesReachTheWriter) {
    Template t = ThreeRowTemplate();
    t.judge->SetValueText(QStringLiteral("Петренко"));
    t.region->FieldAt(0, 1)->SetValueText(QStringLiteral("10:05"));
    t.note->SetValueText(QStringLiteral("☺ примітка"));

    // Mode 1: a blank template, the fields empty and the region one row, the rest kept.
    const QByteArray blank = Save(*t.document, mvdocio::smEmptyFields);
    EXPECT_FALSE(blank.contains("\\'cf\\'e5\\'f2\\'f0\\'e5\\'ed\\'ea\\'ee"));
    EXPECT_FALSE(blank.contains("10:05"));
    std::unique_ptr<TMvTextStorage> read = rtftest::Read(blank);
    auto* region = dynamic_cast<TMvReproductingObject*>(read->Objects(t.region->Index()));
    ASSERT_TRUE(region);
    EXPECT_EQ(region->RowCount(), 1);
    EXPECT_EQ(region->Prefix(), QStringLiteral("["));
    auto* judge = dynamic_cast<TMvEditObject*>(read->Objects(t.judge->Index()));
    ASSERT_TRUE(judge);
    EXPECT_EQ(judge->MaxLength(), 40);
    EXPECT_EQ(judge->DirectLink(), QStringLiteral("A"));
    EXPECT_EQ(Lines(*read).split(u'|').value(4), QStringLiteral("Кінець"));
    // The document itself keeps its values and rows.
    EXPECT_EQ(t.judge->GetValueText(), QStringLiteral("Петренко"));
    EXPECT_EQ(t.region->RowCount(), 3);

    // Mode 0 writes a character outside the code page as \u, mode 2 leaves it out.
    EXPECT_TRUE(Save(*t.document, mvdocio::smDocument).contains("\\u9786\\'3f"));
    const QByteArray copy = Save(*t.document, mvdocio::smCopy);
    EXPECT_FALSE(copy.contains("\\u9786")) << copy.data();
    // ... and writes the fields as plain text: their text stays, their groups go.
    EXPECT_TRUE(copy.contains("\\'ef\\'e0\\'ed \\'cf\\'e5\\'f2\\'f0\\'e5\\'ed\\'ea\\'ee"))
        << copy.data();                                  // "пан Петренко"
    EXPECT_TRUE(copy.contains("\\'ef\\'f0\\'e8\\'ec"));  // "прим..."
    EXPECT_FALSE(copy.contains("TMvEditObject"));
    EXPECT_FALSE(copy.contains("\\mvobjbeg"));
    EXPECT_TRUE(copy.contains("TMvReproductingObject"));
}

TEST(ObjectsRtf, ARegionReadFromRtfKeepsItsPartsThroughGrowthAndTheNativeFormat) {
    Template t = MakeTemplate();
    t.region->SetPrefix(QStringLiteral("["));
    t.region->SetSeparator(QStringLiteral(" / "));
    std::unique_ptr<TMvTextStorage> read = rtftest::Read(rtftest::Write(*t.document));
    auto* region = dynamic_cast<TMvReproductingObject*>(read->Objects(t.region->Index()));
    ASSERT_TRUE(region);
    EXPECT_EQ(Lines(*read), Lines(*t.document));  // the prefix is not added a second time
    EXPECT_EQ(region->GetPartText(0), QStringLiteral("["));
    ASSERT_TRUE(region->AddRow());
    ASSERT_TRUE(region->AddRow());
    const QStringList grown = ObjectShapes(*read);

    TMvTextStorage loaded;
    mvnative::Load(loaded, mvnative::Save(*read));
    EXPECT_EQ(ObjectShapes(loaded).join(u'\n'), grown.join(u'\n'));
    EXPECT_EQ(Lines(loaded), Lines(*read));
    auto* again = dynamic_cast<TMvReproductingObject*>(loaded.Objects(t.region->Index()));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->RowCount(), 3);
    EXPECT_EQ(again->GetPartText(0), QStringLiteral("["));
}

// Rows that are whole paragraphs come back as such rows from both formats, and the region read
// goes on adding whole paragraphs. (RTF brings the fields back empty.)
TEST(ObjectsRtf, RowsOfWholeParagraphsComeBackInBothFormats) {
    mvnative::Register();
    FieldRow f = MakeFieldRow();
    f.time->SetValueText(QStringLiteral("10:00"));
    ASSERT_TRUE(f.region->AddRow());
    ASSERT_TRUE(f.region->AddRow());
    f.region->FieldAt(0, 1)->SetValueText(QStringLiteral("10:05"));
    const QString empty = QStringLiteral("< Текст >");

    TMvTextStorage native;
    mvnative::Load(native, mvnative::Save(*f.document));
    const QByteArray written = rtftest::Write(*f.document);
    std::unique_ptr<TMvTextStorage> rtf = rtftest::Read(written);
    struct Read {
        const char* format;
        TMvTextStorage* document;
        QString first, second;  // the values of the first two rows
    };
    for (const Read& r :
         {Read{"native", &native, "10:00", "10:05"}, Read{"rtf", rtf.get(), empty, empty}}) {
        auto* region = dynamic_cast<TMvReproductingObject*>(r.document->Objects(0));
        ASSERT_TRUE(region) << r.format;
        ASSERT_EQ(region->RowCount(), 3) << r.format;
        ASSERT_EQ(region->FieldsPerRow(), 1) << r.format;
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(region->FieldAt(0, row)->Parent(), region) << r.format << " row " << row;
            EXPECT_EQ(region->FieldAt(0, row)->CopyNumber(), row) << r.format << " row " << row;
        }
        const QString rows =
            QStringLiteral("Рядок: %1.|Рядок: %2.|Рядок: %3.|").arg(r.first, r.second, empty);
        EXPECT_EQ(PlainLines(*r.document).toStdString(),
                  (rows + QStringLiteral("Кінець")).toStdString())
            << r.format;

        ASSERT_TRUE(region->AddRow()) << r.format;
        EXPECT_EQ(region->RowCount(), 4) << r.format;
        EXPECT_EQ(region->FieldAt(0, 3)->Parent(), region) << r.format;
        EXPECT_EQ(region->FieldAt(0, 3)->CopyNumber(), 3) << r.format;
        EXPECT_EQ(
            PlainLines(*r.document).toStdString(),
            (rows + QStringLiteral("Рядок: ") + empty + QStringLiteral(".|Кінець")).toStdString())
            << r.format;
        EXPECT_EQ(region->EndPos().Paragraph()->Index(), 4) << r.format;
    }
    // What was read from RTF is a fixed point of writing and reading.
    const QByteArray again = rtftest::Write(*rtf);
    EXPECT_EQ(rtftest::Write(*rtftest::Read(again)).toStdString(), again.toStdString());
}

TEST(ObjectsRtf, AFieldsCommentComesBackAsItWasInBothFormats) {
    const QString comments[] = {QString(), QStringLiteral("Інше"), QStringLiteral("Текст"),
                                QStringLiteral("Дата")};
    for (const QString& comment : comments) {
        Template t = MakeTemplate();
        for (TMvInputObject* field :
             std::initializer_list<TMvInputObject*>{t.judge, t.decision, t.date, t.ref}) {
            field->SetComment(comment);
        }
        TMvTextStorage native;
        mvnative::Load(native, mvnative::Save(*t.document));
        std::unique_ptr<TMvTextStorage> rtf = rtftest::Read(rtftest::Write(*t.document));
        for (const TMvTextStorage* loaded : {&native, rtf.get()}) {
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(loaded->Objects(i)->Comment(), comment)
                    << loaded->Objects(i)->ClassName().constData() << " \"" << comment.toStdString()
                    << '"';
            }
        }
    }
}

}  // namespace
