/*
 * Answers a numbered question about the program from fixed texts and build-time macros.
 */
#include "common/FileVersion.h"

#include "BuildInfo.h"

#include <QDate>

namespace Gobelinox::IOUtils {

QString GetFileVersionString(int index)
{
    switch (index) {
    case 1: return QStringLiteral("Gobelinox");
    case 2: return QStringLiteral("Skue - program til skuekontoret");
    // QStringLiteral works at compile time, so the macro must expand to a string literal.
    case 3: return QStringLiteral(SKUE_VERSION);
    case 4: return QStringLiteral("skue");
    case 5: return QStringLiteral("Copyright © Gobelinox");
    case 6: return QString();
    case 7: return QStringLiteral("skue");
    case 8: return QStringLiteral("Skue");
    case 9: return QStringLiteral(SKUE_VERSION);
    case 10: {
        const QDate released = QDate::fromString(QStringLiteral(SKUE_RELEASE_DATE), Qt::ISODate);
        // Turns year-month-day into day-month-year; a constant that does not parse gives an empty
        // text.
        return released.isValid() ? released.toString(QStringLiteral("dd-MM-yyyy")) : QString();
    }
    default: return QString();
    }
}

} // namespace Gobelinox::IOUtils
