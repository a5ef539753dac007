// Loading a 200-page RTF document (about 1 MB of formatted Ukrainian text with tables) with
// the kit's reader, and beside it LibreOffice converting the same file to text headless, on
// the same machine. Without LibreOffice the comparison is skipped and says so.
//
// Two documents of about 50 MB show the reader's rate on large files: the body of a journal
// written by LibreOffice repeated (its stylesheet, fonts and formatting as a word processor
// writes them), and the 200 pages above repeated (many paragraphs and table rows).

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

#include "editor/io/RtfFilter.h"
#include "editor/model/document/TextStorage.h"

namespace {

constexpr int Pages = 200;

// One page (about 5 KB): a heading, paragraphs of justified text with bold, italic, underlined and
// coloured runs in Windows-1251 bytes, and a small table of three rows.
QByteArray Page(int number) {
    static const QByteArray sentence =
        "\\'d1\\'f3\\'e4\\'e4\\'ff \\'ee\\'e3\\'ee\\'eb\\'ee\\'f1\\'e8\\'e2 "
        "\\'f1\\'ea\\'eb\\'e0\\'e4 "
        "\\'f1\\'f3\\'e4\\'f3 \\'f2\\'e0 \\'f0\\'ee\\'e7'\\'ff\\'f1\\'ed\\'e8\\'e2 \\'f1\\'f2\\'ee"
        "\\'f0\\'ee\\'ed\\'e0\\'ec \\'bf\\'f5\\'ed\\'b3 \\'EF\\'f0\\'e0\\'e2\\'e0. ";
    QByteArray page;
    page +=
        "\\pard\\plain\\s1\\qc\\sb240\\sa120\\b\\fs28 \\'d1\\'f2\\'ee\\'f0\\'b3\\'ed\\'ea\\'e0 " +
        QByteArray::number(number) + "\\par\n";
    for (int p = 0; p < 4; ++p) {
        page += "\\pard\\plain\\qj\\fi567\\sa120\\f0\\fs24 ";
        for (int s = 0; s < 5; ++s) {
            switch ((p + s) % 4) {
                case 0:
                    page += "{\\b " + sentence + "}";
                    break;
                case 1:
                    page += "{\\i\\cf2 " + sentence + "}";
                    break;
                case 2:
                    page += "{\\ul\\f1 " + sentence + "}";
                    break;
                default:
                    page += sentence;
            }
        }
        page += "\\par\n";
    }
    for (int row = 0; row < 3; ++row) {
        page +=
            "\\trowd\\trgaph108\\clbrdrt\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\cellx3000"
            "\\clbrdrt\\brdrs\\brdrw10\\cellx6000\\cellx9000\\pard\\intbl\\plain\\fs20 ";
        for (int cell = 0; cell < 3; ++cell) {
            page += "\\'ca\\'ee\\'eb\\'ee\\'ed\\'ea\\'e0 " + QByteArray::number(cell) + "\\cell ";
        }
        page += "\\row\n";
    }
    page += "\\pard\\page\\par\n";
    return page;
}

QByteArray Document() {
    QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\froman\\fcharset204 Times New Roman;}"
        "{\\f1\\fswiss\\fcharset204 "
        "Arial;}}{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}"
        "{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon0\\qc\\b\\fs28 heading 1;}}"
        "\\paperw11906\\paperh16838\\margl1701\\margr850\\margt1134\\margb1134\n";
    for (int page = 1; page <= Pages; ++page) {
        rtf += Page(page);
    }
    rtf += "}";
    return rtf;
}

const QByteArray& Sample() {
    static const QByteArray sample = Document();
    return sample;
}

constexpr qsizetype LargeSize = 50 * 1024 * 1024;

// The document's header, then its body (from the first \pard to the closing brace) repeated
// until the document holds about 50 MB.
QByteArray RepeatedBody(const QByteArray& rtf) {
    const qsizetype bodyStart = rtf.indexOf("\\pard");
    const qsizetype bodyEnd = rtf.lastIndexOf('}');
    if (bodyStart < 0 || bodyEnd <= bodyStart) {
        return {};
    }
    const QByteArray body = rtf.mid(bodyStart, bodyEnd - bodyStart);
    QByteArray large = rtf.left(bodyStart);
    large.reserve(LargeSize + rtf.size());
    while (large.size() < LargeSize) {
        large += body;
    }
    return large + rtf.mid(bodyEnd);
}

QByteArray Fixture(const char* name) {
    QFile file(QStringLiteral(TAVRIN_TEST_DATA "/editor_rtf/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void LoadLarge(benchmark::State& state, const QByteArray& rtf) {
    if (rtf.isEmpty()) {
        state.SkipWithError("the document could not be made");
        return;
    }
    int paragraphs = 0;
    for (auto _ : state) {
        TMvTextStorage document;
        mvrtf::Load(document, rtf);
        paragraphs = document.ParagraphCount();
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
    state.counters["paragraphs"] = paragraphs;
    state.counters["MB"] = static_cast<double>(rtf.size()) / (1024 * 1024);
}

void BM_LoadRtf50MBJournal(benchmark::State& state) {
    static const QByteArray rtf = RepeatedBody(Fixture("libreoffice_journal.rtf"));
    LoadLarge(state, rtf);
}
BENCHMARK(BM_LoadRtf50MBJournal)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LoadRtf50MBPagesAndTables(benchmark::State& state) {
    static const QByteArray rtf = RepeatedBody(Sample());
    LoadLarge(state, rtf);
}
BENCHMARK(BM_LoadRtf50MBPagesAndTables)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LoadRtf200Pages(benchmark::State& state) {
    const QByteArray& rtf = Sample();
    for (auto _ : state) {
        TMvTextStorage document;
        mvrtf::Load(document, rtf);
        benchmark::DoNotOptimize(document.ParagraphCount());
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
}
BENCHMARK(BM_LoadRtf200Pages)->Unit(benchmark::kMillisecond);

// LibreOffice converting the same file to text: wall time of each run, its own profile in a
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
    const QStringList arguments{
        QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
        QStringLiteral("--headless"),
        QStringLiteral("--convert-to"),
        QStringLiteral("txt"),
        QStringLiteral("--outdir"),
        dir.path(),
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
        std::printf("LibreOffice soffice --headless --convert-to txt, run %d%s: %lld ms\n", run + 1,
                    run == 0 ? " (first, creates its profile)" : "",
                    static_cast<long long>(elapsed));
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::printf("Sample: %d pages, %lld bytes of RTF\n", Pages,
                static_cast<long long>(Sample().size()));
    {
        TMvTextStorage document;
        mvrtf::Load(document, Sample());
        std::printf("Read: %d paragraphs, %d tables\n", document.ParagraphCount(),
                    document.TableCount());
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CompareWithLibreOffice();
    return 0;
}
