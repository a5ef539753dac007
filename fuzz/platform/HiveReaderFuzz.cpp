// Feeds arbitrary bytes to the settings hive reader: it must read them or refuse them with an
// error, and a hive it reads must write a text that reads back to the same text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/Error.h"
#include "platform/registry/RegFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TRegFile hive;
    try {
        hive = TRegFile::Parse(bytes, QStringLiteral("fuzz.reg"));
    } catch (const EError&) {
        return 0;
    }
    const QByteArray text = hive.ToText();
    if (TRegFile::Parse(text, QStringLiteral("again.reg")).ToText() != text) {
        std::abort();
    }
    return 0;
}
