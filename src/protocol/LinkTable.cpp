/*
 * Streams the XML once, collecting rows in file order, and checks for errors only after the loop,
 * so a caller gets a whole table or an exception. Lookups then scan those records in order.
 */
#include "protocol/LinkTable.h"

#include <QFile>
#include <QXmlStreamReader>

#include "core/Error.h"
#include "platform/files/FileError.h"

TLinkTable TLinkTable::LoadFromFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        throw EFileError(fileerror::OpenLead, file);
    }
    return LoadFromData(file.readAll(), fileName);
}

TLinkTable TLinkTable::LoadFromData(const QByteArray& data, const QString& source) {
    QXmlStreamReader xml(data);
    std::vector<Record> records;
    bool inRows = false;
    bool packet = false;
    // A syntax error also ends this loop, so the rows may be incomplete until hasError() is
    // checked.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView name = xml.name();
            if (name == u"DATAPACKET") {
                packet = true;
            } else if (name == u"ROWDATA") {
                inRows = true;
            } else if (name == u"ROW" && inRows) {
                const QXmlStreamAttributes attributes = xml.attributes();
                // A missing attribute gives an empty string; the row is still kept.
                records.push_back({attributes.value(QLatin1String("NAME")).toString(),
                                   attributes.value(QLatin1String("LABEL")).toString()});
            }
        } else if (xml.isEndElement() && xml.name() == u"ROWDATA") {
            inRows = false;
        }
    }
    // The XML reader's own text is English: the place of the fault is what the user can use.
    if (xml.hasError()) {
        throw EError(
            QStringLiteral("«%1» не є таблицею зв'язків: помилка XML у рядку %2, позиція %3")
                .arg(source)
                .arg(xml.lineNumber())
                .arg(xml.columnNumber()));
    }
    // Well-formed XML can still be something else; a packet without rows passes and gives an empty
    // table.
    if (!packet) {
        throw EError(QStringLiteral("«%1» не є таблицею зв'язків: у ній немає елемента DATAPACKET")
                         .arg(source));
    }
    return TLinkTable(std::move(records));
}

// Among duplicate names the first record wins. The pointer leads into FRecords, so it must not
// outlive the table.
const TLinkTable::Record* TLinkTable::FindByName(const QString& name) const {
    for (const Record& record : FRecords) {
        if (record.Name == name) {
            return &record;
        }
    }
    return nullptr;
}
