// Layout and drawing of a long protocol: the full layout of a 300-page document, its PDF, and
// one keystroke on page 150 reformatted incrementally; beside them the tool's doc render --pdf
// and doc text against LibreOffice converting the same RTF to PDF and to text headless, as
// medians with their ratio and the peak memory (through /usr/bin/time). Without LibreOffice or
// time the comparison is skipped and says so.

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "../support/LibreOffice.h"
#include "ProtocolGenerator.h"
#include "editor/draw/PageDrawer.h"
#include "editor/io/RtfFilter.h"
#include "editor/layout/QtFontDevice.h"

namespace {

// Times layout, PDF output and single edits inside this process, then runs the kit's tool and
// LibreOffice as child processes on the same RTF. The PDF and keystroke measurements share one
// document that is loaded and laid out once, so an edit made by one is seen by those after it. The
// full layout has a document of its own. The median and the comparison are printed after the
// benchmark library has finished.
constexpr int Pages = 300;

const QByteArray& Sample() {
    static const QByteArray rtf = ProtocolRtf(Pages);
    return rtf;
}

struct Loaded {
    TMvTextStorage document;
    TMvQtFontDevice device;
    // Declared last so that it is destroyed first, while the document and device it was built on
    // still exist.
    std::unique_ptr<TMvLayout> layout;
    Loaded() {
        mvrtf::Load(document, Sample());
        layout = std::make_unique<TMvLayout>(document, device);
        layout->Rebuild();
    }
};

Loaded& Shared() {
    // Built on the first call, which the callers make before their timed loops, so loading and the
    // first layout are not counted.
    static Loaded loaded;
    return loaded;
}

void BM_FullLayout300Pages(benchmark::State& state) {
    TMvTextStorage document;
    mvrtf::Load(document, Sample());
    TMvQtFontDevice device;
    TMvLayout layout(document, device);
    for (auto _ : state) {
        layout.Rebuild();
    }
    state.counters["pages"] = layout.PageCount();
}
BENCHMARK(BM_FullLayout300Pages)->Unit(benchmark::kMillisecond);

void BM_Pdf300Pages(benchmark::State& state) {
    Loaded& loaded = Shared();
    QTemporaryDir dir;
    for (auto _ : state) {
        mvdraw::RenderPdf(*loaded.layout, dir.filePath(QStringLiteral("out.pdf")));
    }
    state.counters["pages"] = loaded.layout->PageCount();
}
BENCHMARK(BM_Pdf300Pages)->Unit(benchmark::kMillisecond);

// A text paragraph in the middle of page 150.
TMvTextParagraph* OnPage150(TMvLayout& layout) {
    // Pages count from zero, so 149 is page 150; a document of 120 pages would give its last page,
    // 119.
    const TMvPage& page = layout.Pages(std::min(149, layout.PageCount() - 1));
    // The search runs from the middle line to the page's end and passes over lines whose paragraph
    // is of another type, such as a table.
    for (size_t i = page.Lines.size() / 2; i < page.Lines.size(); ++i) {
        if (auto* p = dynamic_cast<TMvTextParagraph*>(page.Lines[i].paragraph)) {
            return p;
        }
    }
    return nullptr;
}

// Typing a letter and taking it back again: each is one change and one reformat.
void BM_KeystrokeOnPage150(benchmark::State& state) {
    Loaded& loaded = Shared();
    TMvTextParagraph* p = OnPage150(*loaded.layout);
    int pages = 0;
    bool insert = true;
    for (auto _ : state) {
        if (insert) {
            loaded.document.InsertText(TMvPosition(p, 10), QStringLiteral("ж"));
        } else {
            TMvSelection s;
            // Offsets 10 to 11 cover exactly the letter inserted at 10 by the step before, so the
            // text never grows by more than one letter during a run. Change both offsets together.
            s.Set(p, 10, p, 11);
            loaded.document.DeleteSelection(s);
        }
        insert = !insert;
        pages += loaded.layout->PagesFormatted();
    }
    // The sum is divided by the iterations: 800 pages over 400 edits would show as 2.
    state.counters["pages formatted"] =
        benchmark::Counter(pages, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_KeystrokeOnPage150)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Runs a program under /usr/bin/time: its wall time in ms and peak memory in KB.
bool Measure(const QString& program, const QStringList& arguments, qint64& ms, long& kb) {
    const QString time = QStringLiteral("/usr/bin/time");
    if (!QFile::exists(time)) {
        return false;
    }
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    // With this format, time writes the peak resident size in KB to standard error, after whatever
    // the program itself wrote there.
    process.start(time,
                  QStringList{QStringLiteral("-f"), QStringLiteral("%M")} << program << arguments);
    // The wait is limited to ten minutes. time passes on the program's exit code, so a failed
    // program also returns false, with ms and kb left unchanged.
    if (!process.waitForFinished(600000) || process.exitCode() != 0) {
        return false;
    }
    ms = timer.elapsed();
    // Trimming first removes the final newline; otherwise the last element would be empty instead
    // of the memory figure.
    const QList<QByteArray> lines = process.readAllStandardError().trimmed().split('\n');
    kb = lines.isEmpty() ? 0 : lines.back().trimmed().toLong();
    return true;
}

// The median wall time (ms) and peak memory (KB) of `runs` runs; false when one fails.
bool MeasureMedian(const QString& program, const QStringList& arguments, int runs, qint64& ms,
                   long& kb) {
    std::vector<qint64> times;
    kb = 0;
    for (int run = 0; run < runs; ++run) {
        qint64 runMs = 0;
        long runKb = 0;
        if (!Measure(program, arguments, runMs, runKb)) {
            return false;
        }
        times.push_back(runMs);
        kb = std::max(kb, runKb);
    }
    std::sort(times.begin(), times.end());
    ms = times[times.size() / 2];
    return true;
}

// The kit's tool and LibreOffice doing one job on the sample (its `format`: pdf, txt): the
// medians and their ratio.
void CompareJob(const char* format, const QStringList& kitArguments, const QString& soffice,
                const QStringList& loArguments) {
    qint64 kitMs = 0;
    qint64 loMs = 0;
    long kitKb = 0;
    long loKb = 0;
    if (!MeasureMedian(QStringLiteral(TAVRIN_TOOL), kitArguments, 5, kitMs, kitKb)) {
        std::printf("kit: tavrin-tool %s could not be measured\n",
                    qPrintable(kitArguments.mid(0, 2).join(u' ')));
        return;
    }
    std::printf("kit: tavrin-tool %s of %d pages: median of 5 %lld ms, peak %ld KB\n",
                qPrintable(kitArguments.mid(0, 2).join(u' ')), Pages, static_cast<long long>(kitMs),
                kitKb);
    if (!MeasureMedian(soffice, loArguments, 3, loMs, loKb)) {
        std::printf("LibreOffice --convert-to %s failed or /usr/bin/time is missing\n", format);
        return;
    }
    std::printf(
        "LibreOffice --convert-to %s: median of 3 %lld ms, peak %ld KB; %.1f times the "
        "kit's\n",
        format, static_cast<long long>(loMs), loKb,
        static_cast<double>(loMs) / static_cast<double>(std::max<qint64>(kitMs, 1)));
}

void CompareWithLibreOffice() {
    const QString soffice = benchlo::Soffice();
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("protocol.rtf"));
    if (soffice.isEmpty() || !benchlo::WriteSample(input, Sample())) {
        return;
    }
    // A first conversion creates LibreOffice's profile and is not counted.
    qint64 ms = 0;
    long kb = 0;
    const QStringList pdfArguments = benchlo::ConvertArguments(
        dir, QStringLiteral("pdf"), dir.filePath(QStringLiteral("lo")), input);
    if (!Measure(soffice, pdfArguments, ms, kb)) {
        std::printf("LibreOffice's first run failed or /usr/bin/time is missing\n");
        return;
    }
    std::printf("LibreOffice --convert-to pdf, first run (creates its profile): %lld ms\n",
                static_cast<long long>(ms));
    CompareJob("pdf",
               {QStringLiteral("doc"), QStringLiteral("render"), input, QStringLiteral("--pdf"),
                dir.filePath(QStringLiteral("kit.pdf"))},
               soffice, pdfArguments);
    CompareJob("txt", {QStringLiteral("doc"), QStringLiteral("text"), input}, soffice,
               benchlo::ConvertArguments(dir, QStringLiteral("txt"),
                                         dir.filePath(QStringLiteral("lo")), input));
    // The page counts of the same text on the same fonts.
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (!pdfinfo.isEmpty()) {
        for (const char* folder : {"kit.pdf", "lo/protocol.pdf"}) {
            QProcess info;
            info.start(pdfinfo, {dir.filePath(QLatin1String(folder))});
            info.waitForFinished(60000);
            const QString text = QString::fromUtf8(info.readAllStandardOutput());
            const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(text);
            std::printf("%s: %s pages\n", folder, qPrintable(match.captured(1)));
        }
    }
}

// The median of single keystrokes, timed one by one.
void KeystrokeMedian() {
    Loaded& loaded = Shared();
    TMvTextParagraph* p = OnPage150(*loaded.layout);
    std::vector<qint64> times;
    // Even steps insert and odd steps delete, so the 400 steps end with the text they began with.
    for (int i = 0; i < 400; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (i % 2 == 0) {
            loaded.document.InsertText(TMvPosition(p, 10), QStringLiteral("ж"));
        } else {
            TMvSelection s;
            s.Set(p, 10, p, 11);
            loaded.document.DeleteSelection(s);
        }
        times.push_back(timer.nsecsElapsed());
    }
    std::sort(times.begin(), times.end());
    // Of the 400 sorted times these are indexes 200 and 360, turned from nanoseconds into
    // milliseconds.
    std::printf("one keystroke on page 150 of %d: median %.3f ms, 90th percentile %.3f ms\n",
                loaded.layout->PageCount(), times[times.size() / 2] / 1e6,
                times[times.size() * 9 / 10] / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
    // Qt needs the application object before fonts are used, so it comes ahead of all layout work.
    QGuiApplication app(argc, argv);
    std::printf("Sample: a protocol of %lld bytes of RTF\n",
                static_cast<long long>(Sample().size()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    KeystrokeMedian();
    CompareWithLibreOffice();
    return 0;
}
