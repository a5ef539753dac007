// Feeds arbitrary bytes to the reader of the link table ("LINKS.xml"): it must read them or
// refuse them with an error, and a table it reads must find each record's name at the first
// record of that name.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/Error.h"
#include "protocol/LinkTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TLinkTable table;
    try {
        table = TLinkTable::LoadFromData(bytes, QStringLiteral("LINKS.xml"));
    } catch (const EError&) {
        return 0;
    }
    if (table.Count() != static_cast<int>(table.Records().size()) ||
        table.IsEmpty() != (table.Count() == 0)) {
        std::abort();
    }
    for (const TLinkTable::Record& record : table.Records()) {
        const TLinkTable::Record* found = table.FindByName(record.Name);
        if (!found || found->Name != record.Name || found > &record) {
            std::abort();
        }
    }
    return 0;
}
