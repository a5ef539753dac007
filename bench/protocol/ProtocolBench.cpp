// A hearing's protocol to PDF: the criminal case's default template read, filled with a journal
// of 1 250, 5 000 and 20 000 entries, laid out and drawn, each step timed on its own (with its
// order of growth over the three sizes: each must be linear) and the whole path; then LibreOffice
// converting the same filled protocol (as RTF) to PDF beside the kit, at 5 000 entries (or
// TAVRIN_BENCH_ENTRIES; TAVRIN_BENCH_ENTRIES=0 leaves the comparison out).

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <map>

#include "editor/draw/PageDrawer.h"
#include "editor/io/RtfFilter.h"
#include "editor/layout/Layout.h"
#include "editor/layout/QtFontDevice.h"
#include "editor/model/document/TextStorage.h"
#include "protocol/ProtocolMerge.h"
#include "support/LibreOffice.h"

namespace {

// The journal's length in the comparison with LibreOffice.
int ComparedEntryCount() {
    static const int count = [] {
        bool ok = false;
        const int value = qEnvironmentVariableIntValue("TAVRIN_BENCH_ENTRIES", &ok);
        return ok && value >= 0 ? value : 5000;
    }();
    return count;
}

const QString& TemplatePath() {
    static const QString path = QStringLiteral(TAVRIN_TEMPLATES_DIR "/shablon1.rtf");
    return path;
}

// A day-long hearing of that many entries: the court, six other participants and the entries
// one every few seconds, every third with a note. Made once per count.
const protocolmerge::TProtocolData& Data(int entries) {
    static std::map<int, protocolmerge::TProtocolData> made;
    if (const auto it = made.find(entries); it != made.end()) {
        return it->second;
    }
    TMeeting m;
    m.CaseNumber = QStringLiteral("757/10234/26-к");
    m.CaseDescription = QStringLiteral("Савченка Д.П. за ч. 2 ст. 185 КК України");
    m.ArchiveSerial = QStringLiteral("CD-2026-0101");
    m.RoomNumber = QStringLiteral("3");
    const std::pair<const char*, const char*> actors[] = {
        {"Головуючий суддя", "Ковальчук Олена Петрівна"},
        {"Суддя", "Мельник Андрій Іванович"},
        {"Секретар судового засідання", "Лисенко Марія Олегівна"},
        {"Прокурор", "Гончаренко Віктор Сергійович"},
        {"Підсудний", "Савченко Денис Петрович"},
        {"Захисник", "Руденко Тарас Богданович"},
        {"Свідок", "Поліщук Роман Андрійович"},
    };
    for (const auto& [role, name] : actors) {
        m.AddActor(std::make_unique<TActor>(QString::fromUtf8(name), QString::fromUtf8(role)));
    }
    const char* actions[] = {"Допит свідка", "Заявлення клопотань", "Дослідження речових доказів",
                             "Оголошення документів", "Судові дебати"};
    for (int i = 0; i < entries; ++i) {
        auto label = std::make_unique<TTimeLabel>();
        label->SetTime((9 * 3600 + i * 2) / 86400.0);
        label->Action = QString::fromUtf8(actions[i % 5]);
        label->Actor = QStringLiteral("Поліщук Р.А.");
        if (i % 3 == 0) {
            label->Comment = QStringLiteral("Показання щодо подій %1 року").arg(2000 + i % 26);
        }
        m.AddLabel(std::move(label));
    }
    return made.emplace(entries, protocolmerge::ProtocolDataOf(m, {})).first->second;
}

std::unique_ptr<TMvTextStorage> Filled(int entries) {
    std::unique_ptr<TMvTextStorage> protocol = protocolmerge::LoadProtocol(TemplatePath());
    protocolmerge::FillProtocol(*protocol, Data(entries), [](const QString& message) {
        std::printf("merge failure: %s\n", qPrintable(message));
    });
    return protocol;
}

// The whole path: read, fill, lay out, draw the PDF, free. Returns the page count.
int ProtocolPdf(int entries, const QString& pdf) {
    std::unique_ptr<TMvTextStorage> protocol = Filled(entries);
    TMvQtFontDevice device;
    TMvLayout layout(*protocol, device);
    layout.Rebuild();
    if (!mvdraw::RenderPdf(layout, pdf)) {
        std::printf("%s cannot be written\n", qPrintable(pdf));
    }
    return layout.PageCount();
}

// The journal's lengths every step is timed at: a quarter of the usual day and four times it.
void Entries(benchmark::internal::Benchmark* b) {
    b->Arg(1250)->Arg(5000)->Arg(20000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
}

int EntriesOf(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    state.SetComplexityN(entries);
    return entries;
}

// Reading and filling, the filled document's freeing not counted.
void BM_FillEntries(benchmark::State& state) {
    const int entries = EntriesOf(state);
    Data(entries);
    for (auto _ : state) {
        std::unique_ptr<TMvTextStorage> filled = Filled(entries);
        benchmark::DoNotOptimize(filled.get());
        state.PauseTiming();
        filled.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FillEntries)->Apply(Entries);

// Freeing a filled protocol.
void BM_FreeFilled(benchmark::State& state) {
    const int entries = EntriesOf(state);
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TMvTextStorage> filled = Filled(entries);
        state.ResumeTiming();
        filled.reset();
    }
}
BENCHMARK(BM_FreeFilled)->Apply(Entries);

// Laying the filled protocol out into pages.
void BM_LayoutFilled(benchmark::State& state) {
    const std::unique_ptr<TMvTextStorage> filled = Filled(EntriesOf(state));
    TMvQtFontDevice device;
    int pages = 0;
    for (auto _ : state) {
        TMvLayout layout(*filled, device);
        layout.Rebuild();
        pages = layout.PageCount();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_LayoutFilled)->Apply(Entries);

// Drawing the laid-out pages into a PDF.
void BM_DrawFilled(benchmark::State& state) {
    const std::unique_ptr<TMvTextStorage> filled = Filled(EntriesOf(state));
    TMvQtFontDevice device;
    TMvLayout layout(*filled, device);
    layout.Rebuild();
    QTemporaryDir dir;
    for (auto _ : state) {
        if (!mvdraw::RenderPdf(layout, dir.filePath(QStringLiteral("protocol.pdf")))) {
            state.SkipWithError("the PDF cannot be written");
        }
    }
    state.counters["pages"] = layout.PageCount();
}
BENCHMARK(BM_DrawFilled)->Apply(Entries);

// Read, fill, lay out, draw and free: what printing the protocol to PDF does.
void BM_ProtocolPdf(benchmark::State& state) {
    const int entries = EntriesOf(state);
    Data(entries);
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        pages = ProtocolPdf(entries, dir.filePath(QStringLiteral("protocol.pdf")));
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_ProtocolPdf)->Apply(Entries);

// LibreOffice converting the filled protocol, written as RTF, to PDF; and the kit's best of
// three to compare with its later runs.
void CompareWithLibreOffice() {
    const int entries = ComparedEntryCount();
    if (entries == 0) {
        return;
    }
    QTemporaryDir dir;
    QElapsedTimer timer;
    qint64 kit = -1;
    for (int run = 0; run < 3; ++run) {
        timer.start();
        ProtocolPdf(entries, dir.filePath(QStringLiteral("kit.pdf")));
        const qint64 ms = timer.elapsed();
        kit = kit < 0 ? ms : std::min(kit, ms);
    }
    std::printf("protocol of %d entries to PDF through the kit: best of 3 %lld ms\n", entries,
                static_cast<long long>(kit));
    const std::unique_ptr<TMvTextStorage> filled = Filled(entries);
    const QByteArray rtf = mvrtf::Save(*protocolmerge::TextCopy(*filled));
    QElapsedTimer lo;
    lo.start();
    const QString out = benchlo::PrintConversionTimes(dir, rtf, QStringLiteral("pdf"));
    if (!out.isEmpty()) {
        std::printf("(LibreOffice's three runs took %lld ms in all; compare its later runs with "
                    "the kit's best)\n",
                    static_cast<long long>(lo.elapsed()));
    }
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CompareWithLibreOffice();
    return 0;
}
