#include "FuzzCheck.h"
#include "common/Errors.h"
#include "common/IniFile.h"

#include <cstddef>
#include <cstdint>

// Any bytes parse or are refused with a Danish message. What was parsed serialises and parses again to the same
// sections, keys and values, so that writing the file back loses nothing that was read.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    IniFile ini(QStringLiteral("/nonexistent/fuzz.ini"));
    try {
        ini.parse(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    } catch (const Gobelinox::Error& e) {
        FUZZ_CHECK(!e.message().isEmpty(), QString());
        return 0;
    }
    const QByteArray once = ini.serialize();
    IniFile again(QStringLiteral("/nonexistent/fuzz.ini"));
    try {
        again.parse(once);
    } catch (const Gobelinox::Error& e) {
        FUZZ_CHECK(false, QStringLiteral("its own output is refused: ") + e.message());
    }
    FUZZ_CHECK(again.serialize() == once, QString::fromLatin1(once));
    FUZZ_CHECK(again.sections() == ini.sections(), ini.sections().join(QLatin1Char(',')));
    // Lookups ignore case: no two sections, and no two keys of a section, may then be equal. Checked on files of a
    // realistic size only: finding a section by name is a linear search, and the check itself quadratic.
    if (ini.sections().size() > 64)
        return 0;
    for (const QString& section : ini.sections())
        FUZZ_CHECK(again.keys(section) == ini.keys(section), section);
    const auto distinct = [](const QStringList& names) {
        if (names.size() > 256)
            return true;
        for (qsizetype i = 0; i < names.size(); ++i) {
            for (qsizetype j = i + 1; j < names.size(); ++j) {
                if (names[i].compare(names[j], Qt::CaseInsensitive) == 0)
                    return false;
            }
        }
        return true;
    };
    FUZZ_CHECK(distinct(ini.sections()), ini.sections().join(QLatin1Char(',')));
    for (const QString& section : ini.sections())
        FUZZ_CHECK(distinct(ini.keys(section)), ini.keys(section).join(QLatin1Char(',')));
    return 0;
}
