#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Running the xorriso program: always a program and an argument vector, never a shell, so that
// paths with spaces, quotes or any letters reach it as they are.
namespace xorriso {

// Exit codes of xorriso.
constexpr int kSuccess = 0;
constexpr int kFailure = 5;
constexpr int kRefusal = 32;

// The xorriso program: the one named by TAVRIN_XORRISO, else xorriso found on PATH; empty when
// there is none.
QString Program();

// The arguments every run starts with: names are UTF-8 (or Joliet names turn into "_"), and no
// argument is ever taken as a wildcard pattern.
QStringList CommonArguments();

struct TRunResult {
    int ExitCode = -1;  // -1 when the program crashed
    QStringList Lines;  // standard output and standard error, as they came
    // The lines xorriso marks as its failures ("FAILURE", "SORRY"), else the last lines.
    QString FailureText() const;
};

// Runs xorriso with CommonArguments() + arguments; each output line (lines end in "\n" or
// "\r") goes to onLine as it arrives, and onWait is called at least five times a second while
// xorriso runs, so that a window can keep itself painted. EError when the program cannot be
// started, and when it runs longer than timeoutMs (when given): it is then stopped.
TRunResult Run(const QStringList& arguments,
               const std::function<void(const QString&)>& onLine = nullptr,
               const std::function<void()>& onWait = nullptr, int timeoutMs = -1);

}  // namespace xorriso
