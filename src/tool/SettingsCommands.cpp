// settings show: the application settings as loaded, each with where it came from.
// settings set: one per-computer setting written, with the options dialog's checks.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <optional>

#include "platform/disc/DiscBurner.h"
#include "platform/registry/Hive.h"
#include "session/Setting.h"
#include "session/SettingChecks.h"
#include "session/Util.h"
#include "templates/TemplateList.h"
#include "tool/Command.h"

namespace {

// The split is the same as in ValueText: bool and int are told apart and all other types count as
// a string, so a setting of a new type needs a case in both.
QString TypeName(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Bool:
            return QStringLiteral("boolean");
        case QMetaType::Int:
            return QStringLiteral("integer");
        default:
            return QStringLiteral("string");
    }
}

// Only text is put in quotes, so a stored text 5 prints as "5" and a stored number as plain 5.
QString ValueText(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Bool:
            return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case QMetaType::Int:
            return QString::number(value.toInt());
        default:
            break;
    }
    QString text = value.toString();
    // Backslashes are doubled before quotes are escaped; in the other order the backslash added
    // for a quote would be doubled too. C:\a"b becomes C:\\a\"b.
    text.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return u'"' + text + u'"';
}

// No separator is put between the two parts, so one of them has to bring it.
QString KeyName(TRootKey root) {
    return RootKeyName(root) + TSetting::KeyPath;
}

void PrintText(const TSetting& setting, bool available, const std::optional<QString>& error) {
    PrintLine(QStringLiteral("Edition: %1").arg(TUtil::IsFullEdition ? u"full" : u"reader"));
    PrintLine(QStringLiteral("System CD burning (xorriso) available: %1")
                  .arg(available ? u"yes" : u"no"));
    std::optional<TRootKey> root;
    for (const TSetting::TValue& value : setting.Values()) {
        // The empty optional differs from every root, so the first value also gets a heading.
        // Values of one root have to stand together in Values(), or its heading would be repeated.
        if (root != value.Root) {
            root = value.Root;
            PrintLine();
            PrintLine(QStringLiteral("%1: %2 in %3")
                          .arg(value.Root == TRootKey::CurrentUser ? u"Per user" : u"Per computer",
                               KeyName(value.Root), THive::DefaultFileName(value.Root)));
        }
        // Negative widths pad on the right, and longer names are not cut. The value is filled in
        // last, so a %1 inside a stored text is not taken for a placeholder.
        PrintLine(QStringLiteral("  %1 %2 %3")
                      .arg(value.Name, -26)
                      .arg(SettingOriginName(value.Origin), -8)
                      .arg(ValueText(value.Value)));
    }
    if (error) {
        PrintLine();
        PrintLine(QStringLiteral("Loading stopped: %1").arg(*error));
    }
}

QJsonDocument Json(const TSetting& setting, bool available, const std::optional<QString>& error) {
    QJsonArray values;
    for (const TSetting::TValue& value : setting.Values()) {
        // The value goes in unescaped, unlike in PrintText: the JSON writer does its own escaping,
        // and bool and int stay a JSON boolean and number.
        values.append(QJsonObject{{QStringLiteral("name"), value.Name},
                                  {QStringLiteral("key"), KeyName(value.Root)},
                                  {QStringLiteral("type"), TypeName(value.Value)},
                                  {QStringLiteral("value"), QJsonValue::fromVariant(value.Value)},
                                  {QStringLiteral("origin"), SettingOriginName(value.Origin)}});
    }
    QJsonObject root{
        {QStringLiteral("edition"),
         TUtil::IsFullEdition ? QStringLiteral("full") : QStringLiteral("reader")},
        {QStringLiteral("systemCopyCdAvailable"), available},
        {QStringLiteral("hives"),
         QJsonObject{{QStringLiteral("user"), THive::DefaultFileName(TRootKey::CurrentUser)},
                     {QStringLiteral("machine"), THive::DefaultFileName(TRootKey::LocalMachine)}}},
        {QStringLiteral("values"), values}};
    // The key is present only after a failed load, so a script can test for it; "values" is there
    // either way.
    if (error) {
        root.insert(QStringLiteral("error"), *error);
    }
    return QJsonDocument(root);
}

int Show(ToolArgs& args) {
    const bool json = args.TakeFlag(QStringLiteral("--json"));
    // Comes after TakeFlag, because Positional rejects whatever still starts with "--".
    args.Positional(0);

    const bool available = TDiscBurner::BurningInstalled();
    TSetting setting;
    std::optional<QString> error;
    try {
        setting.Load(available);
    } catch (const EError& e) {
        // As in the program, what was loaded before the faulty value stands; it is shown, and
        // the error ends the command with a non-zero exit.
        error = e.Message();
    }
    if (json) {
        PrintJson(Json(setting, available, error));
    } else {
        PrintText(setting, available, error);
    }
    // Thrown only after the output is printed, so standard output holds the complete listing while
    // main writes the message to standard error and returns 1.
    if (error) {
        throw EError(*error);
    }
    return 0;
}

int Set(ToolArgs& args) {
    // Taken out together with its value first, so that Positional(2) sees just NAME and VALUE. The
    // default path relies on ExeDir() ending in a separator.
    const QString catalogue = args.TakeOption(QStringLiteral("--templates"))
                                  .value_or(TUtil::ExeDir() + QStringLiteral("Templates"));
    const QStringList positional = args.Positional(2);
    const QString& name = positional.at(0);
    if (!TUtil::IsFullEdition) {
        throw EError(QStringLiteral("The reader edition keeps no settings"));
    }
    // The catalogue is loaded before the check because the check is given the number of templates.
    TTemplateList templates(catalogue);
    templates.Load();
    const QVariant value = settingchecks::MachineValueFromText(
        name, positional.at(1), static_cast<int>(templates.Names().size()));

    // Loaded first, so that the other values are written back as they are stored; a faulty
    // stored value stops the command before anything is written.
    TSetting setting;
    setting.Load(TDiscBurner::BurningInstalled());
    // A false result means the name was not accepted; throwing here, ahead of Save, leaves the
    // store as it was.
    if (!setting.SetMachineValue(name, value)) {
        throw EError(QStringLiteral("Немає налаштування комп'ютера «%1»").arg(name));
    }
    setting.Save();
    // A failed write to the per-computer store is read from this text after Save; without the test
    // the command would print the value and return 0.
    if (!setting.LastMachineWriteError().isEmpty()) {
        throw EError(setting.LastMachineWriteError());
    }
    // Prints what the setting object now holds, not the text typed, in the same form as "settings
    // show".
    for (const TSetting::TValue& stored : setting.Values()) {
        if (stored.Name == name) {
            PrintLine(QStringLiteral("%1 %2").arg(stored.Name, ValueText(stored.Value)));
        }
    }
    return 0;
}

// FindCommand matches both words of the name and main strips them, so "settings set NAME 5"
// reaches Set as NAME and 5.
const RegisterToolCommand set{
    {QStringLiteral("settings set"), QStringLiteral("NAME VALUE [--templates DIR]"),
     QStringLiteral("writes one per-computer setting (as \"settings show\" names it) with the "
                    "checks of the options dialog"),
     Set}};

// Registration order does not matter: the help sorts by name, and FindCommand compares whole
// words.
const RegisterToolCommand show{
    {QStringLiteral("settings show"), QStringLiteral("[--json]"),
     QStringLiteral("every application setting as loaded, and whether it came from the store "
                    "or from its default"),
     Show}};

}  // namespace
