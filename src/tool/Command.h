#pragma once

#include <QJsonDocument>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "core/Error.h"

// One subcommand of tavrin-tool: "session show", "settings show" ...
struct ToolCommand {
    QString name;     // the words that select it, e.g. "session show"
    QString usage;    // the arguments after the name
    QString summary;  // one line for --help
    std::function<int(class ToolArgs&)> run;
    bool drawsPages = false;  // it paints: it runs in a GUI application (offscreen)
};

// The subcommands, registered by the files that define them.
std::vector<ToolCommand>& ToolCommands();

struct RegisterToolCommand {
    explicit RegisterToolCommand(ToolCommand command) {
        ToolCommands().push_back(std::move(command));
    }
};

// Wrong use of a subcommand: the usage line is printed and the exit code is 2.
class EUsage : public EError {
public:
    using EError::EError;
};

// The arguments after a subcommand's name. Options are taken by name; what remains are the
// positional arguments. An option the command does not know is a usage error.
class ToolArgs {
public:
    explicit ToolArgs(QStringList args) : FArgs(std::move(args)) {}

    bool TakeFlag(const QString& name);
    std::optional<QString> TakeOption(const QString& name);
    // The positional arguments, after every option has been taken; exactly `count` of them.
    QStringList Positional(int count);
    // The positional arguments, after every option has been taken; at least `atLeast` of them.
    QStringList Rest(int atLeast);

private:
    QStringList FArgs;
};

// Output: text is UTF-8 on standard output; JSON is indented.
void PrintLine(const QString& line = QString());
void PrintJson(const QJsonDocument& document);
