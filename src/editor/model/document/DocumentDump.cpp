/*
 * Describes a whole document without changing it, either as one JSON object or as a list of
 * readable lines. Both forms walk the styles, flows, paragraphs and objects in flat lists and
 * express the links between them as indexes instead of nesting one inside another. They share the
 * helpers that name and read style attributes, while the JSON form has one further helper for each
 * kind of entry.
 */
#include "editor/model/document/DocumentDump.h"

#include <QJsonArray>

#include "editor/model/document/TextStorage.h"

namespace mvdump {

namespace {

// The kind in the attribute's info decides which getter is used, since a style has a separate one
// for each type. Integers that have an enum type come out as the name of the value, so the dump
// stays readable and does not depend on the numbering.
QJsonValue AttributeValue(const TMvCustomStyle& style, TMvAttribute a) {
    const TMvAttributeInfo& info = mvattributes::Info(a);
    switch (info.kind) {
        case TMvAttributeInfo::String:
            return style.GetString(a);
        case TMvAttributeInfo::Flag:
            return style.GetFlag(a);
        case TMvAttributeInfo::Float:
            return static_cast<double>(style.GetFloat(a));
        case TMvAttributeInfo::Int32:
            if (info.enumType) {
                return QString::fromLatin1(info.enumType->Name(style.GetInt(a)));
            }
            return style.GetInt(a);
    }
    // Reached only for a kind without a case above; the result is a JSON null.
    return {};
}

QString AttributeName(TMvAttribute a) {
    const char* property = mvattributes::Info(a).property;
    // The test reads the first character, so property may be empty but not null. An attribute with
    // an empty name is listed as TabValues.
    return *property ? QString::fromLatin1(property) : QStringLiteral("TabValues");
}

// Just the attributes set on the style itself go into "defined"; one that is absent there is not
// defined by this style. QJsonObject sorts its keys, so the output does not follow the order used
// here.
QJsonObject StyleJson(const TMvCustomStyle& style) {
    QJsonObject defined;
    for (int a = 0; a < style.AttributeCount(); ++a) {
        if (style.IsDefined(a)) {
            defined[AttributeName(a)] = AttributeValue(style, a);
        }
    }
    QJsonObject o{{QStringLiteral("index"), style.Index()},
                  {QStringLiteral("class"), QString::fromLatin1(style.ClassName())},
                  {QStringLiteral("name"), style.StyleName()},
                  {QStringLiteral("useCount"), style.UseCount()},
                  {QStringLiteral("defined"), defined}};
    // The key is left out for a style without a base, unlike the parent of an object or the table
    // of a cell, where -1 stands for none.
    if (style.BasedOn()) {
        o[QStringLiteral("basedOn")] = style.BasedOn()->Index();
    }
    return o;
}

// A position becomes a pair of paragraph index and offset, for example [3, 7], with -1 as the
// index when it has no paragraph.
QJsonArray PositionJson(const TMvPosition& p) {
    return {p.Paragraph() ? p.Paragraph()->Index() : -1, p.Offset()};
}

// The flow must have a first and a last paragraph, as both are dereferenced unchecked.
QJsonObject FlowJson(const TMvFlow& flow) {
    QJsonObject o{{QStringLiteral("index"), flow.Index()},
                  {QStringLiteral("class"), QString::fromLatin1(flow.ClassName())},
                  {QStringLiteral("level"), flow.Level()},
                  {QStringLiteral("firstParagraph"), flow.First()->Index()},
                  {QStringLiteral("lastParagraph"), flow.Last()->Index()}};
    if (flow.IsSection()) {
        const auto& s = static_cast<const TMvSection&>(flow);
        o[QStringLiteral("paper")] = QJsonObject{
            {QStringLiteral("size"),
             QString::fromLatin1(mvpaper::PaperSizeType().Name(s.PaperSize()))},
            {QStringLiteral("width"), s.PaperWidth()},
            {QStringLiteral("height"), s.PaperHeight()},
            {QStringLiteral("margins"),
             QJsonArray{s.LeftMargin(), s.TopMargin(), s.RightMargin(), s.BottomMargin()}},
            {QStringLiteral("landscape"), s.Landscape()}};
    } else {
        // A flow that is not a section is taken to be a table cell. The cast is unchecked, so
        // another kind of flow would need its own branch here and in ToText.
        const auto& c = static_cast<const TMvTableCell&>(flow);
        o[QStringLiteral("table")] = c.Table() ? c.Table()->Index() : -1;
        o[QStringLiteral("start")] = c.StartPosition();
        o[QStringLiteral("end")] = c.EndPosition();
    }
    return o;
}

QJsonObject ParagraphJson(const TMvParagraph& p) {
    QJsonObject o{{QStringLiteral("index"), p.Index()},
                  {QStringLiteral("class"), QString::fromLatin1(p.ClassName())},
                  {QStringLiteral("flow"), p.Flow()->Index()},
                  {QStringLiteral("style"), p.Style()->Index()}};
    // The dynamic_cast picks out text paragraphs, and whatever is left is cast to a table without
    // a check. A further paragraph class would need a branch of its own before the else, here and
    // in ToText.
    if (const auto* text = dynamic_cast<const TMvTextParagraph*>(&p)) {
        o[QStringLiteral("text")] = text->Chars();
        QJsonArray runs;
        for (int r = 0; r < text->CharStyles().RunCount(); ++r) {
            const auto& run = text->CharStyles().RunAt(r);
            // Each character style run must have an item. Object runs differ: there an empty item
            // is normal and means text outside any object.
            runs.append(QJsonObject{{QStringLiteral("length"), run.length},
                                    {QStringLiteral("style"), run.item->Index()}});
        }
        o[QStringLiteral("styleRuns")] = runs;
        QJsonArray objects;
        for (int r = 0; r < text->Objects().RunCount(); ++r) {
            const auto& run = text->Objects().RunAt(r);
            // Runs of 5 elements without an object and 3 in object 2 come out as lengths 5 and 3
            // with objects -1 and 2.
            objects.append(
                QJsonObject{{QStringLiteral("length"), run.length},
                            {QStringLiteral("object"), run.item ? run.item->Index() : -1}});
        }
        o[QStringLiteral("objectRuns")] = objects;
    } else {
        const auto& table = static_cast<const TMvTableParagraph&>(p);
        QJsonArray columns;
        for (int c = 0; c < table.ColumnCount(); ++c) {
            columns.append(table.Column(c).defined);
        }
        o[QStringLiteral("rows")] = table.RowCount();
        o[QStringLiteral("columnWidths")] = columns;
        // Only the number of cells is given; the cells themselves are listed among the flows, each
        // with its table's index.
        o[QStringLiteral("cells")] = table.CellCount();
    }
    return o;
}

QJsonObject ObjectJson(const TMvTextObject& object) {
    QJsonObject o{{QStringLiteral("index"), object.Index()},
                  {QStringLiteral("class"), QString::fromLatin1(object.ClassName())},
                  {QStringLiteral("parent"), object.Parent() ? object.Parent()->Index() : -1},
                  {QStringLiteral("parts"), object.PartCount()},
                  {QStringLiteral("begin"), PositionJson(object.BeginPos())},
                  {QStringLiteral("end"), PositionJson(object.EndPos())}};
    // An object without a comment has no such key at all.
    if (!object.Comment().isEmpty()) {
        o[QStringLiteral("comment")] = object.Comment();
    }
    return o;
}

}  // namespace

// Keeps a paragraph on one line and makes characters visible that would otherwise be lost or look
// like a plain space. The JSON form does not use it, because Qt escapes strings itself when it
// writes JSON.
QString Escape(const QString& text) {
    QString out;
    for (const QChar c : text) {
        switch (c.unicode()) {
            case '\r':
                out += QStringLiteral("\\r");
                break;
            case '\t':
                out += QStringLiteral("\\t");
                break;
            // The backslash is doubled so that a literal \t typed in the text differs from an
            // escaped tab.
            case '\\':
                out += QStringLiteral("\\\\");
                break;
            default:
                if (c.unicode() < 0x20 || c.unicode() == 0xA0 || c.unicode() == 0xFFFC) {
                    out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
                } else {
                    out += c;
                }
        }
    }
    return out;
}

// Each entry carries its own index, and the fields that refer to other entries use the same
// numbers. Both default styles must exist, as their indexes are read unchecked.
QJsonObject ToJson(const TMvTextStorage& document) {
    QJsonArray styles, flows, paragraphs, objects;
    for (int i = 0; i < document.Styles().Count(); ++i) {
        styles.append(StyleJson(*document.Styles().Items(i)));
    }
    for (int i = 0; i < document.FlowCount(); ++i) {
        flows.append(FlowJson(*document.Flows(i)));
    }
    for (int i = 0; i < document.ParagraphCount(); ++i) {
        paragraphs.append(ParagraphJson(*document.Paragraphs(i)));
    }
    for (int i = 0; i < document.ObjectCount(); ++i) {
        objects.append(ObjectJson(*document.Objects(i)));
    }
    return {{QStringLiteral("measurementUnit"),
             QString::fromLatin1(mvunits::MeasurementUnitType().Name(document.MeasurementUnit()))},
            {QStringLiteral("mainParagraphs"), document.MainCount()},
            {QStringLiteral("sections"), document.SectionCount()},
            {QStringLiteral("tables"), document.TableCount()},
            {QStringLiteral("defaultParagraphStyle"), document.DefaultParagraphStyle()->Index()},
            {QStringLiteral("defaultCharStyle"), document.DefaultCharStyle()->Index()},
            {QStringLiteral("styles"), styles},
            {QStringLiteral("flows"), flows},
            {QStringLiteral("paragraphs"), paragraphs},
            {QStringLiteral("objects"), objects}};
}

// Gives a heading with a count for each group, followed by one indented line per entry. Flows and
// paragraphs come first, then the styles and objects that they refer to.
QStringList ToText(const TMvTextStorage& document) {
    QStringList lines;
    lines << QStringLiteral("Flows: %1 (%2 sections)")
                 .arg(document.FlowCount())
                 .arg(document.SectionCount());
    for (int i = 0; i < document.FlowCount(); ++i) {
        const TMvFlow& flow = *document.Flows(i);
        QString line = QStringLiteral("  %1 %2 paragraphs %3-%4")
                           .arg(i)
                           .arg(QString::fromLatin1(flow.ClassName()))
                           .arg(flow.First()->Index())
                           .arg(flow.Last()->Index());
        if (!flow.IsSection()) {
            // The table is dereferenced unchecked, so a cell must belong to one by the time it is
            // dumped as text.
            const auto& cell = static_cast<const TMvTableCell&>(flow);
            line += QStringLiteral(" in table %1 at %2-%3")
                        .arg(cell.Table()->Index())
                        .arg(cell.StartPosition())
                        .arg(cell.EndPosition());
        }
        lines << line;
    }
    lines << QStringLiteral("Paragraphs: %1 (%2 in the main text)")
                 .arg(document.ParagraphCount())
                 .arg(document.MainCount());
    for (int i = 0; i < document.ParagraphCount(); ++i) {
        const TMvParagraph& p = *document.Paragraphs(i);
        if (const auto* text = dynamic_cast<const TMvTextParagraph*>(&p)) {
            QStringList runs;
            for (int r = 0; r < text->CharStyles().RunCount(); ++r) {
                // Runs of 5 and 3 elements in styles 2 and 4 are shown as 5×s2 3×s4.
                runs << QStringLiteral("%1×s%2")
                            .arg(text->CharStyles().RunAt(r).length)
                            .arg(text->CharStyles().RunAt(r).item->Index());
            }
            // The text and the runs are passed in one arg call, which fills both places in a
            // single pass. With two separate calls, a paragraph that contains %5 would have the
            // runs put into its text.
            lines << QStringLiteral("  %1 [flow %2, style %3] \"%4\" runs %5")
                         .arg(i)
                         .arg(p.Flow()->Index())
                         .arg(p.Style()->Index())
                         .arg(Escape(text->Chars()), runs.join(u' '));
        } else {
            const auto& table = static_cast<const TMvTableParagraph&>(p);
            lines << QStringLiteral("  %1 [flow %2, style %3] table %4×%5, %6 cells")
                         .arg(i)
                         .arg(p.Flow()->Index())
                         .arg(p.Style()->Index())
                         .arg(table.RowCount())
                         .arg(table.ColumnCount())
                         .arg(table.CellCount());
        }
    }
    lines << QStringLiteral("Styles: %1").arg(document.Styles().Count());
    for (int i = 0; i < document.Styles().Count(); ++i) {
        const TMvCustomStyle& s = *document.Styles().Items(i);
        QStringList defined;
        for (int a = 0; a < s.AttributeCount(); ++a) {
            if (s.IsDefined(a)) {
                // Going through QVariant gives one text form for every kind of value: flags read
                // true or false, and enum values keep their names.
                defined << QStringLiteral("%1=%2").arg(AttributeName(a),
                                                       AttributeValue(s, a).toVariant().toString());
            }
        }
        lines << QStringLiteral("  %1 %2 \"%3\" uses %4%5: %6")
                     .arg(i)
                     .arg(QString::fromLatin1(s.ClassName()), s.StyleName())
                     .arg(s.UseCount())
                     .arg(s.BasedOn() ? QStringLiteral(" based on %1").arg(s.BasedOn()->Index())
                                      : QString())
                     .arg(defined.join(QStringLiteral(", ")));
    }
    lines << QStringLiteral("Objects: %1").arg(document.ObjectCount());
    for (int i = 0; i < document.ObjectCount(); ++i) {
        const TMvTextObject& o = *document.Objects(i);
        // The range reads as paragraph:offset at both ends, so (3:0)-(3:7) lies within paragraph
        // 3. Both positions must have a paragraph here, whereas the JSON form writes -1 for a
        // missing one.
        lines << QStringLiteral("  %1 %2 (%3:%4)-(%5:%6) parent %7")
                     .arg(i)
                     .arg(QString::fromLatin1(o.ClassName()))
                     .arg(o.BeginPos().Paragraph()->Index())
                     .arg(o.BeginPos().Offset())
                     .arg(o.EndPos().Paragraph()->Index())
                     .arg(o.EndPos().Offset())
                     .arg(o.Parent() ? QString::number(o.Parent()->Index())
                                     : QStringLiteral("none"));
    }
    return lines;
}

}  // namespace mvdump
