// Writing RTF: the 200-page document of the reader benchmark, loaded once and written with the
// kit's writer, and beside it LibreOffice converting the same file to RTF headless, on the same
// machine (skipped, and said so, without LibreOffice). The document's body repeated to about
// 50 MB is written once, and the 200 pages repeated 1, 2, 4 and 8 times show that the time
// grows with the size: a linear writer gives times in the ratio 1 : 2 : 4 : 8.

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>

#include "RtfBenchSample.h"
#include "editor/io/RtfFilter.h"
#include "editor/model/document/TextStorage.h"

namespace {

const QByteArray& Sample() {
    static const QByteArray sample = rtfbench::Document();
    return sample;
}

// The sample's body repeated `factor` times, loaded once per factor.
const TMvTextStorage& Loaded(int factor) {
    static std::map<int, std::unique_ptr<TMvTextStorage>> documents;
    std::unique_ptr<TMvTextStorage>& document = documents[factor];
    if (!document) {
        const QByteArray& rtf = Sample();
        const qsizetype bodyStart = rtf.indexOf("\\pard");
        const qsizetype bodyEnd = rtf.lastIndexOf('}');
        QByteArray repeated = rtf.left(bodyStart);
        for (int i = 0; i < factor; ++i) {
            repeated += rtf.mid(bodyStart, bodyEnd - bodyStart);
        }
        repeated += rtf.mid(bodyEnd);
        document = std::make_unique<TMvTextStorage>();
        mvrtf::Load(*document, repeated);
    }
    return *document;
}

void Write(benchmark::State& state, const TMvTextStorage& document) {
    qint64 bytes = 0;
    for (auto _ : state) {
        bytes = mvrtf::Save(document).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["paragraphs"] = document.ParagraphCount();
    state.counters["MB"] = static_cast<double>(bytes) / (1024 * 1024);
}

void BM_WriteRtf200Pages(benchmark::State& state) {
    Write(state, Loaded(1));
}
BENCHMARK(BM_WriteRtf200Pages)->Unit(benchmark::kMillisecond);

void BM_WriteRtfScaling(benchmark::State& state) {
    Write(state, Loaded(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_WriteRtfScaling)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_WriteRtf50MB(benchmark::State& state) {
    static const std::unique_ptr<TMvTextStorage> large = [] {
        auto document = std::make_unique<TMvTextStorage>();
        mvrtf::Load(*document, rtfbench::RepeatedBody(Sample()));
        return document;
    }();
    Write(state, *large);
}
BENCHMARK(BM_WriteRtf50MB)->Unit(benchmark::kMillisecond)->Iterations(1);

// LibreOffice converting the sample to RTF: wall time of each run, with its own profile in a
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
    const QString out = dir.filePath(QStringLiteral("out"));
    const QStringList arguments{
        QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
        QStringLiteral("--headless"),
        QStringLiteral("--convert-to"),
        QStringLiteral("rtf"),
        QStringLiteral("--outdir"),
        out,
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
        std::printf("LibreOffice soffice --headless --convert-to rtf, run %d%s: %lld ms\n", run + 1,
                    run == 0 ? " (first, creates its profile)" : "",
                    static_cast<long long>(elapsed));
    }
    std::printf("LibreOffice's RTF: %lld bytes\n",
                static_cast<long long>(QFile(out + QStringLiteral("/sample.rtf")).size()));
}

}  // namespace

int main(int argc, char** argv) {
    std::printf("Sample: %d pages, %lld bytes of RTF read, %lld bytes written\n", rtfbench::Pages,
                static_cast<long long>(Sample().size()),
                static_cast<long long>(mvrtf::Save(Loaded(1)).size()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CompareWithLibreOffice();
    return 0;
}
