// Loading time against document size: the same document at 1×, 2×, 4× and 8× its base size, in
// RTF and in the native format, for three shapes that stress different parts of the model:
//
//   Paragraphs     many short formatted paragraphs (the paragraph array, the pending changes)
//   LongParagraph  one paragraph of many formatted runs (the character and style strings)
//   TableRows      many rows of a three-column table (tables, cells and their paragraphs)
//
// Each benchmark reports its size factor as the argument; a load that grows linearly shows
// times in the ratio 1 : 2 : 4 : 8. The native bytes are those the kit saves for the document
// the RTF loads into, so both formats describe the same document.

#include <benchmark/benchmark.h>

#include <cstdio>

#include "editor/io/RtfFilter.h"
#include "editor/model/document/NativeFilter.h"
#include "editor/model/document/TextStorage.h"

namespace {

const QByteArray Header =
    "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\froman\\fcharset204 Times New Roman;}"
    "{\\f1\\fswiss\\fcharset204 Arial;}}{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}"
    "\\paperw11906\\paperh16838\\margl1701\\margr850\\margt1134\\margb1134\n";

// About 100 bytes of Windows-1251 text in four differently formatted runs.
const QByteArray Runs =
    "{\\b \\'d1\\'f3\\'e4 \\'f1\\'ea\\'eb\\'e0\\'e4 }{\\i\\cf2 \\'f1\\'f3\\'e4\\'f3 }"
    "{\\ul\\f1 \\'f1\\'f2\\'ee\\'f0\\'ee\\'ed }plain text. ";

constexpr int BaseParagraphs = 2000;
constexpr int BaseRunsInParagraph = 2000;
constexpr int BaseTableRows = 500;

QByteArray ParagraphsDocument(int factor) {
    QByteArray rtf = Header;
    for (int i = 0; i < BaseParagraphs * factor; ++i) {
        rtf += "\\pard\\plain\\qj\\fi567\\sa120\\fs24 " + Runs + "\\par\n";
    }
    return rtf + "}";
}

QByteArray LongParagraphDocument(int factor) {
    QByteArray rtf = Header + "\\pard\\plain\\fs24 ";
    for (int i = 0; i < BaseRunsInParagraph * factor; ++i) {
        rtf += Runs;
    }
    return rtf + "\\par}";
}

QByteArray TableRowsDocument(int factor) {
    QByteArray rtf = Header;
    for (int row = 0; row < BaseTableRows * factor; ++row) {
        rtf +=
            "\\trowd\\trgaph108\\clbrdrt\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\cellx3000"
            "\\clbrdrt\\brdrs\\brdrw10\\cellx6000\\cellx9000\\pard\\intbl\\plain\\fs20 ";
        for (int cell = 0; cell < 3; ++cell) {
            rtf += "{\\b \\'ca\\'ee\\'eb } " + QByteArray::number(row) + "\\cell ";
        }
        rtf += "\\row\n";
    }
    return rtf + "\\pard\\par}";
}

using Maker = QByteArray (*)(int);

QByteArray NativeOf(const QByteArray& rtf) {
    TMvTextStorage document;
    mvrtf::Load(document, rtf);
    return mvnative::Save(document);
}

void LoadRtf(benchmark::State& state, Maker make) {
    const QByteArray rtf = make(static_cast<int>(state.range(0)));
    int paragraphs = 0;
    for (auto _ : state) {
        TMvTextStorage document;
        mvrtf::Load(document, rtf);
        paragraphs = document.ParagraphCount();
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
    state.counters["paragraphs"] = paragraphs;
    state.counters["KB"] = static_cast<double>(rtf.size()) / 1024;
}

void LoadNative(benchmark::State& state, Maker make) {
    const QByteArray native = NativeOf(make(static_cast<int>(state.range(0))));
    int paragraphs = 0;
    for (auto _ : state) {
        TMvTextStorage document;
        mvnative::Load(document, native);
        paragraphs = document.ParagraphCount();
    }
    state.SetBytesProcessed(state.iterations() * native.size());
    state.counters["paragraphs"] = paragraphs;
    state.counters["KB"] = static_cast<double>(native.size()) / 1024;
}

void Factors(benchmark::internal::Benchmark* b) {
    b->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(LoadRtf, Paragraphs, &ParagraphsDocument)->Apply(Factors);
BENCHMARK_CAPTURE(LoadRtf, LongParagraph, &LongParagraphDocument)->Apply(Factors);
BENCHMARK_CAPTURE(LoadRtf, TableRows, &TableRowsDocument)->Apply(Factors);
BENCHMARK_CAPTURE(LoadNative, Paragraphs, &ParagraphsDocument)->Apply(Factors);
BENCHMARK_CAPTURE(LoadNative, LongParagraph, &LongParagraphDocument)->Apply(Factors);
BENCHMARK_CAPTURE(LoadNative, TableRows, &TableRowsDocument)->Apply(Factors);

}  // namespace

BENCHMARK_MAIN();
