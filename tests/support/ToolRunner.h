#pragma once

#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

// Runs tavrin-tool and keeps what it printed. A test that runs the tool of the build defines
// TAVRIN_TOOL as its path.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;

    QJsonDocument Json() const { return QJsonDocument::fromJson(out.toUtf8()); }
};

// Runs program (a tavrin-tool of an installed tree) with args, in environment.
inline ToolRun RunProgram(
    const QString& program, const QStringList& args,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, args);
    // A tool that has not ended within a minute hangs: it is stopped and counts as failed.
    const bool finished = process.waitForFinished(60'000);
    if (!finished) {
        process.kill();
        process.waitForFinished();
    }
    return {finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// The environment of the test with one variable set.
inline QProcessEnvironment EnvironmentWith(const QString& name, const QString& value) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(name, value);
    return environment;
}

#ifdef TAVRIN_TOOL
// Runs the tavrin-tool of the build.
inline ToolRun RunTool(const QStringList& args, const QProcessEnvironment& environment =
                                                    QProcessEnvironment::systemEnvironment()) {
    return RunProgram(QStringLiteral(TAVRIN_TOOL), args, environment);
}
#endif
