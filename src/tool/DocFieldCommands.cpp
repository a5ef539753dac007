// doc fields: the input fields and reproduction regions of an editor document (.mvd or .rtf):
// each field's class, group name, value, prefix and suffix; each region's rows with the fields
// of every row.
// doc fill: sets field values and region row counts through the fields' own operations and
// writes the document in the native format, for scripted checks of templates.

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <map>

#include "editor/io/RtfFilter.h"
#include "editor/model/document/NativeFilter.h"
#include "editor/objects/InputObject.h"
#include "editor/objects/ObjectClasses.h"
#include "editor/objects/ReproductingObject.h"
#include "tool/Command.h"
#include "tool/DocumentFile.h"

namespace {

QString Quoted(const QString& text) {
    QString escaped = text;
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return u'"' + escaped + u'"';
}

// One field as JSON. An empty field gives an empty value without asking GetValueText. The id
// appears only here, not in FieldLine.
QJsonObject FieldJson(const TMvInputObject& field) {
    return {{QStringLiteral("class"), QString::fromLatin1(field.ClassName())},
            {QStringLiteral("grName"), field.GrName()},
            {QStringLiteral("id"), field.ID()},
            {QStringLiteral("value"), field.IsEmpty() ? QString() : field.GetValueText()},
            {QStringLiteral("prefix"), field.Prefix()},
            {QStringLiteral("suffix"), field.Suffix()}};
}

QString FieldLine(const TMvInputObject& field) {
    // All five texts go into a single arg call, which substitutes them in one pass, so a "%2"
    // inside a field's value is printed as it is.
    return QStringLiteral("%1 %2 value %3 prefix %4 suffix %5")
        .arg(QString::fromLatin1(field.ClassName()), Quoted(field.GrName()),
             Quoted(field.IsEmpty() ? QString() : field.GetValueText()), Quoted(field.Prefix()),
             Quoted(field.Suffix()));
}

// The fields outside regions and the regions, in document order.
std::vector<const TMvTextObject*> TopLevel(const TMvTextStorage& document) {
    std::vector<const TMvTextObject*> objects;
    for (int i = 0; i < document.ObjectCount(); ++i) {
        const TMvTextObject* object = document.Objects(i);
        const bool region = dynamic_cast<const TMvReproductingObject*>(object) != nullptr;
        // A field whose parent repeats is skipped here because DocFields reaches it through its
        // region's rows; listing it here too would show it twice. A region is kept whatever its
        // parent is.
        const bool inRegion = object->Parent() && object->Parent()->RepetitionCount() > 0;
        if (region || (object->IsInputClass() && !inRegion)) {
            objects.push_back(object);
        }
    }
    return objects;
}

// The JSON items are collected in both modes; without --json the text lines are printed along the
// way and the items are dropped at the end.
int DocFields(ToolArgs& args) {
    const bool json = args.TakeFlag(QStringLiteral("--json"));
    const std::unique_ptr<TMvTextStorage> document =
        tooldoc::ReadDocument(args.Positional(1).first());
    QJsonArray items;
    for (const TMvTextObject* object : TopLevel(*document)) {
        if (const auto* field = dynamic_cast<const TMvInputObject*>(object)) {
            items.append(FieldJson(*field));
            if (!json) {
                PrintLine(FieldLine(*field));
            }
            continue;
        }
        // TopLevel returns only regions and input-class objects, and the fields have been handled
        // above, so the cast relies on that selection. Widening TopLevel's filter means changing
        // this branch as well.
        const auto& region = static_cast<const TMvReproductingObject&>(*object);
        QJsonArray rows;
        if (!json) {
            PrintLine(
                QStringLiteral("TMvReproductingObject %1 prefix %2 suffix %3 rows %4")
                    .arg(Quoted(region.Comment()), Quoted(region.Prefix()), Quoted(region.Suffix()))
                    .arg(region.RowCount()));
        }
        // Walks the region row by row, while FieldAt takes the field's index first and the row
        // second. Row numbers start at 0, both in the output and in the loop.
        for (int row = 0; row < region.RowCount(); ++row) {
            QJsonArray fields;
            for (int i = 0; i < region.FieldsPerRow(); ++i) {
                const TMvInputObject& field = *region.FieldAt(i, row);
                fields.append(FieldJson(field));
                if (!json) {
                    PrintLine(QStringLiteral("  row %1: ").arg(row) + FieldLine(field));
                }
            }
            rows.append(fields);
        }
        items.append(QJsonObject{{QStringLiteral("class"), QStringLiteral("TMvReproductingObject")},
                                 {QStringLiteral("comment"), region.Comment()},
                                 {QStringLiteral("prefix"), region.Prefix()},
                                 {QStringLiteral("suffix"), region.Suffix()},
                                 {QStringLiteral("rowCount"), region.RowCount()},
                                 {QStringLiteral("rows"), rows}});
    }
    if (json) {
        // Printed once after the loop, so the output is a single JSON object even for a document
        // with no fields, whose "objects" array is then empty.
        PrintJson(QJsonDocument(QJsonObject{{QStringLiteral("objects"), items}}));
    }
    return tooldoc::ExitStatus();
}

// NAME=VALUE, or NAME#ROW=VALUE for the field of one row of its region.
struct Assignment {
    QString name;
    // -1 means no row was given: the value then goes to every field of that name.
    int row = -1;
    QString value;
};

// Splits at the first '=', so the value may contain more of them or be empty: "Note=a=b" gives the
// name "Note" and the value "a=b". The option's name is used only in the error messages.
Assignment ParseAssignment(const QString& text, const QString& option) {
    const qsizetype equals = text.indexOf(u'=');
    // Covers both a missing '=' (-1) and an empty name (0).
    if (equals <= 0) {
        throw EUsage(QStringLiteral("%1 needs NAME=VALUE, not %2").arg(option, text));
    }
    Assignment a;
    a.name = text.left(equals);
    a.value = text.mid(equals + 1);
    // Only the name part is searched, so a '#' in the value is plain text, and a name that begins
    // with '#' is kept whole. "Sum#2=15" gives name "Sum", row 2 and value "15".
    if (const qsizetype hash = a.name.indexOf(u'#'); hash > 0) {
        bool ok = false;
        a.row = a.name.mid(hash + 1).toInt(&ok);
        // Negative rows are refused so that -1 keeps its meaning of "no row given".
        if (!ok || a.row < 0) {
            throw EUsage(
                QStringLiteral("%1: %2 is no row number").arg(option, a.name.mid(hash + 1)));
        }
        // The name is cut last, because the row number and the error message above are still read
        // from its full form.
        a.name = a.name.left(hash);
    }
    return a;
}

// The region holding a field of that group name, or whose comment is the name.
TMvReproductingObject* FindRegion(const TMvTextStorage& document, const QString& name) {
    // The first match in document order wins, whether by a region's comment or by a field inside
    // one. A field of that name outside any region doesn't end the search. Returns null when
    // nothing matches.
    for (int i = 0; i < document.ObjectCount(); ++i) {
        TMvTextObject* object = document.Objects(i);
        if (auto* region = dynamic_cast<TMvReproductingObject*>(object)) {
            if (region->Comment() == name) {
                return region;
            }
        }
        if (const auto* field = dynamic_cast<const TMvInputObject*>(object);
            field && field->GrName() == name) {
            if (auto* region = dynamic_cast<TMvReproductingObject*>(field->Parent())) {
                return region;
            }
        }
    }
    return nullptr;
}

int DocFill(ToolArgs& args) {
    const std::optional<QString> out = args.TakeOption(QStringLiteral("--out"));
    std::vector<Assignment> sets;
    // Each call takes one --set, so the loop gathers a repeated option until none is left; --rows
    // is gathered the same way below.
    while (const std::optional<QString> set = args.TakeOption(QStringLiteral("--set"))) {
        sets.push_back(ParseAssignment(*set, QStringLiteral("--set")));
    }
    std::vector<Assignment> rows;
    while (const std::optional<QString> row = args.TakeOption(QStringLiteral("--rows"))) {
        rows.push_back(ParseAssignment(*row, QStringLiteral("--rows")));
    }
    // Taken once all options are gone, so exactly one argument, the input file, may remain.
    const QString in = args.Positional(1).first();
    if (!out) {
        throw EUsage(QStringLiteral("--out OUT.mvd is needed"));
    }
    // Checked before the input is read, so a wrong output name fails early. The case of the
    // extension doesn't matter.
    if (QFileInfo(*out).suffix().compare(QStringLiteral("mvd"), Qt::CaseInsensitive) != 0) {
        throw EUsage(QStringLiteral("the output must be a Mervik Text Document (.mvd)"));
    }
    const std::unique_ptr<TMvTextStorage> document = tooldoc::ReadDocument(in);
    // Row counts are set before any value, so that --set can address rows that --rows has just
    // added. With "--rows Items=3 --set Qty#2=5" the region has its rows 0 to 2 by the time row 2
    // is looked up.
    for (const Assignment& r : rows) {
        TMvReproductingObject* region = FindRegion(*document, r.name);
        bool ok = false;
        const int count = r.value.toInt(&ok);
        if (!region) {
            // The placeholders stand in a different order from the arguments: %1 is the region's
            // name and %2 the input file.
            throw EError(QStringLiteral("У «%2» немає області повторення %1").arg(r.name, in));
        }
        if (!ok || count < 1) {
            throw EUsage(QStringLiteral("--rows %1: %2 is no row count").arg(r.name, r.value));
        }
        region->SetRepetitionCount(count);
        // The count is read back because the region may end up with a different number of rows;
        // the command then stops before anything is written.
        if (region->RowCount() != count) {
            throw EError(
                QStringLiteral("Область повторення %1 не вміщує %2 рядків").arg(r.name).arg(count));
        }
    }
    // Assignments are applied one after another, so when two of them reach the same field, the
    // later one in the list stays.
    for (const Assignment& s : sets) {
        int found = 0;
        for (int i = 0; i < document->ObjectCount(); ++i) {
            auto* field = dynamic_cast<TMvInputObject*>(document->Objects(i));
            // The copy number is compared only when a row was given. Without one, each input field
            // with that group name is filled, in all rows and outside regions too.
            if (!field || field->GrName() != s.name ||
                (s.row >= 0 && field->CopyNumber() != s.row)) {
                continue;
            }
            field->SetValueText(s.value);
            ++found;
        }
        // A name or row that matches no field is an error rather than a silent skip, so a mistyped
        // template field can't go unnoticed. It is thrown before WriteDocument, and no output is
        // written.
        if (found == 0) {
            throw EError(QStringLiteral("У «%3» немає поля %1%2")
                             .arg(s.name,
                                  s.row >= 0 ? QStringLiteral(" у рядку %1").arg(s.row) : QString(),
                                  in));
        }
    }
    tooldoc::WriteDocument(*document, *out, TMvNativeFilter::Class());
    return tooldoc::ExitStatus();
}

const RegisterToolCommand docFields(
    {QStringLiteral("doc fields"), QStringLiteral("FILE [--json]"),
     QStringLiteral("list the input fields and reproduction regions of an editor document"),
     DocFields});

const RegisterToolCommand docFill(
    {QStringLiteral("doc fill"),
     QStringLiteral("FILE --set NAME[#ROW]=VALUE... [--rows REGION=N] --out OUT.mvd"),
     QStringLiteral("fill fields and set region row counts, writing a native document"), DocFill});

}  // namespace
