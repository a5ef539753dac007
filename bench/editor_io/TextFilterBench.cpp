// Loading and saving plain text against its size: a text of 50 MB at 1×, 2× and 4×, in UTF-8
// (detected, which validates the whole text) and in Windows-1251 (named), of short court-record
// lines. A filter that grows linearly shows times in the ratio 1 : 2 : 4.

#include <benchmark/benchmark.h>

#include <QBuffer>

#include "editor/io/RtfFilter.h"
#include "editor/io/TextFilters.h"
#include "editor/model/document/NativeFilter.h"
#include "editor/model/document/TextStorage.h"
#include "editor/model/operations/DocumentIo.h"

namespace {

// 50 << 20 is 52,428,800 bytes; at factor 4 the target is 209,715,200.
constexpr qsizetype BaseBytes = 50 << 20;

const QString Line = QStringLiteral(
    "10:30:15 Суддя Іваненко оголошує перерву; секретар «Їжакова» веде журнал засідання.");

// Lines of text up to the size in the filter's encoding.
QByteArray TextOf(const TMvFilterClass& filter, int factor) {
    TMvTextStorage line;
    line.InsertText(TMvPosition(line.Paragraphs(0), 0), Line);
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    mvdocio::SaveToStream(line, buffer, &filter);
    // The terminator is added by hand so that the repeated copies stay separate lines: "\n" for
    // the UTF-8 filter, "\r\n" for any other.
    encoded += filter.name == TMvUtf8TextFilter::Class().name ? "\n" : "\r\n";
    QByteArray text;
    // The loop below stops at the first size at or past the target, so it overshoots by less than
    // one encoded line; the extra room keeps the appends from reallocating.
    text.reserve(BaseBytes * factor + encoded.size());
    while (text.size() < BaseBytes * factor) {
        text += encoded;
    }
    return text;
}

// Runs at the start of every benchmark call, once per factor at least, so the three registrations
// have to tolerate being repeated.
void Register() {
    mvnative::Register();
    mvrtf::Register();
    mvtext::Register();
}

// With `detect` set, `filter` only shapes the input text and the load gets null, which leaves the
// choice of filter to the loader.
void Load(benchmark::State& state, const TMvFilterClass* filter, bool detect) {
    Register();
    QByteArray text = TextOf(*filter, static_cast<int>(state.range(0)));
    int paragraphs = 0;
    for (auto _ : state) {
        // A new document and buffer per pass make each load start empty and from the first byte;
        // freeing the document is timed too.
        TMvTextStorage document;
        QBuffer buffer(&text);
        buffer.open(QIODevice::ReadOnly);
        mvdocio::LoadFromStream(document, buffer, detect ? nullptr : filter);
        paragraphs = document.ParagraphCount();
    }
    state.SetBytesProcessed(state.iterations() * text.size());
    state.counters["paragraphs"] = paragraphs;
    state.counters["MB"] = static_cast<double>(text.size()) / (1 << 20);
}

// Building and loading the text happen before the timed loop, so only saving is measured.
void Save(benchmark::State& state, const TMvFilterClass* filter) {
    Register();
    QByteArray text = TextOf(*filter, static_cast<int>(state.range(0)));
    TMvTextStorage document;
    QBuffer in(&text);
    in.open(QIODevice::ReadOnly);
    mvdocio::LoadFromStream(document, in, filter);
    qsizetype written = 0;
    for (auto _ : state) {
        // A fresh array each pass keeps output from piling up, and its growth counts towards the
        // time.
        QByteArray bytes;
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        mvdocio::SaveToStream(document, out, filter);
        written = bytes.size();
    }
    state.SetBytesProcessed(state.iterations() * written);
    state.counters["MB"] = static_cast<double>(written) / (1 << 20);
}

void Factors(benchmark::internal::Benchmark* b) {
    // The fixed count of 3 replaces the library's own search for an iteration count, which keeps
    // runs on the large texts short.
    b->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3);
}

BENCHMARK_CAPTURE(Load, Utf8Detected, &TMvUtf8TextFilter::Class(), true)->Apply(Factors);
BENCHMARK_CAPTURE(Load, Ansi, &TMvAnsiTextFilter::Class(), false)->Apply(Factors);
BENCHMARK_CAPTURE(Save, Utf8, &TMvUtf8TextFilter::Class())->Apply(Factors);
BENCHMARK_CAPTURE(Save, Ansi, &TMvAnsiTextFilter::Class())->Apply(Factors);

}  // namespace

BENCHMARK_MAIN();
