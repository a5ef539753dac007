// Find and replace on a 300-page protocol: find-all of the word that occurs about 10 000 times
// (marking every occurrence), replace-all of it in template text with its undo record, and the
// undo of that replace-all; each with the document laid out as an editor shows it (the layout
// follows every change) and without a layout. Beside them the time to read the text once, and
// LibreOffice doing the same in a Basic macro run by soffice --headless (skipped, saying so,
// when soffice is missing).

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>

#include "../editor_layout/ProtocolGenerator.h"
#include "../support/LibreOffice.h"
#include "editor/control/UndoProcessor.h"
#include "editor/find/DocumentFindHost.h"
#include "editor/io/RtfFilter.h"
#include "editor/layout/Layout.h"
#include "editor/layout/QtFontDevice.h"

namespace {

constexpr int Pages = 300;
constexpr int WantedCount = 10000;

const QByteArray& Sample() {
    static const QByteArray rtf = ProtocolRtf(Pages);
    return rtf;
}

// A word of the sample (letters only, three or more) whose occurrences, counted as the search
// counts them (ignoring case, inside longer words too), are nearest to 10 000.
struct Word {
    QString text;
    int count = 0;
};

const Word& Searched() {
    static const Word word = [] {
        TMvTextStorage document;
        mvrtf::Load(document, Sample());
        QStringList texts;
        QHash<QString, int> words;
        static const QRegularExpression letters(QStringLiteral("[^\\W\\d_]{3,}"),
                                                QRegularExpression::UseUnicodePropertiesOption);
        for (int i = 0; i < document.ParagraphCount(); ++i) {
            const TMvParagraph* p = document.Paragraphs(i);
            if (!p->IsTable()) {
                texts << p->GetText(0, p->ParagraphMarkOffset()).toUpper();
                for (auto it = letters.globalMatch(texts.back()); it.hasNext();) {
                    ++words[it.next().captured()];
                }
            }
        }
        Word best;
        for (auto it = words.begin(); it != words.end(); ++it) {
            if (it.value() < WantedCount / 4) {
                continue;
            }
            int count = 0;
            for (const QString& text : texts) {
                count += static_cast<int>(text.count(it.key()));
            }
            if (best.text.isEmpty() ||
                std::abs(count - WantedCount) < std::abs(best.count - WantedCount)) {
                best = {it.key().toLower(), count};
            }
        }
        return best;
    }();
    return word;
}

// The document with a window-free find host whose undo records go to an undo processor, as in
// the editor; laid out when asked, the layout following every change as the editor's does.
struct Searching : IMvUndoEditor {
    TMvTextStorage document;
    TMvQtFontDevice device;
    std::unique_ptr<TMvLayout> layout;
    TMvDocumentFindHost host{document};
    TMvUndoProcessor undo{*this};
    TMvFindProcessor processor{host};

    explicit Searching(bool laidOut) {
        mvrtf::Load(document, Sample());
        if (laidOut) {
            layout = std::make_unique<TMvLayout>(document, device);
            document.SetFormatter(layout.get());
            layout->Rebuild();
        }
        host.SaveUndo = [this] { undo.SaveState(ukCaret); };
        processor.FindMode = fmBackground;
        processor.Options = 0;
        processor.SetFindText(Searched().text);
        processor.SetReplaceText(Searched().text.toUpper() + QStringLiteral("Х"));
    }
    ~Searching() {
        if (layout) {
            document.SetFormatter(nullptr);
        }
    }
    TMvTextStorage* UndoDocument() const override { return const_cast<TMvTextStorage*>(&document); }
    void CaretPlace(int& paragraph, int& offset) const override {
        const TMvPosition caret = host.FindCaret();
        paragraph = caret.Paragraph() ? caret.Paragraph()->Index() : 0;
        offset = caret.Offset();
    }
    void RestoreCaret(int paragraph, int offset) override {
        host.FindMoveCaret(TMvPosition(document.Paragraphs(paragraph), offset));
    }
    int ActiveObjectIndex() const override { return -1; }
    void EditObject(TMvTextObject&) override {}
};

void Report(benchmark::State& state, int found) {
    state.counters["occurrences"] = found;
    state.counters["expected"] = Searched().count;
}

void BM_FindAll(benchmark::State& state) {
    Searching s(state.range(0) != 0);
    int marks = 0;
    for (auto _ : state) {
        s.processor.FindAll();
        state.PauseTiming();
        marks = s.processor.MarkCount();
        s.processor.ClearFoundMarks();
        s.host.Messages.clear();
        state.ResumeTiming();
    }
    Report(state, marks);
}
BENCHMARK(BM_FindAll)->Arg(0)->Arg(1)->ArgName("laidOut")->Unit(benchmark::kMillisecond);

void BM_ClearFoundMarks(benchmark::State& state) {
    Searching s(state.range(0) != 0);
    int marks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.processor.FindAll();
        marks = s.processor.MarkCount();
        state.ResumeTiming();
        s.processor.ClearFoundMarks();
    }
    Report(state, marks);
}
BENCHMARK(BM_ClearFoundMarks)->Arg(0)->Arg(1)->ArgName("laidOut")->Unit(benchmark::kMillisecond);

// Replace-all with its undo record; the undo between the runs is not timed.
void BM_ReplaceAll(benchmark::State& state) {
    Searching s(state.range(0) != 0);
    int replaced = 0;
    for (auto _ : state) {
        s.processor.Reset();
        s.processor.ReplaceAll();
        state.PauseTiming();
        replaced = s.processor.Replacements();
        s.undo.Undo();
        s.undo.Reset();
        state.ResumeTiming();
    }
    Report(state, replaced);
}
BENCHMARK(BM_ReplaceAll)->Arg(0)->Arg(1)->ArgName("laidOut")->Unit(benchmark::kMillisecond);

