#include <gtest/gtest.h>

#include <QFile>
#include <QGlyphRun>
#include <QPainter>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "editor/draw/PageDrawer.h"
#include "editor/draw/PdfPaintDevice.h"
#include "editor/io/RtfFilter.h"
#include "editor/layout/LayoutSupport.h"
#include "editor/layout/QtFontDevice.h"

namespace {

QString Output(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

QString Tool(const char* name) {
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

QRawFont Font(const char* family) {
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(240);
    return QRawFont::fromFont(font);
}

// A run of glyphs of a text, each at its own x on one baseline.
QGlyphRun SpreadRun(const QRawFont& raw, const QString& text, const QList<double>& xs, double y) {
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(raw.glyphIndexesForString(text));
    QList<QPointF> positions;
    for (double x : xs) {
        positions << QPointF(x, y);
    }
    run.setPositions(positions);
    return run;
}

struct Word {
    QString text;
    double xMin;
    double yMax;
};

// The words pdftotext finds on the first page, with where they start and their lower edge.
QList<Word> Words(const QString& pdf) {
    const QString html = Output(
        Tool("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                            QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="[\d.]+" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<Word> words;
    for (const auto& m : word.globalMatch(html)) {
        words.append({m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return words;
}

// Glyphs spread over a line by their own positions, in a TrueType face and in a Type 1 face
// (whose outlines are written as TrueType), read back where they were put: a word starts at
// its first glyph's x, and glyphs far apart are words apart. The file checks clean and each
// font is embedded; a picture with transparency has its mask.
TEST(PdfWriter, GlyphsReadBackAtTheirPositionsInEveryKindOfFont) {
    for (const char* tool : {"pdftotext", "pdffonts", "pdfinfo", "pdfimages"}) {
        ASSERT_FALSE(Tool(tool).isEmpty()) << tool << " (poppler-utils) is not installed";
    }
    layouttest::GuiApplication();
    struct Case {
        const char* family;
        const char* format;  // of the face's file, as Qt found it
    };
    for (const Case& c : {Case{"Liberation Serif", "TrueType"}, Case{"Nimbus Sans", "Type 1"}}) {
        SCOPED_TRACE(c.family);
        const QRawFont raw = Font(c.family);
        ASSERT_TRUE(raw.isValid());
        ASSERT_EQ(raw.fontTable("head").isEmpty(), std::string_view(c.format) == "Type 1")
            << "this machine's " << c.family << " is not a " << c.format << " font";
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("glyphs.pdf"));
        {
            QFile file(pdf);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            TMvPdfDevice device(file);
            device.BeginPage(QSizeF(11906, 16838));  // A4 in twips
            QPainter painter(&device);
            painter.setPen(Qt::black);
            // "Суд" spaced half a point wider than its font's advances, then "Ab" a tenth
            // of a point narrower after a wide gap, then "Ю" on its own a few inches on.
            const QList<QPointF> advances =
                raw.advancesForGlyphIndexes(raw.glyphIndexesForString(QStringLiteral("СудA")));
            const double u = 1440 + advances[0].x() + 10;
            const double d = u + advances[1].x() + 10;
            const double b = 2880 + advances[3].x() - 2;
            const QList<double> spread = {1440, u, d, 2880, b, 7200};
            TMvPdfDevice::DrawGlyphRun(painter,
                                       SpreadRun(raw, QStringLiteral("СудAbЮ"), spread, 2880));
            QImage image(4, 4, QImage::Format_ARGB32);
            image.fill(QColor(200, 0, 0, 128));
            painter.drawImage(QRectF(1440, 4320, 1440, 1440), image);
            painter.fillRect(QRectF(1440, 7200, 2880, 20), QColor(192, 192, 192));
            device.BeginPage(QSizeF(16838, 11906));
            TMvPdfDevice::DrawGlyphRun(painter,
                                       SpreadRun(raw, QStringLiteral("Ab"), {1440, 1660}, 1440));
            ASSERT_TRUE(painter.end());
            ASSERT_TRUE(device.Finish());
        }
        const QList<Word> words = Words(pdf);
        ASSERT_EQ(words.size(), 3)
            << Output(Tool("pdftotext"), {pdf, QStringLiteral("-")}).toStdString();
        const QStringList texts = {QStringLiteral("Суд"), QStringLiteral("Ab"),
                                   QStringLiteral("Ю")};
        const QList<double> starts = {72, 144, 360};  // points: twips / 20
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(words[i].text, texts[i]);
            EXPECT_NEAR(words[i].xMin, starts[i], 0.05) << words[i].text.toStdString();
            // The baseline at 144 pt, the lower edge a descent under it.
            EXPECT_GT(words[i].yMax, 144);
            EXPECT_LT(words[i].yMax, 150);
        }
        const QString info =
            Output(Tool("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                     QStringLiteral("-l"), QStringLiteral("2"), pdf});
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page +1 size: +595 x 842"))))
            << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page +2 size: +842 x 595"))))
            << info.toStdString();
        const QStringList fonts =
            Output(Tool("pdffonts"), {pdf}).split(u'\n', Qt::SkipEmptyParts).mid(2);
        ASSERT_EQ(fonts.size(), 1) << fonts.join(u'|').toStdString();
        EXPECT_TRUE(fonts[0].contains(QStringLiteral("CID TrueType"))) << fonts[0].toStdString();
        EXPECT_EQ(fonts[0].split(u' ', Qt::SkipEmptyParts).value(5), QStringLiteral("yes"))
            << fonts[0].toStdString();  // embedded
        const QString images = Output(Tool("pdfimages"), {QStringLiteral("-list"), pdf});
        EXPECT_TRUE(images.contains(QRegularExpression(QStringLiteral(R"(\bimage +4 +4 +rgb)"))))
            << images.toStdString();
        EXPECT_TRUE(images.contains(QRegularExpression(QStringLiteral(R"(\bsmask +4 +4 +gray)"))))
            << images.toStdString();
        if (const QString qpdf = Tool("qpdf"); !qpdf.isEmpty()) {
            QProcess check;
            check.start(qpdf, {QStringLiteral("--check"), pdf});
            check.waitForFinished(60000);
            EXPECT_EQ(check.exitCode(), 0) << check.readAll().toStdString();
        }
    }
}

// Text QPainter lays out itself (a page number, a character the run's font lacks) is written in
// the fonts Qt finds for its characters (the check mark in LibreOffice's OpenSymbol), and reads
// back.
TEST(PdfWriter, TextOfCharactersAFontLacksIsWrittenInTheFontsThatHaveThem) {
    ASSERT_FALSE(Tool("pdftotext").isEmpty() || Tool("pdffonts").isEmpty())
        << "poppler-utils (pdftotext, pdffonts) are not installed";
    layouttest::GuiApplication();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("text.pdf"));
    {
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        TMvPdfDevice device(file);
        device.BeginPage(QSizeF(11906, 16838));
        QPainter painter(&device);
        QFont font(QStringLiteral("Liberation Serif"));
        font.setPixelSize(240);
        painter.setFont(font);
        painter.drawText(QPointF(1440, 1440), QStringLiteral("Сторінка 3 з 12 ✓"));
        ASSERT_TRUE(painter.end());
        ASSERT_TRUE(device.Finish());
    }
    EXPECT_EQ(Output(Tool("pdftotext"), {pdf, QStringLiteral("-")}).trimmed(),
              QStringLiteral("Сторінка 3 з 12 ✓"));
    const QStringList fonts =
        Output(Tool("pdffonts"), {pdf}).split(u'\n', Qt::SkipEmptyParts).mid(2);
    EXPECT_EQ(fonts.size(), 2) << fonts.join(u'|').toStdString();
}

// A JPEG picture goes into the PDF as the bytes the document holds; a PNG as an image of its
// pixels.
TEST(PdfWriter, AJpegPictureIsWrittenAsItsOwnBytes) {
    ASSERT_FALSE(Tool("pdfimages").isEmpty()) << "poppler-utils (pdfimages) is not installed";
    layouttest::GuiApplication();
    QFile file(QStringLiteral(TAVRIN_TEST_DATA "/editor_rtf/libreoffice_pictures.rtf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray rtf = file.readAll();
    // The picture's hex digits: from the JPEG's start of image on.
    const auto jpegHex = QRegularExpression(QStringLiteral(R"(\\jpegblip[^{}]*?(ffd8[0-9a-f\s]+))"))
                             .match(QString::fromLatin1(rtf));
    ASSERT_TRUE(jpegHex.hasMatch());
    const QByteArray jpeg = QByteArray::fromHex(jpegHex.captured(1).toLatin1());
    TMvTextStorage document;
    mvrtf::Load(document, rtf);
    TMvQtFontDevice device;
    TMvLayout layout(document, device);
    layout.Rebuild();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("pictures.pdf"));
    ASSERT_TRUE(mvdraw::RenderPdf(layout, pdf));
    const QString list = Output(Tool("pdfimages"), {QStringLiteral("-list"), pdf});
    EXPECT_TRUE(
        list.contains(QRegularExpression(QStringLiteral(R"(\bimage +48 +32 +rgb +3 +8 +image)"))))
        << list.toStdString();
    Output(Tool("pdfimages"), {QStringLiteral("-all"), pdf, dir.filePath(QStringLiteral("img"))});
    QFile written(dir.filePath(QStringLiteral("img-001.jpg")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << list.toStdString();
    EXPECT_EQ(written.readAll(), jpeg);
}

}  // namespace
