// tavrin-tool: the program's capabilities without a window, for archive administrators and
// scripted checks. Errors go to standard error with a non-zero exit code.

#include <malloc.h>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "tool/Command.h"

// Finds the command named by the first arguments, runs it and turns its outcome into an exit code.
// The command table is a function-local static, built on first use, so it is ready even for static
// objects that register before main starts. A command gets the words after its name as ToolArgs,
// takes its flags and options out, and then calls Positional or Rest to check what is left.
// Failures travel as exceptions to main, which prints them to standard error.
std::vector<ToolCommand>& ToolCommands() {
    static std::vector<ToolCommand> commands;
    return commands;
}

// Removes every repeat, so a flag given twice counts once and leaves nothing for Rest to reject.
bool ToolArgs::TakeFlag(const QString& name) {
    return FArgs.removeAll(name) > 0;
}

// Takes the first occurrence only; a repeated option stays behind and Rest rejects it. The word
// after the name is the value even if it starts with dashes, so the order of calls matters: once
// --json is taken, "--dir --json" fails for lack of a value.
std::optional<QString> ToolArgs::TakeOption(const QString& name) {
    const qsizetype i = FArgs.indexOf(name);
    if (i < 0) {
        return std::nullopt;
    }
    if (i + 1 >= FArgs.size()) {
        throw EUsage(QStringLiteral("%1 needs a value").arg(name));
    }
    QString value = FArgs.at(i + 1);
    FArgs.remove(i, 2);
    return value;
}

// Call it after all flags and options are taken, since whatever still starts with two dashes is an
// error here. A single dash passes as an ordinary argument.
QStringList ToolArgs::Rest(int atLeast) {
    for (const QString& arg : FArgs) {
        if (arg.startsWith(u"--")) {
            throw EUsage(QStringLiteral("unknown option %1").arg(arg));
        }
    }
    if (FArgs.size() < atLeast) {
        throw EUsage(QStringLiteral("expected at least %1 argument(s)").arg(atLeast));
    }
    return FArgs;
}

QStringList ToolArgs::Positional(int count) {
    QStringList args = Rest(count);
    // Rest has already refused too few arguments, so this catches too many.
    if (args.size() != count) {
        throw EUsage(QStringLiteral("expected %1 argument(s)").arg(count));
    }
    return args;
}

void PrintLine(const QString& line) {
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
}

void PrintJson(const QJsonDocument& document) {
    const QByteArray bytes = document.toJson(QJsonDocument::Indented);
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
}

namespace {

void PrintError(const QString& message) {
    const QByteArray bytes = QStringLiteral("tavrin-tool: %1\n").arg(message).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
}

void PrintHelp() {
    PrintLine(QStringLiteral("usage: tavrin-tool COMMAND [ARGUMENTS]"));
    PrintLine();
    // A copy is sorted, so the table keeps its order and pointers from FindCommand keep their
    // meaning.
    auto commands = ToolCommands();
    std::sort(commands.begin(), commands.end(),
              [](const ToolCommand& a, const ToolCommand& b) { return a.name < b.name; });
    for (const ToolCommand& command : commands) {
        PrintLine(QStringLiteral("  %1 %2").arg(command.name, command.usage));
        PrintLine(QStringLiteral("      %1").arg(command.summary));
    }
}

// The registered command whose name is the longest prefix of the arguments.
const ToolCommand* FindCommand(const QStringList& args, int* wordsUsed) {
    const ToolCommand* found = nullptr;
    for (const ToolCommand& command : ToolCommands()) {
        const QStringList words = command.name.split(u' ');
        // Whole words are compared, so "templates list" needs two separate arguments. Between
        // names of equal length the first registered wins. wordsUsed is read only once a match has
        // set it.
        if (words.size() <= args.size() && args.mid(0, words.size()) == words &&
            (!found || words.size() > *wordsUsed)) {
            found = &command;
            *wordsUsed = static_cast<int>(words.size());
        }
    }
    return found;
}

// The application object of a command: fonts and painting (the editor's page drawing) need a
// GUI application, which without a display runs on the offscreen platform; the tool opens no
// window, and the other commands keep the plain application.
std::unique_ptr<QCoreApplication> MakeApplication(int& argc, char** argv,
                                                  const ToolCommand* command) {
    if (!command || !command->drawsPages) {
        return std::make_unique<QCoreApplication>(argc, argv);
    }
    // Set before the application object exists, because its constructor picks the platform. A
    // platform chosen by the user is left alone.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    return std::make_unique<QGuiApplication>(argc, argv);
}

// The tool is a short-lived batch process that makes and drops large buffers over and over (a
// PDF's page streams and their compression, page after page): memory it frees stays with it
// for the next buffer instead of going back to the system and being faulted in again.
void KeepFreedMemory() {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

}  // namespace

int main(int argc, char** argv) {
    KeepFreedMemory();
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        args << QString::fromLocal8Bit(argv[i]);
    }
    int wordsUsed = 0;
    const std::unique_ptr<QCoreApplication> app =
        MakeApplication(argc, argv, FindCommand(args, &wordsUsed));
    // Qt takes its own options (-platform ...) out of the arguments.
    args = QCoreApplication::arguments().mid(1);
    const ToolCommand* command = FindCommand(args, &wordsUsed);
    if (args.isEmpty() || args.first() == u"--help" || args.first() == u"-h") {
        PrintHelp();
        return args.isEmpty() ? 2 : 0;
    }
    if (!command) {
        PrintError(QStringLiteral("unknown command: %1 (see --help)").arg(args.join(u' ')));
        return 2;
    }
    ToolArgs rest(args.mid(wordsUsed));
    try {
        return command->run(rest);
    } catch (const EUsage& e) {
        PrintError(e.Message());
        PrintError(QStringLiteral("usage: tavrin-tool %1 %2").arg(command->name, command->usage));
        return 2;
    } catch (const EError& e) {
        PrintError(e.Message());
        return 1;
    } catch (const std::exception& e) {
        PrintError(QString::fromLocal8Bit(e.what()));
        return 1;
    }
}
