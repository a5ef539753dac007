#pragma once

#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A sound server of the test's own, started from the project's script (the same daemon as the
// shared test server), so that the test can stop or halt it in the middle of a recording.
// The script's path comes from the test's TAVRIN_PULSE_SCRIPT definition.
class TPrivatePulseServer {
public:
    explicit TPrivatePulseServer(const QString& script)
        : FScript(script), FDir(QStringLiteral("/tmp/tavrin-pulse-XXXXXX")) {
        Run("start");
    }
    ~TPrivatePulseServer() { Stop(); }
    TPrivatePulseServer(const TPrivatePulseServer&) = delete;
    TPrivatePulseServer& operator=(const TPrivatePulseServer&) = delete;

    QString Address() const { return "unix:" + FDir.filePath("server/native"); }
    void Stop() { Run("stop"); }
    // Starts the daemon again at the same address after Stop.
    void Start() { Run("start"); }
    // Sends the daemon a signal ("-STOP", "-CONT"), as a hung server would stand still.
    bool Signal(const char* signal) {
        QFile pid(FDir.filePath("server/runtime/pid"));
        if (!pid.open(QIODevice::ReadOnly)) {
            return false;
        }
        return QProcess::execute(QStringLiteral("kill"),
                                 {QString::fromLatin1(signal),
                                  QString::fromLatin1(pid.readAll().trimmed())}) == 0;
    }

private:
    void Run(const char* action) {
        QProcess script;
        script.start(FScript, {QString::fromLatin1(action), FDir.filePath("server")});
        script.waitForFinished(20000);
    }

    QString FScript;
    QTemporaryDir FDir;
};

}  // namespace testsupport
