/*
 * Runs xorriso as a child process and collects its output line by line. Run polls the process in
 * short waits: each round reads what arrived, lets TakeLines cut it into lines for the result and
 * onLine, then calls onWait. Both callbacks run on the caller's thread, inside the loop. A
 * non-zero exit code is returned, not thrown, and FailureText then picks the lines worth showing.
 */
#include "platform/disc/Xorriso.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "core/Error.h"

namespace xorriso {

QString Program() {
    // An absolute path is returned when it is an executable file, a bare name is looked up on
    // PATH; tests name a missing program to stand for a machine without xorriso.
    const QString overridden = qEnvironmentVariable("TAVRIN_XORRISO");
    return QStandardPaths::findExecutable(overridden.isEmpty() ? QStringLiteral("xorriso")
                                                               : overridden);
}

QStringList CommonArguments() {
    // Run places these first because xorriso carries out its commands in order, so they are in
    // force before any path is read.
    return {QStringLiteral("-local_charset"),  QStringLiteral("UTF-8"),
            QStringLiteral("-disk_pattern"),   QStringLiteral("off"),
            QStringLiteral("-iso_rr_pattern"), QStringLiteral("off")};
}

QString TRunResult::FailureText() const {
    static const QRegularExpression marked(QStringLiteral("\\b(FAILURE|SORRY|FATAL)\\b"));
    QStringList failures;
    for (const QString& line : Lines) {
        if (marked.match(line).hasMatch() && !line.contains(QStringLiteral("aborting"))) {
            failures << line.trimmed();
        }
    }
    if (failures.isEmpty()) {
        // The max keeps the start at 0 when fewer than three lines came.
        failures = Lines.mid(std::max<qsizetype>(0, Lines.size() - 3));
    }
    return failures.join(u'\n');
}

namespace {

// Splits what arrived into lines; an unfinished last line waits in pending.
void TakeLines(QByteArray& pending, QStringList& lines,
               const std::function<void(const QString&)>& onLine) {
    // From "ab\rcd" the line "ab" is delivered and "cd" stays pending. Decoding whole lines only
    // also keeps a UTF-8 character split between two reads intact. The empty piece inside "\r\n"
    // is dropped below.
    qsizetype start = 0;
    for (qsizetype i = 0; i < pending.size(); ++i) {
        if (pending[i] != '\n' && pending[i] != '\r') {
            continue;
        }
        const QString line = QString::fromUtf8(pending.mid(start, i - start));
        start = i + 1;
        if (line.trimmed().isEmpty()) {
            continue;
        }
        lines << line;
        if (onLine) {
            onLine(line);
        }
    }
    pending.remove(0, start);
}

}  // namespace

TRunResult Run(const QStringList& arguments, const std::function<void(const QString&)>& onLine,
               const std::function<void()>& onWait, int timeoutMs) {
    const QString program = Program();
    if (program.isEmpty()) {
        throw EError(QStringLiteral("Програму xorriso не знайдено"));
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(CommonArguments() + arguments);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted()) {
        throw EError(
            QStringLiteral("Не вдалося запустити %1: %2").arg(program, process.errorString()));
    }
    TRunResult result;
    QByteArray pending;
    QElapsedTimer running;
    running.start();
    while (process.state() != QProcess::NotRunning) {
        // The limit covers the whole run, not the time since the last output; a negative value
        // means no limit.
        if (timeoutMs >= 0 && running.hasExpired(timeoutMs)) {
            process.kill();
            process.waitForFinished();
            throw EError(
                QStringLiteral("%1 не відповідає %2 с").arg(program).arg(timeoutMs / 1000));
        }
        // Returns early when output arrives, so 150 ms is the longest pause between calls of
        // onWait.
        process.waitForReadyRead(150);
        pending += process.readAll();
        TakeLines(pending, result.Lines, onLine);
        if (onWait) {
            onWait();
        }
    }
    // Output may remain after the process ends. The added newline completes an unfinished last
    // line; with nothing pending it makes an empty line, which TakeLines skips.
    pending += process.readAll() + '\n';
    TakeLines(pending, result.Lines, onLine);
    // After a crash exitCode() is not meaningful, hence -1.
    result.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

}  // namespace xorriso
