/*
 * Drives the test sound server by starting pactl for each command or question and reading what it
 * prints. A failed call is recorded as a test failure and gives an empty string, so the helpers
 * built on it go on with empty text. WaitUntil is the counterpart for the program under test: it
 * lets the test's thread handle queued notices while a condition is polled.
 */
#include "PulseTestServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

namespace pulsetest {

QString Pactl(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    // The wait also fails when pactl cannot be started. The exit code means something only after a
    // normal exit, so it is tested last.
    if (!process.waitForFinished(10'000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << "pactl " << arguments.join(u' ').toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString DefaultSource() {
    return Pactl({QStringLiteral("get-default-source")}).trimmed();
}

QString SourceVolume(const QString& source) {
    // "Volume: front-left: 30000 /  46% / -20.36 dB,   front-right: ..." -> "30000 40000"
    const QString line = Pactl({QStringLiteral("get-source-volume"), source}).split(u'\n').value(0);
    QStringList values;
    // For "Volume: front-left: 30000 /  46% / -20.36 dB" the text after the last colon is cut at
    // the first slash, which leaves 30000.
    for (const QString& part : line.split(u',')) {
        const QStringList words =
            part.section(u':', -1).split(u'/').value(0).split(u' ', Qt::SkipEmptyParts);
        if (!words.isEmpty()) {
            values << words.last();
        }
    }
    return values.join(u' ');
}

QString LoadModule(const QStringList& arguments) {
    return Pactl(QStringList{QStringLiteral("load-module")} + arguments).trimmed();
}

void Unload(const QString& module) {
    // An empty index comes from a failed load, which has already been reported.
    if (!module.isEmpty()) {
        Pactl({QStringLiteral("unload-module"), module});
    }
}

void Reset() {
    Pactl({QStringLiteral("set-default-source"), QStringLiteral("tavrin_mic")});
    const QString list =
        Pactl({QStringLiteral("list"), QStringLiteral("sources"), QStringLiteral("short")});
    for (const QString& line : list.split(u'\n', Qt::SkipEmptyParts)) {
        // The short list is separated by tabs and has the name in its second field. Monitors are
        // listed too, so they are reset as well.
        const QString name = line.section(u'\t', 1, 1);
        Pactl({QStringLiteral("set-source-volume"), name, QStringLiteral("65536")});
        Pactl({QStringLiteral("set-source-mute"), name, QStringLiteral("0")});
    }
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) {
            // Asks once more after the deadline, so a change made by the last events still counts.
            return done();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Processing events returns at once when none are queued; the pause keeps the loop from
        // spinning.
        QThread::msleep(5);
    }
    return true;
}

}  // namespace pulsetest
