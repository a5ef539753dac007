// tavrin-tool doc pages: the pages of an RTF file with page breaks, and of the native sample.
// tavrin-tool doc render: PNG images and a PDF of a page range, with no display; refused
// ranges, files and outputs leave nothing written.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "support/ToolRunner.h"

namespace {

// Three A5 pages (8392 x 11907 twips): the second and third paragraphs start new pages.
const char* const ThreePages =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\paperw8392\\paperh11907"
    "\\margl1134\\margr1134\\margt1134\\margb1134"
    "\\pard\\fs28 First page\\par\\pard\\pagebb\\fs28 Second page\\par"
    "\\pard\\pagebb\\fs28 Third page\\par}";

// The tool as a script would run it on a server: no display and no platform chosen.
QProcessEnvironment NoDisplay() {
    // Starting from the real environment keeps what the tool may need to start at all, such as
    // PATH, library paths and the locale. Only the three display variables are taken away.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too: a test runner that exports "offscreen" would otherwise pass it on,
    // and the tests would pass even if the tool could not start without it.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QString::fromLatin1(name));
    }
    return environment;
}

// Each test gets its own temporary folder holding three.rtf. Outputs go into the same folder, so
// nothing carries over from one test to the next and everything disappears with the fixture.
class DocRender : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        rtf = dir.filePath(QStringLiteral("three.rtf"));
        QFile file(rtf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The local QFile closes when SetUp returns, which puts the bytes on disk before another
        // process reads them.
        file.write(ThreePages);
    }
    // Puts "doc" before the arguments, so Run({"pages", rtf}) runs "doc pages <rtf>", always in
    // the environment without a display.
    ToolRun Run(const QStringList& args) {
        return RunTool(QStringList{QStringLiteral("doc")} + args, NoDisplay());
    }
    QTemporaryDir dir;
    QString rtf;
};

TEST_F(DocRender, PagesListsEachPageSizeParagraphsAndLines) {
    const ToolRun run = Run({QStringLiteral("pages"), rtf, QStringLiteral("--json")});
    // A fatal check, because the JSON below means nothing after a failed run; the tool's own error
    // text goes into the failure message.
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject doc = run.Json().object();
    ASSERT_EQ(doc.value(u"pageCount").toInt(), 3);
    const QJsonArray pages = doc.value(u"pages").toArray();
    ASSERT_EQ(pages.size(), 3);
    const char* const texts[] = {"First page", "Second page", "Third page"};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject page = pages[i].toObject();
        // Sizes are reported in twips, 1440 to the inch, exactly as \paperw and \paperh give them:
        // 8392 / 1440 is 5.83 inches, the 148 mm width of A5.
        EXPECT_EQ(page.value(u"width").toInt(), 8392);
        EXPECT_EQ(page.value(u"height").toInt(), 11907);
        // Paragraph indexes start at 0 and run through the whole document, not from each page: the
        // third page lists [2].
        EXPECT_EQ(page.value(u"paragraphs").toArray(), QJsonArray{i});
        const QJsonArray lines = page.value(u"lines").toArray();
        ASSERT_EQ(lines.size(), 1) << "page " << i + 1;
        const QJsonObject line = lines[0].toObject();
        // A prefix check leaves room for whatever the line reports after the words, such as a
        // paragraph end.
        EXPECT_TRUE(line.value(u"text").toString().startsWith(QString::fromLatin1(texts[i])))
            << line.value(u"text").toString().toStdString();
        // Measured from the page's upper edge, so the value is the same on all three pages and
        // does not grow through the document.
        EXPECT_EQ(line.value(u"top").toInt(), 1134);  // the top margin
        EXPECT_GT(line.value(u"height").toInt(), 0);
    }
}

