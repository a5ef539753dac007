#pragma once

#include <QString>
#include <vector>

// The link table: one record per session datum a template field can be bound to, its field
// name (`NAME`, the field's GrName) and the label the template author sees (`LABEL`). It is
// kept in "Templates/LINKS.xml" as a data packet: <DATAPACKET><METADATA>...</METADATA>
// <ROWDATA><ROW NAME="..." LABEL="..."/>...</ROWDATA></DATAPACKET>.
class TLinkTable {
public:
    struct Record {
        QString Name;
        QString Label;
    };

    TLinkTable() = default;
    explicit TLinkTable(std::vector<Record> records) : FRecords(std::move(records)) {}

    // Reads the file; an unreadable file or a malformed packet is an EError naming the file.
    static TLinkTable LoadFromFile(const QString& fileName);
    // Reads the packet's bytes; `source` names them in the error.
    static TLinkTable LoadFromData(const QByteArray& data, const QString& source);

    const std::vector<Record>& Records() const { return FRecords; }
    int Count() const { return static_cast<int>(FRecords.size()); }
    bool IsEmpty() const { return FRecords.empty(); }
    // The record whose NAME equals the name exactly; none when there is no such record.
    const Record* FindByName(const QString& name) const;

private:
    std::vector<Record> FRecords;
};
