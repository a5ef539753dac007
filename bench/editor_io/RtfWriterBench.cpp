// Writing RTF: the 200-page document of the reader benchmark, loaded once and written with the
// kit's writer, and beside it LibreOffice converting the same file to RTF headless, on the same
// machine (skipped, and said so, without LibreOffice). The document's body repeated to about
// 50 MB is written once, and the 200 pages repeated 1, 2, 4 and 8 times show that the time
// grows with the size: a linear writer gives times in the ratio 1 : 2 : 4 : 8.

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>

#include "../support/LibreOffice.h"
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

// LibreOffice converting the sample to RTF.
void CompareWithLibreOffice() {
    const QTemporaryDir dir;
    const QString out = benchlo::PrintConversionTimes(dir, Sample(), QStringLiteral("rtf"));
    if (!out.isEmpty()) {
        std::printf("LibreOffice's RTF: %lld bytes\n",
                    static_cast<long long>(QFile(out + QStringLiteral("/sample.rtf")).size()));
    }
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
