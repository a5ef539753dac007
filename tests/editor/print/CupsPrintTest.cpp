#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include "editor/print/PrintSetupDialog.h"
#include "editor/print/PrintSupport.h"
#include "editor/print/PrinterPropertiesDialog.h"
#include "editor/print/QueueOptions.h"
#include "editor/print/TextPrinter.h"
#include "support/PrintJobs.h"
#include "support/ToolRunner.h"

// Printing through the project's own print scheduler (scripts/cups-test-server.sh), whose
// queues keep every job as a PDF file, read back with pdftotext.

// Qt's print support keeps what libcups makes for a queue with a printer description when it
// marks the queue's default options (cupsMarkOptions: the options cache and the option list),
// and never frees it. That is neither this program's memory nor reachable from it; the leak
// checker of the sanitizer build is told so. This program calls neither function itself.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:_ppdCacheCreateWithPPD\nleak:cupsAddOption\n";
}

namespace {

// Before anything asks the print system for its queues.
const bool schedulerChosen = qputenv("CUPS_SERVER", TAVRIN_CUPS_SOCKET);

// Twelve hex digits of a fresh UUID go between the base and the ending, as in
// "pages-3f0a91c2b7de.rtf". The ending lets the tool test use the same string as a file name.
QString UniqueTitle(const QString& base) {
    return base + u'-' + QUuid::createUuid().toString(QUuid::Id128).left(12) +
           QStringLiteral(".rtf");
}

// An empty result means no job of that title turned up within waitMs. Tests that expect a job keep
// the long default; the refusal test passes a short wait.
QString JobFile(const QString& queue, const QString& title, int waitMs = 20000) {
    return testprint::JobFile(QStringLiteral(TAVRIN_CUPS_JOBS), queue, title, waitMs);
}

// from and to are page numbers counted from 1, both included: 2 and 4 ask for three pages.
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
    // The title becomes the document's LoadedFileName, and the job is looked up by the same string
    // below.
    auto document = printtest::LoadRtf(printtest::FivePages, title);
    TMvTextPrinter printer;
    printer.SetText(document.get());
    // With no queue Print throws, so this check comes first and names the real cause.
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
    // No printer name was set, so the job is expected on the queue "tavrin".
    const QString job = JobFile(QStringLiteral("tavrin"), title);
    ASSERT_FALSE(job.isEmpty()) << "no job arrived";
    // Word order shows where the number was printed: "2 Page two" has it above the text, "Page two
    // 2" below.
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

// RTF sizes are in twips, twenty to a point: 16838 / 20 = 841.9 and 8391 / 20 = 419.55, which the
// PDF gives as 842 and 420.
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

// One printer object prints twice, first to a queue and then to a file, so both runs share the
// page filter and numbering. Even pages keep their document numbers, 2 and 4, though they are
// sheets 1 and 2 of the job.
TEST(CupsPrintJob, PrintToFileGivesTheSamePagesAsTheQueue) {
    const QString title = UniqueTitle(QStringLiteral("file"));
    auto document = printtest::LoadRtf(printtest::FivePages, title);
    TMvTextPrinter printer;
    printer.SetText(document.get());
    // A queue other than the one used without a name, so a job found there shows that the name was
    // followed.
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
    // The check against fixed words comes first because two empty results would also be equal
    // here.
    EXPECT_EQ(printtest::PdfPages(printer.OutputFileName), printtest::PdfPages(job));
    EXPECT_EQ(printtest::PdfPageSizes(printer.OutputFileName), printtest::PdfPageSizes(job));
}

// The options of a queue as the scheduler reports them: the queue with a printer description
// offers two-sided printing, paper sources and colour; a raw queue offers nothing.
TEST(CupsQueueOptions, AreThoseTheSchedulerReportsForTheQueue) {
    using mvqueueoptions::TOption;
    EXPECT_TRUE(mvqueueoptions::Options(QStringLiteral("tavrin")).empty());
    EXPECT_TRUE(mvqueueoptions::Options(QStringLiteral("no-such-queue")).empty());
    const std::vector<TOption> options = mvqueueoptions::Options(QStringLiteral("tavrin-duplex"));
    ASSERT_EQ(options.size(), 3u);
    const TOption expected[] = {
        {"sides", {"one-sided", "two-sided-long-edge", "two-sided-short-edge"}, "one-sided"},
        {"media-source", {"auto", "tray-1", "manual"}, "auto"},
        {"print-color-mode", {"monochrome", "color"}, "color"},
    };
    for (size_t i = 0; i < options.size(); ++i) {
        EXPECT_EQ(options[i].name, expected[i].name);
        EXPECT_EQ(options[i].values, expected[i].values) << options[i].name.toStdString();
        EXPECT_EQ(options[i].defaultValue, expected[i].defaultValue)
            << options[i].name.toStdString();
    }
}

// The job options a job of the queue carries, as the scheduler kept them with it.
QString JobOptions(const QString& pdf) {
    QFile attrs(pdf.chopped(4) + QStringLiteral(".attrs"));
    if (!attrs.open(QIODevice::ReadOnly)) {
        return QString();
    }
    for (const QString& line : QString::fromUtf8(attrs.readAll()).split(u'\n')) {
        if (line.startsWith(QStringLiteral("options="))) {
            return u' ' + line.mid(8) + u' ';
        }
    }
    return QString();
}

// Answers the properties dialog once it is the active modal window: each list set to a value
// (by its keyword), or none when the map is empty, then OK. What the lists offered is kept.
class TPropertiesAnswer {
public:
    explicit TPropertiesAnswer(std::map<QString, QString> values) : FValues(std::move(values)) {
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
        FTimer.start(20);
    }
    bool Done = false;
    QStringList Offered;  // "option: caption of each value"
    QString Caption;
    QString None;

private:
    void Poll() {
        auto* dialog = dynamic_cast<TMvPrinterPropertiesDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            return;
        }
        FTimer.stop();
        Caption = dialog->windowTitle();
        for (auto* list : dialog->findChildren<QComboBox*>()) {
            QStringList items;
            for (int i = 0; i < list->count(); ++i) {
                items << list->itemText(i);
            }
            Offered << list->objectName() + QStringLiteral(": ") + items.join(QStringLiteral(", "));
            if (const auto value = FValues.find(list->objectName()); value != FValues.end()) {
                list->setCurrentIndex(list->findData(value->second));
            }
        }
        Offered.sort();
        if (auto* none = dialog->findChild<QLabel*>(QStringLiteral("none"))) {
            None = none->text();
        }
        // Under a real display (TAVRIN_SHOTS_DIR set) the dialog and its owner are also saved
        // as pictures, one pair per showing.
        if (const QString shots = qEnvironmentVariable("TAVRIN_SHOTS_DIR"); !shots.isEmpty()) {
            static int showing = 0;
            ++showing;
            QDir().mkpath(shots);
            dialog->grab().save(
                QStringLiteral("%1/printer-properties-%2.png").arg(shots).arg(showing));
            dialog->parentWidget()->grab().save(
                QStringLiteral("%1/print-setup-%2.png").arg(shots).arg(showing));
        }
        Done = true;
        dialog->accept();
    }

