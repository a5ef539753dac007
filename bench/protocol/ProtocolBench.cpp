// A hearing of 5 000 journal entries (or TAVRIN_BENCH_ENTRIES) to its protocol PDF: the
// criminal case's default template read, filled, laid out and drawn, each step timed on its own
// and the whole path, beside LibreOffice converting the same filled protocol (as RTF) to PDF.

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "editor/draw/PageDrawer.h"
#include "editor/io/RtfFilter.h"
#include "editor/layout/Layout.h"
#include "editor/layout/QtFontDevice.h"
#include "editor/model/document/TextStorage.h"
#include "protocol/ProtocolMerge.h"
#include "support/LibreOffice.h"

namespace {

// TAVRIN_BENCH_ENTRIES sets another count.
int EntryCount() {
    static const int count = [] {
        bool ok = false;
        const int value = qEnvironmentVariableIntValue("TAVRIN_BENCH_ENTRIES", &ok);
        return ok && value > 0 ? value : 5000;
    }();
    return count;
}

const QString& TemplatePath() {
    static const QString path = QStringLiteral(TAVRIN_TEMPLATES_DIR "/shablon1.rtf");
    return path;
}

// A day-long hearing: the court, six other participants and the entries one every few seconds,
// every third with a note.
const protocolmerge::TProtocolData& Data() {
    static const protocolmerge::TProtocolData data = [] {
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
        for (int i = 0; i < EntryCount(); ++i) {
            auto label = std::make_unique<TTimeLabel>();
            label->SetTime((9 * 3600 + i * 6) / 86400.0);
            label->Action = QString::fromUtf8(actions[i % 5]);
            label->Actor = QStringLiteral("Поліщук Р.А.");
            if (i % 3 == 0) {
                label->Comment = QStringLiteral("Показання щодо подій %1 року").arg(2000 + i % 26);
            }
            m.AddLabel(std::move(label));
        }
        return protocolmerge::ProtocolDataOf(m, {});
    }();
    return data;
}

std::unique_ptr<TMvTextStorage> Filled() {
    std::unique_ptr<TMvTextStorage> protocol = protocolmerge::LoadProtocol(TemplatePath());
    protocolmerge::FillProtocol(*protocol, Data(), [](const QString& message) {
        std::printf("merge failure: %s\n", qPrintable(message));
    });
    return protocol;
}

// The whole path: read, fill, lay out, draw the PDF. Returns the page count.
int ProtocolPdf(const QString& pdf) {
    std::unique_ptr<TMvTextStorage> protocol = Filled();
    TMvQtFontDevice device;
    TMvLayout layout(*protocol, device);
    layout.Rebuild();
    if (!mvdraw::RenderPdf(layout, pdf)) {
        std::printf("%s cannot be written\n", qPrintable(pdf));
    }
    return layout.PageCount();
}

// Reading and filling, the filled document's freeing not counted.
void BM_FillEntries(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<TMvTextStorage> filled = Filled();
        benchmark::DoNotOptimize(filled.get());
        state.PauseTiming();
        filled.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FillEntries)->Unit(benchmark::kMillisecond);

// Freeing a filled protocol.
void BM_FreeFilled(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TMvTextStorage> filled = Filled();
        state.ResumeTiming();
        filled.reset();
    }
}
BENCHMARK(BM_FreeFilled)->Unit(benchmark::kMillisecond);

// Laying the filled protocol out into pages.
void BM_LayoutFilled(benchmark::State& state) {
    const std::unique_ptr<TMvTextStorage> filled = Filled();
    TMvQtFontDevice device;
    int pages = 0;
    for (auto _ : state) {
        TMvLayout layout(*filled, device);
        layout.Rebuild();
        pages = layout.PageCount();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_LayoutFilled)->Unit(benchmark::kMillisecond);

// Drawing the laid-out pages into a PDF.
void BM_DrawFilled(benchmark::State& state) {
    const std::unique_ptr<TMvTextStorage> filled = Filled();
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
BENCHMARK(BM_DrawFilled)->Unit(benchmark::kMillisecond);

void BM_ProtocolPdf(benchmark::State& state) {
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        pages = ProtocolPdf(dir.filePath(QStringLiteral("protocol.pdf")));
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_ProtocolPdf)->Unit(benchmark::kMillisecond);

// LibreOffice converting the filled protocol, written as RTF, to PDF; and the ratio of its
// fastest run to the kit's.
void CompareWithLibreOffice() {
    QTemporaryDir dir;
    QElapsedTimer timer;
    qint64 kit = -1;
    for (int run = 0; run < 3; ++run) {
        timer.start();
        ProtocolPdf(dir.filePath(QStringLiteral("kit.pdf")));
        const qint64 ms = timer.elapsed();
        kit = kit < 0 ? ms : std::min(kit, ms);
    }
    std::printf("protocol of %d entries to PDF through the kit: best of 3 %lld ms\n", EntryCount(),
                static_cast<long long>(kit));
    const std::unique_ptr<TMvTextStorage> filled = Filled();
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
