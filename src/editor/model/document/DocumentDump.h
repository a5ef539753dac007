#pragma once

#include <QJsonObject>
#include <QStringList>

class TMvTextStorage;

// A document's structure as data, for the command-line tool and for comparing documents:
// flows, paragraphs with their text and style runs, styles with their defined attributes,
// objects with their ranges.
namespace mvdump {

QJsonObject ToJson(const TMvTextStorage& document);
// The same as readable lines.
QStringList ToText(const TMvTextStorage& document);
// Control characters as escapes: \r, \t, \u0013 ...
QString Escape(const QString& text);

}  // namespace mvdump
