// Writing and reading a session of 10 000 journal entries (about 10 MB), beside the floor: a
// plain copy of the same number of bytes, written the same careful way (a new file flushed to
// disk, then read back).

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/files/AtomicFile.h"
#include "session/Meeting.h"
#include "session/SessionFile.h"

namespace {

constexpr int kEntries = 10'000;

std::unique_ptr<TMeeting> BigSession(const QString& path) {
    auto meeting = std::make_unique<TMeeting>();
    meeting->FileName = path;
    meeting->CaseNumber = QStringLiteral("2-115/2005");
    for (int i = 0; i < 10; ++i) {
        meeting->AddActor(std::make_unique<TActor>(QStringLiteral("Учасник %1").arg(i),
                                                   QStringLiteral("Свідок")));
        meeting->AddPhonogram({QStringLiteral("1_2005-03-14_10-%1-00.wav").arg(i), 600'000,
                               (10.0 + i / 10.0) / 24.0});
    }
    for (int i = 0; i < kEntries; ++i) {
        auto label = std::make_unique<TTimeLabel>();
        label->SetTime((10.0 + i / 6000.0) / 24.0);
        label->Action = QStringLiteral("Допит свідка");
        label->Actor = QStringLiteral("Свідок: Учасник %1").arg(i % 10);
        label->Comment = QStringLiteral("Примітка до запису журналу номер %1").arg(i);
        label->PhonogramFile = QStringLiteral("1_2005-03-14_10-%1-00.wav").arg(i % 10);
        label->Offset = i * 60;
        meeting->AddLabel(std::move(label));
    }
    return meeting;
}

struct Fixture {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("S.tvr"));
    std::unique_ptr<TMeeting> meeting = BigSession(path);
    qsizetype size = sessionfile::Serialize(*meeting).size();
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void BM_WriteSession(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        f.meeting->WriteTo(f.path);
    }
    state.SetBytesProcessed(state.iterations() * f.size);
}

void BM_ReadSession(benchmark::State& state) {
    Fixture& f = Shared();
    f.meeting->WriteTo(f.path);
    for (auto _ : state) {
        TMeeting loaded;
        loaded.FileName = f.path;
        loaded.Load();
        benchmark::DoNotOptimize(loaded.LabelCount());
    }
    state.SetBytesProcessed(state.iterations() * f.size);
}

// The floor of writing: the same bytes replaced the same safe way, with no encoding.
void BM_PlainWrite(benchmark::State& state) {
    Fixture& f = Shared();
    const QByteArray bytes(f.size, 'x');
    const QString path = f.dir.filePath(QStringLiteral("plain.bin"));
    for (auto _ : state) {
        atomicfile::Write(path, bytes);
    }
    state.SetBytesProcessed(state.iterations() * f.size);
}

// The floor of reading: the same number of bytes read from a file, with no decoding.
void BM_PlainRead(benchmark::State& state) {
    Fixture& f = Shared();
    const QString path = f.dir.filePath(QStringLiteral("plain.bin"));
    atomicfile::Write(path, QByteArray(f.size, 'x'));
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(file.readAll().size());
    }
    state.SetBytesProcessed(state.iterations() * f.size);
}

// The in-memory halves, which show how much of the time the encoding itself takes.
void BM_Serialize(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        benchmark::DoNotOptimize(sessionfile::Serialize(*f.meeting).size());
    }
    state.SetBytesProcessed(state.iterations() * f.size);
}

void BM_Parse(benchmark::State& state) {
    Fixture& f = Shared();
    const QByteArray bytes = sessionfile::Serialize(*f.meeting);
    for (auto _ : state) {
        TMeeting loaded;
        sessionfile::Parse(bytes, f.path, loaded);
        benchmark::DoNotOptimize(loaded.LabelCount());
    }
    state.SetBytesProcessed(state.iterations() * f.size);
}

BENCHMARK(BM_WriteSession)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSession)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Serialize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
