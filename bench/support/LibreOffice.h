#pragma once

// LibreOffice beside the kit in the benchmarks: a headless conversion of the same sample, with a
// profile of its own in a temporary folder so that no user settings take part.

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>

namespace benchlo {

// The soffice program, or empty after saying that the comparison is skipped.
inline QString Soffice() {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        std::printf("LibreOffice (soffice) is missing: the comparison is skipped.\n");
    }
    return soffice;
}

// Writes the sample to `path`; false after saying that the comparison is skipped.
inline bool WriteSample(const QString& path, const QByteArray& sample) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(sample) != sample.size()) {
        std::printf("The sample could not be written: the comparison is skipped.\n");
        return false;
    }
    return true;
}

// The arguments converting `input` to `format` into `outDir`, the profile kept in `dir`.
inline QStringList ConvertArguments(const QTemporaryDir& dir, const QString& format,
                                    const QString& outDir, const QString& input) {
    return {
        QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
        QStringLiteral("--headless"),
        QStringLiteral("--convert-to"),
        format,
        QStringLiteral("--outdir"),
        outDir,
        input};
}

// Converts the sample, as "sample.rtf" in `dir`, to `format` three times and prints the wall time
// of each run. Returns the folder holding LibreOffice's output, or empty when it made none.
inline QString PrintConversionTimes(const QTemporaryDir& dir, const QByteArray& sample,
                                    const QString& format) {
    const QString soffice = Soffice();
    const QString input = dir.filePath(QStringLiteral("sample.rtf"));
    if (soffice.isEmpty() || !WriteSample(input, sample)) {
        return {};
    }
    const QString out = dir.filePath(QStringLiteral("out"));
    const QStringList arguments = ConvertArguments(dir, format, out, input);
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
            return {};
        }
        std::printf("LibreOffice soffice --headless --convert-to %s, run %d%s: %lld ms\n",
                    format.toLocal8Bit().constData(), run + 1,
                    run == 0 ? " (first, creates its profile)" : "",
                    static_cast<long long>(elapsed));
    }
    return out;
}

}  // namespace benchlo