// Each page's header and footer as the page shows them, page numbers computed.
TEST_F(DocRender, PagesShowEachPagesHeaderAndFooter) {
    const ToolRun run = Run({QStringLiteral("pages"),
                             QStringLiteral(TAVRIN_TEST_DATA "/editor_rtf/libreoffice_headers.rtf"),
                             QStringLiteral("--json")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonArray pages = run.Json().object().value(u"pages").toArray();
    ASSERT_EQ(pages.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QJsonObject page = pages[i].toObject();
        // Comparing the whole array also proves that the header is a single line and has nothing
        // beside it.
        EXPECT_EQ(page.value(u"header").toArray(), QJsonArray{QStringLiteral("Протокол судового засідання")});
        // With i = 1 the expected footer is "Сторінка 2 з 3": both the page number and the page
        // count must be worked out for the page.
        EXPECT_EQ(page.value(u"footer").toArray(),
                  QJsonArray{QStringLiteral("Сторінка %1 з 3").arg(i + 1)});
    }
}

TEST_F(DocRender, PagesReadsTheNativeFormatAndTables) {
    const ToolRun run =
        Run({QStringLiteral("pages"), QStringLiteral(TAVRIN_TEST_DATA "/editor/sample.mvd")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Without --json the command prints plain text: a page count first, then lines in which a
    // table's content is marked by its row.
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("Pages: "))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral(": row 1"))) << run.out.toStdString();
}

TEST_F(DocRender, PngImagesOfARangeAtAZoom) {
    // Only the name is made here; the folder does not exist yet, so the tool has to create it.
    const QString out = dir.filePath(QStringLiteral("png"));
    const ToolRun run =
        Run({QStringLiteral("render"), rtf, QStringLiteral("--png"), out, QStringLiteral("--zoom"),
             QStringLiteral("50"), QStringLiteral("--pages"), QStringLiteral("2-3")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Files are numbered by the page in the document, not by the place in the range: 2-3 gives
    // page-2 and page-3. The exact list also shows that page 1 was not written. entryList sorts by
    // name by default.
    EXPECT_EQ(QDir(out).entryList(QDir::Files),
              (QStringList{QStringLiteral("page-2.png"), QStringLiteral("page-3.png")}));
    const QImage image(QDir(out).filePath(QStringLiteral("page-2.png")));
    // 8392 twips at half of 96 dots per inch.
    EXPECT_EQ(image.size(), QSize(280, 397));
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The comparison adds 1 for a pixel darker than middle grey and 0 otherwise.
            dark += qGray(image.pixel(x, y)) < 128;
        }
    }
    // The limit is low on purpose of tolerance: fonts and smoothing differ between machines, but a
    // blank page would count 0.
    EXPECT_GT(dark, 20) << "the page's text is drawn";
    // The margin is 1134 / 30, about 38 pixels wide, so (5, 5) lies well inside it. A transparent
    // background would fail as well, since qGray ignores alpha and a fully clear pixel reads as 0.
    EXPECT_EQ(qGray(image.pixel(5, 5)), 255) << "the margin stays white";
}

TEST_F(DocRender, PdfOfARange) {
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    // A machine without pdfinfo fails the test instead of skipping it, so the PDF check cannot
    // drop out unnoticed.
    ASSERT_FALSE(pdfinfo.isEmpty()) << "poppler-utils (pdfinfo) is not installed";
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    const ToolRun run = Run({QStringLiteral("render"), rtf, QStringLiteral("--pdf"), pdf,
                             QStringLiteral("--pages"), QStringLiteral("1-2")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const ToolRun info = RunProgram(pdfinfo, {pdf});
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    // The line end in the pattern keeps a count such as 20 from matching.
    EXPECT_TRUE(info.out.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))))
        << info.out.toStdString();
    // A5 is 419.6 x 595.35 points.
    EXPECT_TRUE(
        info.out.contains(QRegularExpression(QStringLiteral("Page size:\\s+420 x 595 pts"))))
        << info.out.toStdString();
}

// Each case runs the real command with one thing wrong and checks the exit code, a fragment of the
// message and that no output appeared.
TEST_F(DocRender, RefusedRequestsWriteNothing) {
    const QString missing = dir.filePath(QStringLiteral("missing.rtf"));
    const QString notADocument = dir.filePath(QStringLiteral("damaged.mvd"));
    {
        // The inner block closes the file, so its bytes are on disk before the tool opens it.
        QFile file(notADocument);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("APVC\r\nnot the rest of a document");
    }
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    // None of the parent folders exist, so the PDF cannot be created there.
    const QString unwritable = dir.filePath(QStringLiteral("no/such/folder/out.pdf"));
    const QString png = dir.filePath(QStringLiteral("png"));
    // The expected codes fall into two groups: 2 for arguments that are wrong by themselves, 1 for
    // requests that fail on the files or the document. "3-1" gives 2, while "2-4" gives 1 because
    // the page count is known only after loading.
    struct Case {
        const char* what;
        QStringList args;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {"missing file", {missing, QStringLiteral("--pdf"), pdf}, 1, "немає такого файла"},
        {"not a document",
         {notADocument, QStringLiteral("--pdf"), pdf},
         1,
         "Не вдається прочитати"},
        {"reversed range",
         {rtf, QStringLiteral("--pdf"), pdf, QStringLiteral("--pages"), QStringLiteral("3-1")},
         2,
         "not a range"},
        {"not a range",
         {rtf, QStringLiteral("--png"), png, QStringLiteral("--pages"), QStringLiteral("x")},
         2,
         "--pages"},
        {"past the end",
         {rtf, QStringLiteral("--png"), png, QStringLiteral("--pages"), QStringLiteral("2-4")},
         1,
         "сторінок лише 3"},
        {"unwritable PDF", {rtf, QStringLiteral("--pdf"), unwritable}, 1, "Не вдається записати"},
        {"no output", {rtf}, 2, "one of --pdf"},
        {"both outputs",
         {rtf, QStringLiteral("--pdf"), pdf, QStringLiteral("--png"), png},
         2,
         "one of --pdf"},
        {"zoom out of range",
         {rtf, QStringLiteral("--png"), png, QStringLiteral("--zoom"), QStringLiteral("0")},
         2,
         "--zoom"},
    };
    for (const Case& c : cases) {
        const ToolRun run = Run(QStringList{QStringLiteral("render")} + c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what << ": " << run.err.toStdString();
        // The messages are partly Ukrainian, so the narrow literals have to be decoded as UTF-8
        // before the search.
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message)))
            << c.what << ": " << run.err.toStdString();
        // The cases share these output paths, so a file left by one case would make the later ones
        // fail too; the first failure reported is the one to look at.
        EXPECT_FALSE(QFile::exists(pdf)) << c.what;
        // isEmpty is also true for a folder that does not exist, so both "never created" and
        // "created but empty" pass.
        EXPECT_TRUE(QDir(png).isEmpty()) << c.what;
    }
}

TEST_F(DocRender, UnwritableImageFolderIsAnError) {
    // A file where the folder should be.
    const QString blocked = dir.filePath(QStringLiteral("blocked"));
    {
        QFile file(blocked);
        // Opening for writing is enough to create an empty file. A name taken by a file stops
        // folder creation for every user, root included, which a permission check would not.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const ToolRun run = Run({QStringLiteral("render"), rtf, QStringLiteral("--png"), blocked});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("Не вдається створити теку")))
        << run.err.toStdString();
}

}  // namespace
