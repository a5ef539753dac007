// tavrin-tool doc dump: the stored sample document as text and JSON, and refused files.
// tavrin-tool doc text: RTF files written by word processors give the words of LibreOffice's
// own text export of the same files, in the same order.
// tavrin-tool doc convert: to the native format, to RTF and to plain text, chosen by the
// output's name, and plain text in the encoding asked for.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "support/ToolRunner.h"

namespace {

const QString Sample = QStringLiteral(TAVRIN_TEST_DATA "/editor/sample.mvd");

TEST(DocDump, TextListsFlowsParagraphsStylesAndObjects) {
    const ToolRun run = RunTool({QStringLiteral("doc"), QStringLiteral("dump"), Sample});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.out.split(u'\n');
    for (const char* expected : {
             "Flows: 6 (2 sections)",
             "  5 TMvTableCell paragraphs 8-9 in table 2 at 4-5",
             "  1 [flow 0, style 4] \"Суддя: Іван Петренко, секретар\\tА.Б.\\r\" runs 7×s0 5×s1 "
             "8×s2 16×s0",
             "  2 [flow 0, style 4] table 2×2, 4 cells",
             "  5 TMvParagraphStyle \"Заголовок 1\" uses 1 based on 4: Height=16, Bold=true, "
             "Alignment=paCenter",
             "  1 TMvTextObject (1:12)-(1:20) parent 0",
         }) {
        EXPECT_TRUE(lines.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                 << run.out.toStdString();
    }
}

TEST(DocDump, JsonCarriesTheSameModel) {
    const ToolRun run =
        RunTool({QStringLiteral("doc"), QStringLiteral("dump"), Sample, QStringLiteral("--json")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject doc = run.Json().object();
    EXPECT_EQ(doc.value(QStringLiteral("measurementUnit")).toString(),
              QStringLiteral("muMillimeters"));
    const QJsonArray objects = doc.value(QStringLiteral("objects")).toArray();
    ASSERT_EQ(objects.size(), 2);
    EXPECT_EQ(objects[1].toObject().value(QStringLiteral("parent")).toInt(), 0);
    EXPECT_EQ(objects[0].toObject().value(QStringLiteral("comment")).toString(),
              QStringLiteral("Склад суду"));
    const QJsonObject body = doc.value(QStringLiteral("paragraphs")).toArray()[1].toObject();
    EXPECT_EQ(body.value(QStringLiteral("text")).toString(),
              QStringLiteral("Суддя: Іван Петренко, секретар\tА.Б.\r"));
    EXPECT_EQ(body.value(QStringLiteral("styleRuns")).toArray().size(), 4);
    const QJsonObject heading = doc.value(QStringLiteral("styles")).toArray()[5].toObject();
    EXPECT_TRUE(
        heading.value(QStringLiteral("defined")).toObject().value(QStringLiteral("Bold")).toBool());
    EXPECT_EQ(heading.value(QStringLiteral("basedOn")).toInt(), 4);
}

TEST(DocDump, RefusesWhatIsNotASoundDocument) {
    QTemporaryDir dir;
    QFile sample(Sample);
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const QByteArray bytes = sample.readAll();
    const QString truncated = dir.filePath(QStringLiteral("truncated.mvd"));
    const QString text = dir.filePath(QStringLiteral("text.mvd"));
    {
        QFile f(truncated);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.left(bytes.size() / 2));
    }
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("plain text, not a document");
    }
    struct Case {
        QString path;
        QString message;
    };
    const Case cases[] = {
        {truncated, QStringLiteral("Не вдається прочитати «") + truncated +
                        QStringLiteral("»: Stream read error")},
        {text,
         QStringLiteral("«") + text + QStringLiteral("» не є документом Mervik Text Document")},
        {dir.filePath(QStringLiteral("missing.mvd")),
         QStringLiteral("Не вдалося відкрити файл «") +
             dir.filePath(QStringLiteral("missing.mvd")) +
             QStringLiteral("»: немає такого файла або теки")},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunTool({QStringLiteral("doc"), QStringLiteral("dump"), c.path});
        EXPECT_EQ(run.exitCode, 1) << c.path.toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
    EXPECT_EQ(RunTool({QStringLiteral("doc"), QStringLiteral("dump")}).exitCode, 2);
}

QStringList Words(const QString& text) {
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return text.split(space, Qt::SkipEmptyParts);
}

// Each FILE.rtf beside FILE.txt, the text LibreOffice exports from it (soffice --convert-to
// txt:Text). The export leaves the footnotes' text out; the reader puts it at the end of the
// note's section, and so do the expected texts. LibreOffice drops from AbiWord's file the list
// items (AbiWord writes them inside the list-number group) and the merged table (its row
// definition stands in a group that closes before the cells); they are in the file and in its
// expected text.
TEST(DocText, WordProcessorFilesGiveTheWordsInOrder) {
    // The nested files hold a table inside a cell (sources/nested.fodt through LibreOffice,
    // sources/nested.html through pandoc), which the reader reads into that cell.
    for (const char* name : {"libreoffice_journal", "abiword_journal", "pandoc_journal",
                             "libreoffice_nested", "pandoc_nested"}) {
        const QString base = QStringLiteral(TAVRIN_TEST_DATA "/editor_rtf/") + QLatin1String(name);
        QFile expected(base + QStringLiteral(".txt"));
        ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << name;
        const ToolRun run =
            RunTool({QStringLiteral("doc"), QStringLiteral("text"), base + QStringLiteral(".rtf")});
        ASSERT_EQ(run.exitCode, 0) << name << run.err.toStdString();
        EXPECT_EQ(Words(run.out).join(u' ').toStdString(),
                  Words(QString::fromUtf8(expected.readAll())).join(u' ').toStdString())
            << name;
    }
}

// A document converted to RTF and that file converted back to the native format keep their
// text; the output's extension chooses the format.
TEST(DocConvert, ToRtfAndBack) {
    QTemporaryDir dir;
    const QString rtf = dir.filePath(QStringLiteral("sample.rtf"));
    const QString native = dir.filePath(QStringLiteral("again.MVD"));
    const QString text = QStringLiteral(TAVRIN_TEST_DATA "/editor_rtf/libreoffice_journal.rtf");
    const QString converted = dir.filePath(QStringLiteral("journal.rtf"));
    for (const QStringList& step :
         {QStringList{Sample, rtf}, QStringList{rtf, native}, QStringList{text, converted}}) {
        const ToolRun run =
            RunTool(QStringList{QStringLiteral("doc"), QStringLiteral("convert")} + step);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    }
    QFile written(rtf);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.read(6) == "{\\rtf1");
    auto lines = [](const QString& path) {
        return RunTool({QStringLiteral("doc"), QStringLiteral("text"), path}).out;
    };
    EXPECT_EQ(lines(rtf), lines(Sample));
    EXPECT_EQ(lines(native), lines(Sample));
    EXPECT_EQ(lines(converted), lines(text));
    const ToolRun refused = RunTool({QStringLiteral("doc"), QStringLiteral("convert"), Sample,
                                     dir.filePath(QStringLiteral("out.doc"))});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("RTF (.rtf) or plain text (.txt)")))
        << refused.err.toStdString();
}

