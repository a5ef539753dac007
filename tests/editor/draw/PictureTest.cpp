// Pictures in the text (a court's emblem): read from RTF as LibreOffice and others write them,
// laid out and drawn at their size, written back with the same bytes, and carried by the
// native format and by copies.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "editor/draw/PageDrawer.h"
#include "editor/io/RtfFilter.h"
#include "editor/layout/LayoutSupport.h"
#include "editor/layout/QtFontDevice.h"
#include "editor/model/document/NativeFilter.h"
#include "editor/model/document/PictureObject.h"
#include "editor/model/operations/Copying.h"

namespace {

QByteArray Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A width × height picture of one colour.
QByteArray Picture(int width, int height, const char* format = "PNG", QColor colour = Qt::red) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return Encoded(image, format);
}

std::unique_ptr<TMvTextStorage> ReadRtf(const QByteArray& rtf) {
    auto document = std::make_unique<TMvTextStorage>();
    mvrtf::Load(*document, rtf);
    return document;
}

std::vector<TMvPictureObject*> Pictures(const TMvTextStorage& document) {
    std::vector<TMvPictureObject*> found;
    for (int i = 0; i < document.ObjectCount(); ++i) {
        if (auto* picture = dynamic_cast<TMvPictureObject*>(document.Objects(i))) {
            found.push_back(picture);
        }
    }
    return found;
}

QString Chars(const TMvTextStorage& document, int paragraph) {
    const auto* p = layouttest::Text(document, paragraph);
    return p->Chars().left(p->ParagraphMarkOffset());
}

constexpr char16_t Placeholder = u'\uFFFC';

TEST(Pictures, LibreOfficeFileKeepsEachPictureOnceWithItsSize) {
    QFile file(QStringLiteral(TAVRIN_TEST_DATA "/editor_rtf/libreoffice_pictures.rtf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto document = ReadRtf(file.readAll());
    EXPECT_EQ(Chars(*document, 0), QStringLiteral("Герб суду: \uFFFC Господарський суд"));
    EXPECT_EQ(Chars(*document, 1), QStringLiteral("Печатка \uFFFC після печатки"));
    // The metafile each \nonshppict repeats the picture in is not read.
    const std::vector<TMvPictureObject*> pictures = Pictures(*document);
    ASSERT_EQ(pictures.size(), 2u);
    const TMvPictureObject& emblem = *pictures[0];
    EXPECT_EQ(emblem.Format(), pfPng);
    EXPECT_EQ(emblem.GoalWidth(), 720);
    EXPECT_EQ(emblem.GoalHeight(), 480);
    EXPECT_EQ(emblem.ScaleX(), 240);
    EXPECT_EQ(emblem.Width(), 1728);  // 1.2 by 0.8 inches, as the document has it
    EXPECT_EQ(emblem.Height(), 1152);
    EXPECT_EQ(QImage::fromData(emblem.Data(), "PNG").size(), QSize(48, 32));
    const TMvPictureObject& seal = *pictures[1];
    EXPECT_EQ(seal.Format(), pfJpeg);
    EXPECT_EQ(seal.Width(), 720);
    EXPECT_EQ(seal.Height(), 720);
    EXPECT_EQ(QImage::fromData(seal.Data(), "JPEG").size(), QSize(40, 40));
}

struct ReadCase {
    const char* name;
    QByteArray rtf;
    QString text;
    QByteArray data;  // none: no picture
    TMvPictureFormat format = pfPng;
    int width = 0;
    int height = 0;
};

class PictureReading : public testing::TestWithParam<ReadCase> {};

TEST_P(PictureReading, GivesThePictureAndKeepsTheTextAround) {
    const ReadCase& c = GetParam();
    const auto document = ReadRtf(c.rtf);
    EXPECT_EQ(Chars(*document, 0), c.text);
    const std::vector<TMvPictureObject*> pictures = Pictures(*document);
    if (c.data.isEmpty()) {
        EXPECT_TRUE(pictures.empty());
        return;
    }
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0]->Data(), c.data);
    EXPECT_EQ(pictures[0]->Format(), c.format);
    EXPECT_EQ(pictures[0]->Width(), c.width);
    EXPECT_EQ(pictures[0]->Height(), c.height);
}

