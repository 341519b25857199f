#include "common/IniFile.h"

#include <cstddef>
#include <cstdint>

// Any bytes must parse, and what was parsed must serialise and parse again to the same sections and keys.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    IniFile ini(QStringLiteral("/nonexistent/fuzz.ini"));
    ini.parse(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    const QByteArray once = ini.serialize();
    IniFile again(QStringLiteral("/nonexistent/fuzz.ini"));
    again.parse(once);
    if (again.serialize() != once)
        __builtin_trap();
    return 0;
}
