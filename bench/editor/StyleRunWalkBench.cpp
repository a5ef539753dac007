// Walking a paragraph's character styles in order: the run array's cursor makes each step
// cost the same whatever the paragraph's length. The paragraph has one style run per 100
// characters (10 000 runs at 1 000 000 characters), alternating between two styles.

#include <benchmark/benchmark.h>

#include "editor/model/document/TextStorage.h"

namespace {

// Times looking up the style of each character by its index, in one walk forwards and in another
// backwards. A walk builds its paragraph before the timed loop, then folds the pointers from
// CharStyleAt into one value. Items are characters, so the rates of short and long paragraphs
// compare directly.
struct LongParagraph {
    TMvTextStorage document;
    TMvTextParagraph* paragraph = nullptr;

    explicit LongParagraph(int length) {
        paragraph = static_cast<TMvTextParagraph*>(document.Paragraphs(0));
        QString text(length, u'а');
        paragraph->InsertChars(0, text);
        TMvCharStyle bold;
        bold.SetBold(true);
        auto* boldStyle = static_cast<TMvCharStyle*>(document.Styles().Add(bold));
        // Bold takes the second hundred of each two hundred characters: at length 1000 the ranges
        // start at 100, 300, 500, 700 and 900, which gives ten runs. The min cuts a last range
        // short, as at length 150, where it covers 100 to 150.
        for (int start = 100; start < length; start += 200) {
            paragraph->SetCharStyleRange(start, std::min(start + 100, length), boldStyle);
        }
    }
};

void WalkInOrder(benchmark::State& state) {
    const int length = static_cast<int>(state.range(0));
    LongParagraph fixture(length);
    const TMvTextParagraph& paragraph = *fixture.paragraph;
    for (auto _ : state) {
        quintptr mix = 0;
        for (int i = 0; i < length; ++i) {
            mix ^= reinterpret_cast<quintptr>(paragraph.CharStyleAt(i));
        }
        // The value itself is meaningless; using it keeps the lookups from being optimized away.
        benchmark::DoNotOptimize(mix);
    }
    state.SetItemsProcessed(state.iterations() * length);
    state.counters["runs"] = paragraph.CharStyles().RunCount();
}

void WalkBackwards(benchmark::State& state) {
    const int length = static_cast<int>(state.range(0));
    LongParagraph fixture(length);
    const TMvTextParagraph& paragraph = *fixture.paragraph;
    for (auto _ : state) {
        quintptr mix = 0;
        for (int i = length - 1; i >= 0; --i) {
            mix ^= reinterpret_cast<quintptr>(paragraph.CharStyleAt(i));
        }
        benchmark::DoNotOptimize(mix);
    }
    state.SetItemsProcessed(state.iterations() * length);
}

BENCHMARK(WalkInOrder)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Arg(1'000'000);
BENCHMARK(WalkBackwards)->Arg(1'000)->Arg(1'000'000);

}  // namespace

BENCHMARK_MAIN();
