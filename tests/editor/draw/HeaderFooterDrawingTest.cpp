// Headers and footers on every page of their section, with the page's number: as laid out, as
// drawn into a PDF, and as LibreOffice shows the file written again.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "editor/draw/PageDrawer.h"
#include "editor/io/RtfFilter.h"
#include "editor/layout/LayoutSupport.h"
#include "editor/layout/QtFontDevice.h"
#include "editor/model/document/PageField.h"

namespace {

QString Output(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(120000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of each page of a PDF, its white space made single.
QStringList PageTexts(const QString& pdf, int pages) {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    QStringList texts;
    for (int n = 1; n <= pages; ++n) {
        texts << Output(pdftotext,
                        {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(n),
                         QStringLiteral("-l"), QString::number(n), pdf, QStringLiteral("-")})
                     .simplified();
    }
    return texts;
}

void ExpectHeaderAndNumbers(const QStringList& pages) {
    for (int n = 0; n < pages.size(); ++n) {
        const QString& text = pages[n];
        EXPECT_TRUE(text.startsWith(u"Протокол судового засідання ")) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("Сторінка %1 з 3").arg(n + 1)))
            << text.toStdString();
    }
}

class HeaderFooterDrawing : public testing::Test {
protected:
    void SetUp() override {
        layouttest::GuiApplication();
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            << "poppler-utils (pdftotext) are not installed";
        QFile file(QStringLiteral(TAVRIN_TEST_DATA "/editor_rtf/libreoffice_headers.rtf"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        mvrtf::Load(FDocument, file.readAll());
    }

    TMvTextStorage FDocument;
    TMvQtFontDevice FDevice;
    QTemporaryDir FDir;
};

// LibreOffice lays the file out on three pages, the second section going on below the first
// on page 2; each page has the header and the footer with its own number.
TEST_F(HeaderFooterDrawing, EveryPageShowsTheHeaderAndItsNumber) {
    TMvLayout layout(FDocument, FDevice);
    layout.Rebuild();
    ASSERT_EQ(layout.PageCount(), 3);
    const TMvPage& second = layout.Pages(1);
    EXPECT_EQ(second.Section, FDocument.Sections(0));
    EXPECT_TRUE(std::any_of(second.Lines.begin(), second.Lines.end(), [&](const auto& line) {
        return line.paragraph->Flow() == FDocument.Sections(1);
    }));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(layout.Pages(i).Header, FDocument.Sections(0)->HeaderFooter(hfHeader));
        EXPECT_EQ(layout.Pages(i).HeaderTop, 567);
    }
    const QString pdf = FDir.filePath(QStringLiteral("pages.pdf"));
    ASSERT_TRUE(mvdraw::RenderPdf(layout, pdf));
    ExpectHeaderAndNumbers(PageTexts(pdf, 3));
}

TEST_F(HeaderFooterDrawing, LibreOfficeShowsThemInTheFileWrittenAgain) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    ASSERT_FALSE(soffice.isEmpty()) << "LibreOffice (soffice) is not installed";
    const QString rtf = FDir.filePath(QStringLiteral("again.rtf"));
    QFile file(rtf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(mvrtf::Save(FDocument));
    file.close();
    Output(soffice, {QStringLiteral("-env:UserInstallation=file://") + FDir.filePath("lo"),
                     QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                     QStringLiteral("pdf"), QStringLiteral("--outdir"), FDir.path(), rtf});
    const QString pdf = FDir.filePath(QStringLiteral("again.pdf"));
    ASSERT_TRUE(QFile::exists(pdf)) << "LibreOffice did not convert the file";
    ExpectHeaderAndNumbers(PageTexts(pdf, 3));
}

// The first page's own header, left and right pages', and a header taller than its margin,
// which moves the text down.
TEST(HeaderFooterPages, EachPageTakesItsKind) {
    layouttest::GuiApplication();
    TMvTextStorage document;
    mvrtf::Load(document, R"({\rtf1\margt600\headery300\titlepg{\headerf\pard First\par})"
                          R"({\headerl\pard Left\par}{\headerr\pard A\par B\par C\par D\par})"
                          R"(\pard one\page two\page three\par})");
    TMvQtFontDevice device;
    TMvLayout layout(document, device);
    layout.Rebuild();
    ASSERT_EQ(layout.PageCount(), 3);
    const TMvSection& section = *document.Sections(0);
    EXPECT_EQ(layout.Pages(0).Header, section.HeaderFooter(hfHeaderFirst));
    EXPECT_EQ(layout.Pages(1).Header, section.HeaderFooter(hfHeaderLeft));
    EXPECT_EQ(layout.Pages(2).Header, section.HeaderFooter(hfHeaderRight));
    EXPECT_EQ(layout.Pages(0).Geometry.text.top, 600);
    int height = 0;
    const TMvTextStorage& right = *section.HeaderFooter(hfHeaderRight);
    for (int i = 0; i < right.MainCount(); ++i) {
        height += right.Paragraphs(i)->Line(0).Height;
    }
    EXPECT_GT(300 + height, 600);
    EXPECT_EQ(layout.Pages(2).Geometry.text.top, 300 + height);
}

// A landscape section shows the header of the portrait one before it: each page gets it
// centred on its own width.
TEST(HeaderFooterPages, AHeaderSharedByPagesOfTwoWidths) {
    layouttest::GuiApplication();
    TMvTextStorage document;
    mvrtf::Load(document, R"({\rtf1\paperw11906\paperh16838\margl1000\margr1000)"
                          R"({\header\pard\qc Head\par}one\sect\sectd\lndscpsxn two})");
    TMvQtFontDevice device;
    TMvLayout layout(document, device);
    layout.Rebuild();
    ASSERT_EQ(layout.PageCount(), 2);
    const TMvParagraph& head = *document.Sections(0)->HeaderFooter(hfHeader)->Paragraphs(0);
    int offsets[2];
    for (int page = 0; page < 2; ++page) {
        EXPECT_EQ(layout.Pages(page).Header, &*document.Sections(0)->HeaderFooter(hfHeader));
        layout.PrepareHeadersFooters(page);
        const auto& line = static_cast<const TMvTextLineFormat&>(head.Line(0));
        EXPECT_EQ(line.AreaWidth, layout.Pages(page).Geometry.text.Width());
        offsets[page] = line.XOffset;
    }
    EXPECT_EQ(offsets[1] - offsets[0], (16838 - 11906) / 2);
}

// A footer's page number has the room of the number of pages' digits: one for three pages, two
// for twelve.
TEST(HeaderFooterPages, PageNumbersHaveTheRoomOfThePageCount) {
    layouttest::GuiApplication();
    for (const int pages : {3, 12}) {
        QByteArray rtf = R"({\rtf1{\footer\pard Page {\field{\*\fldinst PAGE}{\fldrslt 1}}\par})";
        for (int i = 1; i < pages; ++i) {
            rtf += "text\\page ";
        }
        rtf += "end}";
        TMvTextStorage document;
        mvrtf::Load(document, rtf);
        TMvQtFontDevice device;
        TMvLayout layout(document, device);
        layout.Rebuild();
        ASSERT_EQ(layout.PageCount(), pages);
        layout.PrepareHeadersFooters(pages - 1);
        const TMvTextStorage& footer = *document.Sections(0)->HeaderFooter(hfFooter);
        const auto& field = dynamic_cast<TMvPageFieldObject&>(*footer.Objects(0));
        const auto& paragraph = static_cast<const TMvTextParagraph&>(*footer.Paragraphs(0));
        const int digit = device.CharWidth(*paragraph.CharStyleAt(0), u'0');
        EXPECT_EQ(paragraph.WidthAt(field.BeginPos().Offset()), digit * (pages < 10 ? 1 : 2));
    }
}

}  // namespace
