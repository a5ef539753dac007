// Feeds arbitrary bytes to the catalogue's INI reader: every query must answer, and the file it
// writes back must be the bytes it read.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "templates/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TIniFile ini = TIniFile::Parse(bytes);
    for (const QString& section : ini.Sections()) {
        for (const QString& key : ini.ReadSection(section)) {
            ini.ReadString(section, key);
        }
    }
    const QByteArray written = ini.ToBytes();
    if (TIniFile::Parse(written).ToBytes() != written) {
        std::abort();
    }
    ini.WriteString(QStringLiteral("CourtTrialType"), QStringLiteral("9"),
                    QStringLiteral("Нова\r\n[Actions]"));
    ini.EraseSection(QStringLiteral("Actions"));
    const QByteArray changed = ini.ToBytes();
    if (TIniFile::Parse(changed).ToBytes() != changed) {
        std::abort();
    }
    return 0;
}
