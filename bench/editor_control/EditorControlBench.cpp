// The editor control on a 300-page protocol: one keystroke in the middle of the text, from the
// key event to the repainted caret line, and the undo of such a keystroke. In template mode the
// undo history keeps whole-document snapshots; in protected mode (a secretary correcting a
// field of the protocol) it keeps the field's value.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>

#include "../editor_layout/ProtocolGenerator.h"
#include "editor/control/TextEditor.h"
#include "editor/io/RtfFilter.h"
#include "editor/model/document/NativeFilter.h"
#include "editor/objects/EditObject.h"
#include "editor/objects/ObjectClasses.h"

namespace {

constexpr int Pages = 300;

const QByteArray& Sample() {
    static const QByteArray rtf = ProtocolRtf(Pages);
    return rtf;
}

// The protocol shown in an editor, the caret in the middle paragraph of the main text; with
// `field` a text field stands there and the text is protected.
struct Shown {
    TMvTextStorage document;
    std::unique_ptr<TMvTextEditor> editor;
    TMvEditObject* field = nullptr;

    explicit Shown(bool withField) {
        mvobjects::RegisterClasses();
        mvrtf::Load(document, Sample());
        int middle = document.MainCount() / 2;
        while (document.Paragraphs(middle)->IsTable() ||
               document.Paragraphs(middle)->ParagraphMarkOffset() < 20) {
            ++middle;
        }
        if (withField) {
            field = static_cast<TMvEditObject*>(document.InsertObjectAt(
                std::make_unique<TMvEditObject>(), TMvPosition(document.Paragraphs(middle), 10)));
        }
        editor = std::make_unique<TMvTextEditor>();
        editor->resize(900, 1000);
        editor->show();
        editor->SetText(document);
        if (withField) {
            document.SetTextMode(tmProtected);
            editor->EditObject(*field);
        } else {
            editor->SetCaret(TMvPosition(document.Paragraphs(middle), 10));
        }
        editor->setFocus();
        QApplication::processEvents();
    }
};

void Press(QWidget& widget, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &press);
}

// The key event, then the paint it asked for.
void Keystroke(TMvTextEditor& editor, const QString& text) {
    Press(editor, text);
    QApplication::processEvents();
}

void Report(benchmark::State& state, const Shown& shown) {
    state.counters["pages"] = shown.editor->Layout().PageCount();
}

void BM_KeystrokeInTheMiddle(benchmark::State& state) {
    Shown shown(false);
    for (auto _ : state) {
        Keystroke(*shown.editor, QStringLiteral("ж"));
    }
    Report(state, shown);
}
BENCHMARK(BM_KeystrokeInTheMiddle)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The first letter of a word: the keystroke that records an undo state.
void BM_KeystrokeStartingAWord(benchmark::State& state) {
    Shown shown(false);
    for (auto _ : state) {
        state.PauseTiming();
        Keystroke(*shown.editor, QStringLiteral(" "));
        state.ResumeTiming();
        Keystroke(*shown.editor, QStringLiteral("ж"));
    }
    Report(state, shown);
}
BENCHMARK(BM_KeystrokeStartingAWord)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A word's first letter typed (untimed), then its undo, in template text or in a field.
void UndoOfAKeystroke(benchmark::State& state, bool inField) {
    Shown shown(inField);
    for (auto _ : state) {
        state.PauseTiming();
        Keystroke(*shown.editor, QStringLiteral(" "));
        Keystroke(*shown.editor, QStringLiteral("ж"));
        state.ResumeTiming();
        shown.editor->Undo();
        QApplication::processEvents();
    }
    Report(state, shown);
}

void BM_UndoKeystroke(benchmark::State& state) { UndoOfAKeystroke(state, false); }
BENCHMARK(BM_UndoKeystroke)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The document snapshot that a template-mode undo record takes, alone.
void BM_TemplateSnapshot(benchmark::State& state) {
    Shown shown(false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(mvnative::Snapshot(shown.document));
    }
    Report(state, shown);
    state.counters["bytes"] = static_cast<double>(mvnative::Snapshot(shown.document).bytes.size());
    state.counters["paragraphs"] = shown.document.ParagraphCount();
}
BENCHMARK(BM_TemplateSnapshot)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_FieldKeystroke(benchmark::State& state) {
    Shown shown(true);
    for (auto _ : state) {
        Keystroke(*shown.editor, QStringLiteral("ж"));
    }
    Report(state, shown);
}
BENCHMARK(BM_FieldKeystroke)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_FieldUndoKeystroke(benchmark::State& state) { UndoOfAKeystroke(state, true); }
BENCHMARK(BM_FieldUndoKeystroke)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
