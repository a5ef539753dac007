// tavrin-tool doc render of LibreOffice's RTF with tab leaders, hidden text, capitals, a
// bordered paragraph and a heading kept with the next paragraph at a page's bottom: the PDF's
// pages hold the words LibreOffice's PDF of the same file holds, page by page.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "support/ToolRunner.h"

// Readable texts in test failures.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

const QString Fixture = QStringLiteral(TAVRIN_TEST_DATA "/editor_rtf/libreoffice_textlook.rtf");

// The words of each page of pdftotext's text in its layout mode, which keeps a line's words
// together (pages end with a form feed); leaders of dots and underscores separate words
// whether a writer puts spaces beside them or not.
QStringList PageWords(const QString& text) {
    static const QRegularExpression leaders(QStringLiteral("[._]{3,}"));
    static const QRegularExpression space(QStringLiteral("\\s+"));
    QStringList pages = text.split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) {
        pages.removeLast();
    }
    for (QString& page : pages) {
        page = QString(page)
                   .replace(leaders, QStringLiteral(" "))
                   .split(space, Qt::SkipEmptyParts)
                   .join(u' ');
    }
    return pages;
}

class TextLookRender : public ::testing::Test {
protected:
    void SetUp() override {
        pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        ASSERT_FALSE(pdftotext.isEmpty()) << "poppler-utils (pdftotext) is not installed";
        ASSERT_TRUE(dir.isValid());
    }
    // The words of each page of the file drawn by doc render with the options.
    QStringList RenderedPages(const QString& rtf, const QStringList& options = {}) {
        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        QFile::remove(pdf);
        const ToolRun run = RunTool(QStringList{QStringLiteral("doc"), QStringLiteral("render"),
                                                rtf, QStringLiteral("--pdf"), pdf} +
                                    options);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        const ToolRun text =
            RunProgram(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_EQ(text.exitCode, 0) << text.err.toStdString();
        return PageWords(text.out);
    }
    QString pdftotext;
    QTemporaryDir dir;
};

TEST_F(TextLookRender, PagesHoldTheWordsOfLibreOfficesPages) {
    QFile expected(QStringLiteral(TAVRIN_TEST_DATA "/editor_rtf/libreoffice_textlook.pdf.txt"));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    const QStringList libreOffice = PageWords(QString::fromUtf8(expected.readAll()));
    ASSERT_EQ(libreOffice.size(), 2);
    // The heading kept with the next paragraph starts the second page; hidden text is not
    // drawn; capitals are drawn as capitals.
    EXPECT_TRUE(libreOffice[1].startsWith(QStringLiteral("Заголовок розділу")));
    const QStringList pages = RenderedPages(Fixture);
    EXPECT_EQ(pages, libreOffice);
    EXPECT_FALSE(pages.join(u' ').contains(QStringLiteral("прихований")));
    EXPECT_TRUE(pages.join(u' ').contains(QStringLiteral("ВЕЛИКІ ЛІТЕРИ")));
}

// Hidden text stays in the document: shown when asked, and in the text of the document.
TEST_F(TextLookRender, HiddenTextIsKeptAndDrawnWhenAsked) {
    const QStringList pages = RenderedPages(Fixture, {QStringLiteral("--show-hidden")});
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Видимий прихований кінець")));
    const ToolRun text = RunTool({QStringLiteral("doc"), QStringLiteral("text"), Fixture});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    EXPECT_TRUE(text.out.contains(QStringLiteral("Видимий прихований кінець")));
}

// Without \keepn the heading fits the first page's last line, as in LibreOffice's PDF of the
// same file without it: the keeping moved it.
TEST_F(TextLookRender, WithoutKeepingTheHeadingEndsTheFirstPage) {
    QFile fixture(Fixture);
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    QByteArray rtf = fixture.readAll();
    ASSERT_TRUE(rtf.contains("\\keepn\\ltrpar"));
    rtf.replace("\\keepn\\ltrpar", "\\ltrpar");  // the heading's; the stylesheet's stays
    const QString path = dir.filePath(QStringLiteral("unkept.rtf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(rtf);
    file.close();
    const QStringList pages = RenderedPages(path);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].endsWith(QStringLiteral("Рядок четвертий Заголовок розділу")))
        << pages[0].toStdString();
    EXPECT_EQ(pages[1], QStringLiteral("Текст після заголовка"));
}

}  // namespace
