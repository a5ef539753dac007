// Feeds arbitrary bytes to the session file reader: it must load them or refuse them with an
// error, and a session it loads must write back to a file it reads the same way.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/Error.h"
#include "session/Meeting.h"
#include "session/SessionFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TMeeting meeting;
    try {
        sessionfile::Parse(bytes, QStringLiteral("fuzz.tvr"), meeting);
    } catch (const EError&) {
        return 0;
    }
    const QByteArray written = sessionfile::Serialize(meeting);
    TMeeting again;
    sessionfile::Parse(written, QStringLiteral("again.tvr"), again);
    if (sessionfile::Serialize(again) != written) {
        std::abort();
    }
    return 0;
}
