#pragma once

#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

// Runs tavrin-tool and keeps what it printed.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;

    QJsonDocument Json() const { return QJsonDocument::fromJson(out.toUtf8()); }
};

// Runs program (a tavrin-tool of an installed tree) with args, in environment.
inline ToolRun RunProgram(const QString& program, const QStringList& args,
                          const QProcessEnvironment& environment =
                              QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, args);
    process.waitForFinished(60'000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

#ifdef TAVRIN_TOOL
// Runs the tavrin-tool of the build.
inline ToolRun RunTool(const QStringList& args, const QProcessEnvironment& environment =
                                                    QProcessEnvironment::systemEnvironment()) {
    return RunProgram(QStringLiteral(TAVRIN_TOOL), args, environment);
}
#endif
