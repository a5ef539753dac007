// templates list: the trial-type catalogue of a Templates folder, in the catalogue's order, with
// the lists each type brings.

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include "session/Util.h"
#include "templates/ListFile.h"
#include "templates/TemplateList.h"
#include "tool/Command.h"

namespace {

// Prints the catalogue that TTemplateList loads from a folder, as JSON or as indented text.
// TemplatesList loads it once and walks it by index, so both forms keep the catalogue's order. For
// each type the paths of its files are checked on disk, and the action and person lists are read
// as well, for their items in JSON or just their number in text. A type without a file, or with a
// missing one, still gets its entry.
QJsonObject FileJson(const QString& path) {
    // isFile() is false for a folder, so a directory at that path counts as not existing.
    const bool exists = !path.isEmpty() && QFileInfo(path).isFile();
    return {{QStringLiteral("path"), path}, {QStringLiteral("exists"), exists}};
}

QJsonObject TemplateJson(const TTemplate& t) {
    QJsonObject actions = FileJson(t.ActionsFile);
    actions.insert(QStringLiteral("items"),
                   QJsonArray::fromStringList(listfile::Read(t.ActionsFile)));
    QJsonObject persons = FileJson(t.PersonsFile);
    persons.insert(QStringLiteral("items"),
                   QJsonArray::fromStringList(listfile::Read(t.PersonsFile)));
    return {{QStringLiteral("id"), t.Id},
            {QStringLiteral("name"), t.Name},
            {QStringLiteral("actions"), actions},
            {QStringLiteral("persons"), persons},
            {QStringLiteral("template"), FileJson(t.TemplateFile)}};
}

// "actions.1 (23 items)", "shablon1.rtf (missing)", "none".
QString FileText(const QString& path, bool isList) {
    // Tested before the disk is looked at, to tell a type that names no file from one whose file
    // is missing.
    if (path.isEmpty()) {
        return QStringLiteral("none");
    }
    const QString name = QFileInfo(path).fileName();
    if (!QFileInfo(path).isFile()) {
        return QStringLiteral("%1 (missing)").arg(name);
    }
    // Only lists are read for a count; the template document is shown by name alone.
    return isList ? QStringLiteral("%1 (%2 items)").arg(name).arg(listfile::Read(path).size())
                  : name;
}

int TemplatesList(ToolArgs& args) {
    const bool json = args.TakeFlag(QStringLiteral("--json"));
    // The default is joined without a separator, so ExeDir() has to end with one. The --dir value
    // is used as given.
    const QString dir = args.TakeOption(QStringLiteral("--dir"))
                            .value_or(TUtil::ExeDir() + QStringLiteral("Templates"));
    args.Positional(0);
    TTemplateList list(dir);
    list.Load();
    if (json) {
        QJsonArray types;
        for (int i = 0; i < list.Count(); ++i) {
            types.append(TemplateJson(list.Items(i)));
        }
        PrintJson(QJsonDocument(QJsonObject{{QStringLiteral("index"), list.IndexPath()},
                                            {QStringLiteral("types"), types}}));
        return 0;
    }
    PrintLine(QStringLiteral("index: %1").arg(list.IndexPath()));
    PrintLine(QStringLiteral("types: %1").arg(list.Count()));
    for (int i = 0; i < list.Count(); ++i) {
        const TTemplate& t = list.Items(i);
        // Both texts go in with one arg call, so a percent sign and digit in the id cannot be
        // mistaken for the name's place.
        PrintLine(QStringLiteral("  %1. %2").arg(t.Id, t.Name));
        PrintLine(QStringLiteral("      actions: %1").arg(FileText(t.ActionsFile, true)));
        PrintLine(QStringLiteral("      roles: %1").arg(FileText(t.PersonsFile, true)));
        PrintLine(QStringLiteral("      template: %1").arg(FileText(t.TemplateFile, false)));
    }
    return 0;
}

const RegisterToolCommand kTemplatesList({QStringLiteral("templates list"),
                                          QStringLiteral("[--dir D] [--json]"),
                                          QStringLiteral("the trial types of the catalogue in D "
                                                         "(default: Templates beside the program)"),
                                          TemplatesList});

}  // namespace