// The RTF written from LibreOffice's table of merged cells (sources/merges.html) is read by
// LibreOffice with the same merges: a cell over two columns and one over two rows.
TEST(DocConvert, LibreOfficeReadsTheMergedCellsOfTheRtfWritten) {
    QTemporaryDir dir;
    const QString written = dir.filePath(QStringLiteral("merges.rtf"));
    const ToolRun run =
        RunTool({QStringLiteral("doc"), QStringLiteral("convert"),
                 QStringLiteral(TAVRIN_TEST_DATA "/editor_rtf/libreoffice_merges.rtf"), written});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QProcess office;
    office.start(
        QStringLiteral("soffice"),
        {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("lo")),
         QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("html"),
         QStringLiteral("--outdir"), dir.path(), written});
    ASSERT_TRUE(office.waitForFinished(180'000));
    QFile html(dir.filePath(QStringLiteral("merges.html")));
    ASSERT_TRUE(html.open(QIODevice::ReadOnly)) << "LibreOffice did not convert the file";
    const QString page = QString::fromUtf8(html.readAll());
    EXPECT_EQ(page.count(QStringLiteral("colspan=\"2\"")), 1) << page.toStdString();
    EXPECT_EQ(page.count(QStringLiteral("rowspan=\"2\"")), 1);
    EXPECT_TRUE(page.contains(QStringLiteral("#ffff00"), Qt::CaseInsensitive));
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Text files both ways: UTF-8 unless --encoding names another, which for a text output is the
// output's and otherwise the input's (read as that, not detected).
TEST(DocConvert, PlainTextBothWays) {
    QTemporaryDir dir;
    auto path = [&](const char* name) { return dir.filePath(QLatin1String(name)); };
    auto convert = [](const QStringList& args) {
        return RunTool(QStringList{QStringLiteral("doc"), QStringLiteral("convert")} + args);
    };
    const QString text = QStringLiteral("Суддя Єва\r\nкодекс");
    const QByteArray utf8 = QStringLiteral("Суддя Єва\nкодекс").toUtf8();
    QFile source(path("in.txt"));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write(utf8);
    source.close();

    struct Case {
        QStringList args;
        const char* output;
        QByteArray bytes;
    };
    const Case cases[] = {
        {{path("in.txt"), path("copy.txt")}, "copy.txt", utf8},
        {{path("in.txt"), path("oem.txt"), QStringLiteral("--encoding"), QStringLiteral("cp866")},
         "oem.txt",
         "\x91\xE3\xA4\xA4\xEF \xF2\xA2\xA0\r\n\xAA\xAE\xA4\xA5\xAA\xE1"},
        {{path("in.txt"), path("wide.txt"), QStringLiteral("--encoding"), QStringLiteral("UTF-16")},
         "wide.txt",
         QByteArray("\xFF\xFE", 2) +
             QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2)},
        // The OEM file read as OEM into the native format, and out again as UTF-8.
        {{path("oem.txt"), path("oem.mvd"), QStringLiteral("--encoding"), QStringLiteral("cp866")},
         "oem.mvd",
         {}},
        {{path("oem.mvd"), path("back.txt")}, "back.txt", utf8},
    };
    for (const Case& c : cases) {
        const ToolRun run = convert(c.args);
        ASSERT_EQ(run.exitCode, 0) << c.output << run.err.toStdString();
        if (!c.bytes.isEmpty()) {
            EXPECT_EQ(FileBytes(path(c.output)), c.bytes) << c.output;
        }
    }
    const ToolRun unknown = convert(
        {path("in.txt"), path("x.txt"), QStringLiteral("--encoding"), QStringLiteral("koi8-u")});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("utf-8, utf-16, cp1251 or cp866")))
        << unknown.err.toStdString();
}

}  // namespace
