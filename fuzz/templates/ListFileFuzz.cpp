// Feeds arbitrary bytes to the reader of the catalogue's list files (the actions and the
// participant roles of a trial type): every file reads as a list, and a list written back reads
// as the same list.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "CatalogueFiles.h"
#include "templates/ListFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList lines = listfile::Read(fuzzfiles::Put(QStringLiteral("actions.1"), bytes));
    const QString again = fuzzfiles::Folder() + QStringLiteral("actions.2");
    listfile::Write(again, lines);
    if (listfile::Read(again) != lines) {
        std::abort();
    }
    return 0;
}
