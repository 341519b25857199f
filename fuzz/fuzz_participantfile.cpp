#include "entries/ParticipantImport.h"
#include "entries/TextFileLines.h"

#include <cstddef>
#include <cstdint>

// Any bytes read as a participant file: decoding, the header comparison and every line's fields.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Gobelinox::Entries;
    const QStringList lines =
        decodeTextLines(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (lines.isEmpty())
        return 0;
    (void)(lines.first().compare(kParticipantHeader, Qt::CaseInsensitive) == 0);
    for (const QString& line : lines) {
        const ParticipantLine parsed = parseParticipantLine(line);
        if (parsed.fields.size() != 19)
            __builtin_trap();
        if (parsed.oneName && !parsed.fields[1].isEmpty())
            __builtin_trap(); // the only name has moved to the last name
        (void)parsed.skipped();
    }
    return 0;
}