std::vector<ReadCase> ReadCases() {
    const QByteArray png = Picture(8, 6);
    const QByteArray jpeg = Picture(10, 4, "JPEG");
    const QString around = QStringLiteral("a") + QChar(Placeholder) + QStringLiteral("b");
    return {
        {"HexWithGoalAndScale",
         "{\\rtf1 a{\\pict\\picscalex50\\picscaley200\\picwgoal300\\pichgoal200\\pngblip\r\n" +
             png.toHex() + "}b}",
         around, png, pfPng, 150, 400},
        {"ShapePictureJpegWithoutGoalTakesItsPixels",
         "{\\rtf1 a{\\*\\shppict{\\pict{\\*\\picprop{\\sp{\\sn x}{\\sv 12ab}}}\\jpegblip " +
             jpeg.toHex() + "}}{\\nonshppict{\\pict\\pngblip " + png.toHex() + "}}b}",
         around, jpeg, pfJpeg, 150, 60},
        {"BinaryData",
         "{\\rtf1 a{\\pict\\pngblip\\picwgoal90\\pichgoal90\\bin" + QByteArray::number(png.size()) +
             " " + png + "}b}",
         around, png, pfPng, 90, 90},
        // A \pict word that is not the first of its group takes the rest of the document.
        {"TakingTheRestOfTheOutermostGroup",
         "{\\rtf1 a\\pict\\pngblip " + png.toHex() + "}",
         QStringLiteral("a"),
         {}},
        // A floating picture as LibreOffice and Word write it: a drawing object whose own
        // picture ("pib") is read where the object stands; a fill picture among its
        // properties and the stand-in for readers without drawing objects are not.
        {"DrawingObjectGivesItsOwnPictureOnce",
         "{\\rtf1 a{\\field{\\*\\fldinst SHAPE }{\\fldrslt{\\shp{\\*\\shpinst\\shpleft0\\shpright679"
         "{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn pib}{\\sv {\\pict\\picwgoal300\\pichgoal200"
         "\\pngblip " +
             png.toHex() + "}}}{\\sp{\\sn fillBlip}{\\sv {\\pict\\jpegblip " + jpeg.toHex() +
             "}}}}{\\shprslt{\\*\\shppict{\\pict\\jpegblip " + jpeg.toHex() + "}}}}}}b}",
         around, png, pfPng, 300, 200},
        {"MetafileOnly",
         "{\\rtf1 a{\\pict\\wmetafile8\\picwgoal300 0100}b}",
         QStringLiteral("ab"),
         {}},
    };
}

INSTANTIATE_TEST_SUITE_P(Forms, PictureReading, testing::ValuesIn(ReadCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Pictures, WrittenAndReadBackGiveTheSameBytesAndSize) {
    // A picture of many colours, so that its data takes many lines.
    QImage noise(40, 40, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x) {
            noise.setPixel(x, y, qRgb(x * 37 % 256, y * 53 % 256, (x * y) % 256));
        }
    }
    const QByteArray png = Encoded(noise, "PNG");
    const QByteArray jpeg = Picture(12, 12, "JPEG", Qt::blue);
    const auto document =
        ReadRtf("{\\rtf1 {\\pict\\picscalex150\\picwgoal600\\pichgoal600\\pngblip " + png.toHex() +
                "} and {\\pict\\jpegblip " + jpeg.toHex() + "}}");
    const QByteArray written = mvrtf::Save(*document);
    for (const QByteArray& line : written.split('\n')) {
        EXPECT_LE(line.trimmed().size(), 80) << line.toStdString();
    }
    const auto read = ReadRtf(written);
    EXPECT_EQ(Chars(*read, 0), Chars(*document, 0));
    const std::vector<TMvPictureObject*> pictures = Pictures(*read);
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0]->Data(), png);
    EXPECT_EQ(pictures[0]->Format(), pfPng);
    EXPECT_EQ(pictures[0]->Width(), 900);
    EXPECT_EQ(pictures[0]->Height(), 600);
    EXPECT_EQ(pictures[1]->Data(), jpeg);
    EXPECT_EQ(pictures[1]->Format(), pfJpeg);
    EXPECT_EQ(pictures[1]->Width(), 180);  // 12 pixels at 96 to the inch
    EXPECT_EQ(pictures[1]->Height(), 180);
}

TEST(Pictures, NativeFormatAndCopiesCarryThePicture) {
    const QByteArray png = Picture(5, 7);
    const auto document = ReadRtf(
        "{\\rtf1 x{\\pict\\pngblip\\picwgoal400\\pichgoal500\\picscaley50 " + png.toHex() + "}y}");
    TMvTextStorage native;
    mvnative::Load(native, mvnative::Save(*document));
    TMvSelection selection;
    TMvParagraph* first = document->Paragraphs(0);
    selection.Set(first, 0, first, 3);
    const std::unique_ptr<TMvTextStorage> copy = mvcopy::CopySelection(*document, selection);
    for (const TMvTextStorage* carried : {&native, copy.get()}) {
        EXPECT_EQ(Chars(*carried, 0), QStringLiteral("x\uFFFCy"));
        const std::vector<TMvPictureObject*> pictures = Pictures(*carried);
        ASSERT_EQ(pictures.size(), 1u);
        EXPECT_EQ(pictures[0]->Data(), png);
        EXPECT_EQ(pictures[0]->Width(), 400);
        EXPECT_EQ(pictures[0]->Height(), 250);
        EXPECT_EQ(pictures[0]->BeginPos().Offset(), 1);
    }
}

