/*
 * Takes RTF documents through the whole chain to a PDF and checks the result with poppler's
 * command-line tools. Each test loads RTF into a TMvTextStorage, builds a TMvLayout over it with a
 * Qt font device, calls Rebuild() before asking for pages, and hands the layout to RenderPdf. The
 * file lands in a temporary directory, and Output() returns what a tool prints about it for
 * comparison with the source text.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "editor/draw/PageDrawer.h"
#include "editor/io/RtfFilter.h"
#include "editor/layout/LayoutSupport.h"
#include "editor/layout/QtFontDevice.h"

namespace {

// Blocks for at most 60 seconds. A program that cannot start gives an empty string, so the
// caller's comparison fails instead of this helper.
QString Output(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A journal written by LibreOffice, with tables, a page break and a landscape section, read
// back from the PDF page by page: the words in order, each page at its size.
TEST(PdfOutput, PagesReadBackWithTheirWordsInOrder) {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    ASSERT_FALSE(pdftotext.isEmpty() || pdfinfo.isEmpty())
        << "poppler-utils (pdftotext, pdfinfo) are not installed";
    layouttest::GuiApplication();
    QFile file(QStringLiteral(TAVRIN_TEST_DATA "/editor_rtf/libreoffice_journal.rtf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TMvTextStorage document;
    mvrtf::Load(document, file.readAll());
    TMvQtFontDevice device;
    TMvLayout layout(document, device);
    layout.Rebuild();
    // Fatal, because the checks below ask for pages 1 to 3 by number.
    ASSERT_EQ(layout.PageCount(), 3);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("journal.pdf"));
    ASSERT_TRUE(mvdraw::RenderPdf(layout, pdf));
    // Equal -f and -l pick a single page and the final "-" sends the text to standard output.
    // -layout keeps the cells of a table row on one line; simplified() then shrinks the column
    // padding and line breaks to single spaces.
    auto page = [&](int n) {
        return Output(pdftotext,
                      {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(n),
                       QStringLiteral("-l"), QString::number(n), pdf, QStringLiteral("-")})
            .simplified();
    };
    const QString first = page(1);
    const QStringList inOrder = {"Протокол судового засідання",
                                 "Час Дія Учасник",
                                 "10:02:30 Відкриття засідання Суддя Іваненко",
                                 "Після журналу",
                                 "Між таблицями",
                                 "Перед розривом"};
    // Each search starts where the previous words were found. A miss gives -1, which is below any
    // position and fails; max() then leaves the position alone, so the remaining words are still
    // checked from the last good match.
    qsizetype at = 0;
    for (const QString& words : inOrder) {
        const qsizetype found = first.indexOf(words, at);
        EXPECT_GE(found, at) << words.toStdString() << " in " << first.toStdString();
        at = std::max(found, at);
    }
    EXPECT_EQ(page(2), QStringLiteral("Після розриву 1 Примітка внизу"));  // the section's footnote
    EXPECT_EQ(page(3), QStringLiteral("Альбомний розділ Кінець документа"));
    const QString info = Output(pdfinfo, {QStringLiteral("-f"), QStringLiteral("1"),
                                          QStringLiteral("-l"), QStringLiteral("3"), pdf});
    // The pattern has no room for a fraction after 595, so the width must be reported in whole
    // points.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page +1 size: +595 x 842"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page +3 size: +842 x 595"))))
        << info.toStdString();
}

// The same words in three fonts of other glyph orders, one after another and on one line,
// Latin and Cyrillic alone and mixed with characters past them (the numero sign, the euro):
// each font's glyphs are its own, so every line reads back as written.
TEST(PdfOutput, TheSameWordsInSeveralFontsReadBackInEach) {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    ASSERT_FALSE(pdftotext.isEmpty()) << "poppler-utils (pdftotext) is not installed";
    layouttest::GuiApplication();
    // Bytes of code page 1251, as \ansicpg1251 below declares. The Cyrillic "Аб" stands beside the
    // Latin "Ab", whose first letter looks the same but is another character.
    const QByteArray plain = "\\'d1\\'f3\\'e4 \\'c0\\'e1 Ab";
    const QByteArray mixed = "\\u8470? 12 \\'d1\\'f3\\'e4 \\u8364?5";
    QByteArray body;
    for (const char* font : {"\\f0", "\\f1", "\\f2", "\\f0\\b"}) {
        for (const QByteArray& words : {plain, mixed}) {
            // \plain resets the character formatting, so the bold of the fourth face cannot leak
            // into another line.
            body += "\\pard\\plain" + QByteArray(font) + "\\fs24 " + words + "\\par\n";
        }
    }
    // A font set inside braces ends with them, and the spaces outside the braces are text, which
    // gives three words in three fonts.
    body +=
        "\\pard\\plain\\f1\\fs24 \\'d1\\'f3\\'e4 {\\f2 \\'d1\\'f3\\'e4} "
        "{\\f0 \\'d1\\'f3\\'e4}\\par\n";
    const QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0 Times New Roman;}{\\f1 DejaVu Sans;}"
        "{\\f2 Courier New;}}\n" +
        body + "}";
    TMvTextStorage document;
    mvrtf::Load(document, rtf);
    TMvQtFontDevice device;
    TMvLayout layout(document, device);
    layout.Rebuild();

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("fonts.pdf"));
    ASSERT_TRUE(mvdraw::RenderPdf(layout, pdf));
    // pdftotext ends a page with a form feed, which would otherwise remain as an extra line.
    const QStringList lines = Output(pdftotext, {pdf, QStringLiteral("-")})
                                  .remove(u'\f')
                                  .split(u'\n', Qt::SkipEmptyParts);
    QStringList written;
    for (int font = 0; font < 4; ++font) {
        written << QStringLiteral("Суд Аб Ab") << QStringLiteral("№ 12 Суд €5");
    }
    written << QStringLiteral("Суд Суд Суд");
    EXPECT_EQ(lines, written) << lines.join(u'|').toStdString();
    // Four faces took part, each embedded.
    const QString pdffonts = QStandardPaths::findExecutable(QStringLiteral("pdffonts"));
    if (!pdffonts.isEmpty()) {
        // The first two rows are the column headings and the dashes under them.
        const QStringList fonts = Output(pdffonts, {pdf}).split(u'\n', Qt::SkipEmptyParts).mid(2);
        EXPECT_EQ(fonts.size(), 4) << fonts.join(u'|').toStdString();
        for (const QString& font : fonts) {
            // A type such as "CID TrueType" splits into two fields, which puts the "emb" column at
            // index 4.
            EXPECT_EQ(font.split(u' ', Qt::SkipEmptyParts).value(4), QStringLiteral("yes"))
                << font.toStdString();
        }
    }
}

// A bordered row on A4 whose cells hold 120 and 30 paragraphs: every line of both cells is in
// the PDF once, in order, on the pages the layout cut the row into, and the text after the
// table follows on the last one.
TEST(PdfOutput, ARowTallerThanAPageIsPrintedWholeOverItsPages) {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    ASSERT_FALSE(pdftotext.isEmpty()) << "poppler-utils (pdftotext) is not installed";
    layouttest::GuiApplication();
    auto cell = [](const char* word, int count) {
        QStringList lines;
        for (int i = 1; i <= count; ++i) {
            lines << QStringLiteral("%1%2").arg(QLatin1String(word)).arg(i);
        }
        // No \par follows the last line, since \cell ends that paragraph.
        return lines.join(QStringLiteral("\\par ")).toLatin1();
    };
    const QByteArray border = "\\brdrs\\brdrw10";
    // Borders apply to the cell whose \cellx comes next, so they are repeated before each one.
    const QByteArray sides =
        "\\clbrdrt" + border + "\\clbrdrl" + border + "\\clbrdrb" + border + "\\clbrdrr" + border;
    const QByteArray rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\paperw11906\\paperh16838"
        "\\margl1134\\margr1134\\margt1134\\margb1134\n"
        "\\pard\\plain\\f0\\fs24 Before\\par\n\\trowd\\trgaph108" +
        sides + "\\cellx4800" + sides + "\\cellx9600\n\\pard\\plain\\intbl\\f0\\fs24 " +
        cell("left", 120) + "\\cell\\pard\\plain\\intbl\\f0\\fs24 " + cell("right", 30) +
        "\\cell\\row\n\\pard\\plain\\f0\\fs24 After\\par\n}";
    TMvTextStorage document;
    mvrtf::Load(document, rtf);
    TMvQtFontDevice device;
    TMvLayout layout(document, device);
    layout.Rebuild();
    // The margins leave 16838 - 2 * 1134 = 14570 twips a page. At a bare 240 twips a line, 120
    // lines take 28800, almost two full pages, and the font's line spacing pushes them onto a
    // third.
    ASSERT_GE(layout.PageCount(), 3);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("tall.pdf"));
    ASSERT_TRUE(mvdraw::RenderPdf(layout, pdf));
    QStringList left;
    QStringList right;
    QString lastPage;
    for (int n = 1; n <= layout.PageCount(); ++n) {
        lastPage =
            Output(pdftotext, {QStringLiteral("-f"), QString::number(n), QStringLiteral("-l"),
                               QString::number(n), pdf, QStringLiteral("-")});
        // Sorting the matches by word keeps each cell's own order, however pdftotext interleaves
        // the two columns.
        static const QRegularExpression word(QStringLiteral("\\b(left|right)(\\d+)\\b"));
        for (const QRegularExpressionMatch& m : word.globalMatch(lastPage)) {
            (m.captured(1) == QStringLiteral("left") ? left : right) << m.captured(2);
        }
    }
    auto numbers = [](int count) {
        QStringList all;
        for (int i = 1; i <= count; ++i) {
            all << QString::number(i);
        }
        return all;
    };
    // Comparing whole lists catches a line lost, printed twice at a page cut, or out of order.
    EXPECT_EQ(left, numbers(120));
    EXPECT_EQ(right, numbers(30));
    // After the loop lastPage still holds the text of the final page.
    EXPECT_TRUE(lastPage.contains(QStringLiteral("After"))) << lastPage.toStdString();
}

}  // namespace
