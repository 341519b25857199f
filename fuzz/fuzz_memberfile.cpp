#include "entries/MemberImport.h"
#include "entries/TextFileLines.h"

#include <cstddef>
#include <cstdint>

// Any bytes read as a member file: decoding, the header comparison and every line's fields.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Gobelinox::Entries;
    const QStringList lines =
        decodeTextLines(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (lines.isEmpty())
        return 0;
    (void)(lines.first().compare(kMemberHeader, Qt::CaseInsensitive) == 0);
    for (const QString& line : lines) {
        const MemberLine parsed = parseMemberLine(line);
        if (parsed.fields.size() != 9)
            __builtin_trap();
        if (parsed.importable() && parsed.empty())
            __builtin_trap();
    }
    return 0;
}
