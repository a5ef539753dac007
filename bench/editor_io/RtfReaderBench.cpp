// Loading a 200-page RTF document (about 1 MB of formatted Ukrainian text with tables) with
// the kit's reader, and beside it LibreOffice converting the same file to text headless, on
// the same machine. Without LibreOffice the comparison is skipped and says so.
//
// Two documents of about 50 MB show the reader's rate on large files: the body of a journal
// written by LibreOffice repeated (its stylesheet, fonts and formatting as a word processor
// writes them), and the 200 pages above repeated (many paragraphs and table rows).

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "../support/LibreOffice.h"
#include "RtfBenchSample.h"
#include "editor/io/RtfFilter.h"
#include "editor/model/document/TextStorage.h"

namespace {

using rtfbench::Pages;
using rtfbench::RepeatedBody;

const QByteArray& Sample() {
    static const QByteArray sample = rtfbench::Document();
    return sample;
}

QByteArray Fixture(const char* name) {
    QFile file(QStringLiteral(TAVRIN_TEST_DATA "/editor_rtf/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void LoadLarge(benchmark::State& state, const QByteArray& rtf) {
    if (rtf.isEmpty()) {
        state.SkipWithError("the document could not be made");
        return;
    }
    int paragraphs = 0;
    for (auto _ : state) {
        TMvTextStorage document;
        mvrtf::Load(document, rtf);
        paragraphs = document.ParagraphCount();
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
    state.counters["paragraphs"] = paragraphs;
    state.counters["MB"] = static_cast<double>(rtf.size()) / (1024 * 1024);
}

void BM_LoadRtf50MBJournal(benchmark::State& state) {
    static const QByteArray rtf = RepeatedBody(Fixture("libreoffice_journal.rtf"));
    LoadLarge(state, rtf);
}
BENCHMARK(BM_LoadRtf50MBJournal)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LoadRtf50MBPagesAndTables(benchmark::State& state) {
    static const QByteArray rtf = RepeatedBody(Sample());
    LoadLarge(state, rtf);
}
BENCHMARK(BM_LoadRtf50MBPagesAndTables)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LoadRtf200Pages(benchmark::State& state) {
    const QByteArray& rtf = Sample();
    for (auto _ : state) {
        TMvTextStorage document;
        mvrtf::Load(document, rtf);
        benchmark::DoNotOptimize(document.ParagraphCount());
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
}
BENCHMARK(BM_LoadRtf200Pages)->Unit(benchmark::kMillisecond);

// LibreOffice converting the same file to text.
void CompareWithLibreOffice() {
    const QTemporaryDir dir;
    benchlo::PrintConversionTimes(dir, Sample(), QStringLiteral("txt"));
}

}  // namespace

int main(int argc, char** argv) {
    std::printf("Sample: %d pages, %lld bytes of RTF\n", Pages,
                static_cast<long long>(Sample().size()));
    {
        TMvTextStorage document;
        mvrtf::Load(document, Sample());
        std::printf("Read: %d paragraphs, %d tables\n", document.ParagraphCount(),
                    document.TableCount());
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CompareWithLibreOffice();
    return 0;
}
