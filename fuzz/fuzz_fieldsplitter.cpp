#include "entries/FieldSplitter.h"

#include <cstddef>
#include <cstdint>

// Any line splits without fault; a line without quote characters splits exactly at its separators, so that
// joining the fields gives the line back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString line = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    Gobelinox::Entries::FieldSplitter splitter(line);
    QStringList fields;
    while (!splitter.atEnd()) {
        fields << splitter.next();
        if (fields.size() > line.size() + 1)
            __builtin_trap(); // every field but the last consumes at least its separator
    }
    if (!line.contains(QLatin1Char('"')) && fields.join(QLatin1Char(';')) != line)
        __builtin_trap();
    for (const QString& f : fields) {
        if (f.size() > line.size())
            __builtin_trap();
    }
    return 0;
}
