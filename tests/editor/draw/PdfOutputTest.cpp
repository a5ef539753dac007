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
    ASSERT_EQ(layout.PageCount(), 3);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("journal.pdf"));
    ASSERT_TRUE(mvdraw::RenderPdf(layout, pdf));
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
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page +1 size: +595 x 842"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page +3 size: +842 x 595"))))
        << info.toStdString();
}

}  // namespace
