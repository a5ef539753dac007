// Loading a 200-page RTF document (about 1 MB of formatted Ukrainian text with tables) with
// the kit's reader, and beside it LibreOffice converting the same file to text headless, on
// the same machine. Without LibreOffice the comparison is skipped and says so.
//
// Two documents of about 50 MB show the reader's rate on large files: the body of a journal
// written by LibreOffice repeated (its stylesheet, fonts and formatting as a word processor
// writes them), and the 200 pages above repeated (many paragraphs and table rows).

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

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

// LibreOffice converting the same file to text: wall time of each run, its own profile in a
// temporary folder so that no user settings take part.
void CompareWithLibreOffice() {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        std::printf("LibreOffice (soffice) is missing: the comparison is skipped.\n");
        return;
    }
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("sample.rtf"));
    QFile file(input);
    if (!file.open(QIODevice::WriteOnly) || file.write(Sample()) != Sample().size()) {
        std::printf("The sample could not be written: the comparison is skipped.\n");
        return;
    }
    file.close();
    const QStringList arguments{
        QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
        QStringLiteral("--headless"),
        QStringLiteral("--convert-to"),
        QStringLiteral("txt"),
        QStringLiteral("--outdir"),
        dir.path(),
        input};
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        QProcess process;
        process.start(soffice, arguments);
        const bool finished = process.waitForFinished(300000);
        const qint64 elapsed = timer.elapsed();
        if (!finished || process.exitCode() != 0) {
            std::printf("LibreOffice run %d failed: %s\n", run + 1,
                        process.errorString().toLocal8Bit().constData());
            return;
        }
        std::printf("LibreOffice soffice --headless --convert-to txt, run %d%s: %lld ms\n", run + 1,
                    run == 0 ? " (first, creates its profile)" : "",
                    static_cast<long long>(elapsed));
    }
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
