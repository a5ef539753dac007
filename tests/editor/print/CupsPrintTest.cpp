#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QUuid>

#include "editor/print/PrintSupport.h"
#include "editor/print/TextPrinter.h"
#include "support/PrintJobs.h"
#include "support/ToolRunner.h"

// Printing through the project's own print scheduler (scripts/cups-test-server.sh), whose
// queues keep every job as a PDF file, read back with pdftotext.

namespace {

// Before anything asks the print system for its queues.
const bool schedulerChosen = qputenv("CUPS_SERVER", TAVRIN_CUPS_SOCKET);

QString UniqueTitle(const QString& base) {
    return base + u'-' + QUuid::createUuid().toString(QUuid::Id128).left(12) +
           QStringLiteral(".rtf");
}

QString JobFile(const QString& queue, const QString& title, int waitMs = 20000) {
    return testprint::JobFile(QStringLiteral(TAVRIN_CUPS_JOBS), queue, title, waitMs);
}

struct JobCase {
    int from;
    int to;
    int copies;
    bool collate;
    bool numbers;
    bool atBottom;
    bool onFirstPage;
    QStringList pages;  // each sheet's words, the page number where it prints
};

class CupsPrint : public testing::TestWithParam<JobCase> {};

TEST_P(CupsPrint, TheJobHoldsThePagesAskedForWithTheirNumbers) {
    const JobCase& c = GetParam();
    const QString title = UniqueTitle(QStringLiteral("pages"));
    auto document = printtest::LoadRtf(printtest::FivePages, title);
    TMvTextPrinter printer;
    printer.SetText(document.get());
    ASSERT_FALSE(printer.PrinterNames().isEmpty()) << "the test scheduler has no queue";
    printer.PrintRange = prRange;
    printer.FromPage = c.from;
    printer.ToPage = c.to;
    printer.Copies = c.copies;
    printer.Collate = c.collate;
    printer.PageNum().Show = c.numbers;
    printer.PageNum().AtBottom = c.atBottom;
    printer.PageNum().OnFirstPage = c.onFirstPage;
    ASSERT_TRUE(printer.Print(false));
    const QString job = JobFile(QStringLiteral("tavrin"), title);
    ASSERT_FALSE(job.isEmpty()) << "no job arrived";
    EXPECT_EQ(printtest::PdfPages(job), c.pages);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CupsPrint,
    testing::Values(
        // Pages 2-4 with numbers at the bottom: below each page's text.
        JobCase{2, 4, 1, false, true, true, false, {"Page two 2", "Page three 3", "Page four 4"}},
        // At the top and not on the first page: the first page has none.
        JobCase{1, 3, 1, false, true, false, false, {"Page one", "2 Page two", "3 Page three"}},
        // Asked for on the first page too.
        JobCase{1, 2, 1, false, true, false, true, {"1 Page one", "2 Page two"}},
        // Copies: uncollated one page after the other, collated as whole sets.
        JobCase{4,
                5,
                2,
                false,
                false,
                true,
                false,
                {"Page four", "Page four", "Page five", "Page five"}},
        JobCase{4,
                5,
                2,
                true,
                false,
                true,
                false,
                {"Page four", "Page five", "Page four", "Page five"}}));

TEST(CupsPrintJob, EachSectionPrintsOnItsOwnPaper) {
    const QString title = UniqueTitle(QStringLiteral("sections"));
    auto document = printtest::LoadRtf(printtest::TwoSections, title);
    TMvTextPrinter printer;
    printer.SetText(document.get());
    ASSERT_TRUE(printer.Print(false));
    const QString job = JobFile(QStringLiteral("tavrin"), title);
    ASSERT_FALSE(job.isEmpty()) << "no job arrived";
    EXPECT_EQ(printtest::PdfPages(job), QStringList({"Wide page", "Narrow one", "Narrow two"}));
    // A4 across, then A5 upright.
    EXPECT_EQ(printtest::PdfPageSizes(job), QStringList({"842x595", "420x595", "420x595"}));
}

TEST(CupsPrintJob, PrintToFileGivesTheSamePagesAsTheQueue) {
    const QString title = UniqueTitle(QStringLiteral("file"));
    auto document = printtest::LoadRtf(printtest::FivePages, title);
    TMvTextPrinter printer;
    printer.SetText(document.get());
    printer.SetPrinterName(QStringLiteral("tavrin-second"));
    printer.PageTypes = ptEvenPagesOnly;
    printer.PageNum().Show = true;
    ASSERT_TRUE(printer.Print(false));
    const QString job = JobFile(QStringLiteral("tavrin-second"), title);
    ASSERT_FALSE(job.isEmpty()) << "no job arrived on the chosen queue";

    QTemporaryDir dir;
    printer.PrintToFile = true;
    printer.OutputFileName = dir.filePath(QStringLiteral("out.pdf"));
    ASSERT_TRUE(printer.Print(false));
    EXPECT_EQ(printtest::PdfPages(printer.OutputFileName),
              QStringList({"Page two 2", "Page four 4"}));
    EXPECT_EQ(printtest::PdfPages(printer.OutputFileName), printtest::PdfPages(job));
    EXPECT_EQ(printtest::PdfPageSizes(printer.OutputFileName), printtest::PdfPageSizes(job));
}

// The tool, through the scheduler and with none.
TEST(DocPrintCommand, PrintsThroughTheSchedulerAndRefusesWithoutAPrinter) {
    QTemporaryDir dir;
    const QString title = UniqueTitle(QStringLiteral("tool"));
    const QString path = dir.filePath(title);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(printtest::FivePages);
    file.close();

    const ToolRun printed =
        RunTool({QStringLiteral("doc"), QStringLiteral("print"), path, QStringLiteral("--pages"),
                 QStringLiteral("2-3"), QStringLiteral("--copies"), QStringLiteral("2"),
                 QStringLiteral("--page-numbers"), QStringLiteral("bottom")});
    EXPECT_EQ(printed.exitCode, 0) << printed.err.toStdString();
    EXPECT_TRUE(printed.out.contains(QStringLiteral("Printed 4 sheet(s) to tavrin")))
        << printed.out.toStdString();
    const QString job = JobFile(QStringLiteral("tavrin"), title);
    ASSERT_FALSE(job.isEmpty()) << "no job arrived";
    EXPECT_EQ(printtest::PdfPages(job),
              QStringList({"Page two 2", "Page two 2", "Page three 3", "Page three 3"}));

    // No print system answers there: the message, a failure, and no job anywhere.
    const QString refusedTitle = UniqueTitle(QStringLiteral("refused"));
    const QString refusedPath = dir.filePath(refusedTitle);
    ASSERT_TRUE(QFile::copy(path, refusedPath));
    const ToolRun refused =
        RunTool({QStringLiteral("doc"), QStringLiteral("print"), refusedPath},
                EnvironmentWith(QStringLiteral("CUPS_SERVER"),
                                dir.filePath(QStringLiteral("no-scheduler.sock"))));
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_TRUE(
        refused.err.contains(QStringLiteral("Відсутній або некоректно встановлений принтер.")))
        << refused.err.toStdString();
    EXPECT_TRUE(refused.out.isEmpty()) << refused.out.toStdString();
    for (const QString& queue : {QStringLiteral("tavrin"), QStringLiteral("tavrin-second")}) {
        EXPECT_TRUE(JobFile(queue, refusedTitle, 1000).isEmpty()) << queue.toStdString();
    }
}

}  // namespace