// A hidden picture, as hidden text, takes no room while hidden text is not shown.
TEST(Pictures, TheLineHoldsThePictureAboveItsBaselineAndTheCharacterIsAsWide) {
    layouttest::TestDocument d(5000, 5000);
    const QByteArray picture =
        "{\\pict\\pngblip\\picwgoal1000\\pichgoal600 " + Picture(4, 4).toHex() + "}";
    mvrtf::Load(d.document,
                "{\\rtf1 \\fs20 ab\\par a" + picture + "b\\par a{\\v " + picture + "}b}");
    d.document.SetDisplayFlags(0);  // hidden text not shown
    d.layout->Rebuild();
    const TMvTextLineFormat& plain = d.Line(0, 0);
    const TMvTextLineFormat& pictured = d.Line(1, 0);
    const int descent = plain.Height - plain.BaseLine;
    ASSERT_GT(descent, 0);
    EXPECT_EQ(d.Paragraph(1).WidthAt(1), 1000);
    EXPECT_EQ(pictured.BaseLine, 600);
    EXPECT_EQ(pictured.Height, 600 + descent);
    EXPECT_EQ(d.Paragraph(1).WidthAt(0), d.Paragraph(0).WidthAt(0));
    EXPECT_EQ(d.Paragraph(2).WidthAt(1), 0);
    EXPECT_EQ(d.Line(2, 0).Height, plain.Height);
}

// The picture is drawn over its box on the page (at 1500 % on 96 dpi a twip is a pixel), and a
// PDF holds it as an image of its pixels.
TEST(Pictures, DrawnInItsBoxOnThePageAndInThePdf) {
    layouttest::GuiApplication();
    TMvTextStorage document;
    mvrtf::Load(document, "{\\rtf1 a{\\pict\\pngblip\\picwgoal600\\pichgoal400 " +
                              Picture(10, 10).toHex() + "}b}");
    layouttest::TestDocument::SetArea(*document.Sections(0), 3000, 3000);
    document.Sections(0)->SetLeftMargin(100);
    document.Sections(0)->SetTopMargin(100);
    TMvQtFontDevice device;
    TMvLayout layout(document, device);
    layout.Rebuild();
    const QImage page = mvdraw::RenderPage(layout, 0, 1500);
    const auto& paragraph = *layouttest::Text(document, 0);
    const auto& line = static_cast<const TMvTextLineFormat&>(paragraph.Line(0));
    const int left = 100 + line.XOffset + paragraph.WidthAt(0);
    const int baseline = 100 + layout.Pages(0).Lines[0].y + line.BaseLine;
    auto red = [&](int x, int y) {
        const QColor c = page.pixelColor(x, y);
        return c.red() > 200 && c.green() < 60 && c.blue() < 60;
    };
    EXPECT_TRUE(red(left + 3, baseline - 397));
    EXPECT_TRUE(red(left + 300, baseline - 200));
    EXPECT_TRUE(red(left + 596, baseline - 3));
    EXPECT_FALSE(red(left + 300, baseline - 404));
    EXPECT_FALSE(red(left + 604, baseline - 200));
    EXPECT_FALSE(red(left + 300, baseline + 4));

    const QString pdfimages = QStandardPaths::findExecutable(QStringLiteral("pdfimages"));
    ASSERT_FALSE(pdfimages.isEmpty()) << "poppler-utils (pdfimages) is not installed";
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("picture.pdf"));
    ASSERT_TRUE(mvdraw::RenderPdf(layout, pdf));
    QProcess list;
    list.start(pdfimages, {QStringLiteral("-list"), pdf});
    ASSERT_TRUE(list.waitForFinished(60000));
    const QList<QByteArray> rows = list.readAllStandardOutput().trimmed().split('\n');
    ASSERT_EQ(rows.size(), 3) << "one image below the two heading rows";
    const QList<QByteArray> image = rows[2].simplified().split(' ');
    EXPECT_EQ(image.value(3), "10");  // width and height in pixels
    EXPECT_EQ(image.value(4), "10");
}

// A paragraph that ends with a picture and breaks there (a table read after it, Enter typed
// after the emblem) keeps its new mark out of the picture: the mark is no second picture and
// the break is written.
TEST(Pictures, ABreakAfterAPictureThatEndsItsParagraphLeavesTheMarkOutside) {
    const QByteArray picture = "{\\pict\\pngblip " + Picture(4, 4).toHex() + "}";
    const auto tabled =
        ReadRtf("{\\rtf1 a" + picture + "\\par\\trowd\\cellx2000\\intbl x\\cell\\row\\pard b}");
    const auto typed = ReadRtf("{\\rtf1 a" + picture + "}");
    layouttest::Text(*typed, 0)->Split(2);
    for (const TMvTextStorage* document : {tabled.get(), typed.get()}) {
        const TMvTextParagraph& first = *layouttest::Text(*document, 0);
        EXPECT_EQ(Chars(*document, 0), QStringLiteral("a\uFFFC"));
        EXPECT_EQ(first.ObjectOfChar(2), nullptr);
        EXPECT_EQ(Pictures(*document).front()->EndPos().Paragraph(), &first);
    }
    const auto read = ReadRtf(mvrtf::Save(*typed));
    EXPECT_EQ(read->MainCount(), 2);
    EXPECT_EQ(Chars(*read, 0), QStringLiteral("a\uFFFC"));
}

}  // namespace