    std::map<QString, QString> FValues;
    QTimer FTimer;
};

// "&Властивості..." of the print setup lists the queue's options; the values chosen there go to
// the job, and the queue's defaults stand for the rest and for another printer.
TEST(CupsPrintSetup, TheQueueOptionsChosenInThePropertiesReachTheJob) {
    const QString title = UniqueTitle(QStringLiteral("options"));
    auto document = printtest::LoadRtf(printtest::FivePages, title);
    TMvTextPrinter printer;
    printer.SetText(document.get());
    printer.SetPrinterName(QStringLiteral("tavrin-duplex"));
    TMvPrintSetupDialog setup;
    setup.Fill(printer);
    auto* properties = setup.findChild<QPushButton*>(QStringLiteral("properties"));
    ASSERT_NE(properties, nullptr);
    EXPECT_EQ(properties->text(), QStringLiteral("&Властивості..."));
    {
        TPropertiesAnswer answer(
            {{QStringLiteral("sides"), QStringLiteral("two-sided-long-edge")},
             {QStringLiteral("print-color-mode"), QStringLiteral("monochrome")},
             {QStringLiteral("media-source"), QStringLiteral("tray-1")}});
        properties->click();
        ASSERT_TRUE(answer.Done);
        EXPECT_EQ(answer.Caption, QStringLiteral("Властивості: tavrin-duplex"));
        EXPECT_EQ(answer.Offered,
                  QStringList({"media-source: Автоматично, Лоток 1, Ручна подача",
                               "print-color-mode: Чорно-білий, Кольоровий",
                               "sides: Односторонній, Двосторонній, по довгому краю, "
                               "Двосторонній, по короткому краю"}));
    }
    setup.Store(printer);
    ASSERT_TRUE(printer.Print(false));
    const QString chosen = JobFile(QStringLiteral("tavrin-duplex"), title);
    ASSERT_FALSE(chosen.isEmpty()) << "no job arrived";
    const QString options = JobOptions(chosen);
    for (const char* option : {" sides=two-sided-long-edge ", " print-color-mode=monochrome ",
                               " media-source=tray-1 "}) {
        EXPECT_TRUE(options.contains(QString::fromUtf8(option))) << option << options.toStdString();
    }

    // Shown again, the properties show what was chosen; left as the queue's defaults, the next
    // job is one-sided and in colour.
    setup.Fill(printer);
    {
        TPropertiesAnswer answer({{QStringLiteral("sides"), QStringLiteral("one-sided")},
                                  {QStringLiteral("print-color-mode"), QStringLiteral("color")},
                                  {QStringLiteral("media-source"), QStringLiteral("auto")}});
        properties->click();
        ASSERT_TRUE(answer.Done);
    }
    setup.Store(printer);
    EXPECT_TRUE(printer.QueueOptions.empty());
    const QString secondTitle = UniqueTitle(QStringLiteral("defaults"));
    document->LoadedFileName = secondTitle;
    ASSERT_TRUE(printer.Print(false));
    const QString defaults = JobOptions(JobFile(QStringLiteral("tavrin-duplex"), secondTitle));
    EXPECT_TRUE(defaults.contains(QStringLiteral(" sides=one-sided "))) << defaults.toStdString();
    EXPECT_FALSE(defaults.contains(QStringLiteral("monochrome"))) << defaults.toStdString();

    // Another printer drops the options; a raw queue reports none.
    {
        TPropertiesAnswer answer(std::map<QString, QString>{
            {QStringLiteral("sides"), QStringLiteral("two-sided-long-edge")}});
        properties->click();
        ASSERT_TRUE(answer.Done);
    }
    setup.findChild<QComboBox*>(QStringLiteral("printer"))
        ->setCurrentText(QStringLiteral("tavrin"));
    setup.Store(printer);
    EXPECT_TRUE(printer.QueueOptions.empty());
    TPropertiesAnswer raw(std::map<QString, QString>{});
    properties->click();
    ASSERT_TRUE(raw.Done);
    EXPECT_TRUE(raw.Offered.isEmpty());
    EXPECT_EQ(raw.None, QStringLiteral("Система друку не повідомляє параметрів цього принтера."));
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
