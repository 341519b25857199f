/*
 * Prefers an Error's stored QString; other exceptions' what() is read as local 8-bit text.
 */
#include "common/Errors.h"

namespace Gobelinox {

QString exceptionText(const std::exception& e)
{
    if (const auto* error = dynamic_cast<const Error*>(&e))
        return error->message();
    return QString::fromLocal8Bit(e.what());
}

} // namespace Gobelinox