void BM_UndoReplaceAll(benchmark::State& state) {
    Searching s(state.range(0) != 0);
    int replaced = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.processor.Reset();
        s.processor.ReplaceAll();
        replaced = s.processor.Replacements();
        state.ResumeTiming();
        s.undo.Undo();
        state.PauseTiming();
        s.undo.Reset();
        state.ResumeTiming();
    }
    Report(state, replaced);
}
BENCHMARK(BM_UndoReplaceAll)->Arg(0)->Arg(1)->ArgName("laidOut")->Unit(benchmark::kMillisecond);

// The yardstick: reading the sample's text once.
void BM_ReadTextOnce(benchmark::State& state) {
    for (auto _ : state) {
        TMvTextStorage document;
        mvrtf::Load(document, Sample());
        benchmark::DoNotOptimize(document.ParagraphCount());
    }
}
BENCHMARK(BM_ReadTextOnce)->Unit(benchmark::kMillisecond);

// The macro LibreOffice runs: the sample opened hidden, then find-all, replace-all and undo of
// the same word (ignoring case, inside words too, as the kit's search above), each timed with the
// system ticks, the times written to a file.
QByteArray BenchMacro(const QString& sample, const QString& result, const Word& word) {
    const QString basic = QStringLiteral(R"(Sub FindBench
    Dim args(0) As New com.sun.star.beans.PropertyValue
    args(0).Name = "Hidden" : args(0).Value = True
    Dim doc As Object
    Dim t0 As Long
    t0 = GetSystemTicks()
    doc = StarDesktop.loadComponentFromURL(ConvertToURL("%1"), "_blank", 0, args())
    Dim loadMs As Long : loadMs = GetSystemTicks() - t0
    Dim search As Object
    search = doc.createSearchDescriptor()
    search.SearchString = "%3"
    search.SearchWords = False
    t0 = GetSystemTicks()
    Dim found As Object
    found = doc.findAll(search)
    Dim findMs As Long : findMs = GetSystemTicks() - t0
    Dim replace As Object
    replace = doc.createReplaceDescriptor()
    replace.SearchString = "%3"
    replace.ReplaceString = "%4"
    replace.SearchWords = False
    t0 = GetSystemTicks()
    Dim replaced As Long
    replaced = doc.replaceAll(replace)
    Dim replaceMs As Long : replaceMs = GetSystemTicks() - t0
    t0 = GetSystemTicks()
    doc.UndoManager.undo()
    Dim undoMs As Long : undoMs = GetSystemTicks() - t0
    Dim n As Integer : n = FreeFile
    Open "%2" For Output As #n
    Print #n, "load " & loadMs & " findAll " & findMs & " found " & found.getCount() & " replaceAll " & replaceMs & " replaced " & replaced & " undo " & undoMs
    Close #n
    doc.close(True)
End Sub
)")
                              .arg(sample, result, word.text, word.text.toUpper() + u'Х');
    QString escaped = basic.toHtmlEscaped();
    return QByteArray(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!DOCTYPE script:module PUBLIC \"-//OpenOffice.org//DTD OfficeDocument 1.0//EN\" "
               "\"module.dtd\">\n<script:module xmlns:script=\"http://openoffice.org/2000/script\" "
               "script:name=\"Module1\" script:language=\"StarBasic\">") +
           escaped.toUtf8() + "</script:module>\n";
}

void CompareWithLibreOffice() {
    if (qEnvironmentVariableIsSet("TAVRIN_BENCH_SKIP_LIBREOFFICE")) {
        return;  // profiling the kit alone
    }
    const QString soffice = benchlo::Soffice();
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("protocol.rtf"));
    if (soffice.isEmpty() || !benchlo::WriteSample(input, Sample())) {
        return;
    }
    const QString profile =
        QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile"));
    // The first run makes the profile, whose Standard library then gets the macro.
    QProcess::execute(
        soffice, {profile, QStringLiteral("--headless"), QStringLiteral("--terminate_after_init")});
    const QString module = dir.filePath(QStringLiteral("profile/user/basic/Standard/Module1.xba"));
    const QString result = dir.filePath(QStringLiteral("lo-times.txt"));
    QFile file(module);
    if (!file.open(QIODevice::WriteOnly) || file.write(BenchMacro(input, result, Searched())) < 0) {
        std::printf("LibreOffice: the macro could not be written (%s): skipped.\n",
                    qPrintable(module));
        return;
    }
    file.close();
    for (int run = 0; run < 2; ++run) {
        QFile::remove(result);
        QProcess process;
        process.start(soffice, {profile, QStringLiteral("--headless"),
                                QStringLiteral("macro:///Standard.Module1.FindBench")});
        process.waitForFinished(600000);
        QFile times(result);
        if (!times.open(QIODevice::ReadOnly)) {
            std::printf("LibreOffice run %d wrote no times (exit %d)\n", run + 1,
                        process.exitCode());
            return;
        }
        std::printf("LibreOffice macro, run %d (ms): %s\n", run + 1,
                    times.readAll().trimmed().constData());
    }
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    std::printf(
        "Sample: a protocol of %d pages, %lld bytes of RTF; searched word «%s», %d "
        "occurrences\n",
        Pages, static_cast<long long>(Sample().size()), Searched().text.toUtf8().constData(),
        Searched().count);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CompareWithLibreOffice();
    return 0;
}
