#include "printing/Regional.h"

#include <QMutex>

namespace Gobelinox::Print::Regional {

namespace {

QMutex mutex;
std::optional<QLocale> pinned;

QLocale withoutGroups(QLocale locale)
{
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

} // namespace

QLocale locale()
{
    const QMutexLocker lock(&mutex);
    return pinned ? *pinned : paperLocale(QLocale::system());
}

QLocale paperLocale(const QLocale& system)
{
    // A machine without a regional setting (the C or POSIX locale of a server or a bare install) would print
    // "16 Feb 2024" and "95.5": the program is Danish, so its paper is too.
    return system.language() == QLocale::C ? QLocale(QLocale::Danish, QLocale::Denmark) : system;
}

Pin::Pin(const QLocale& locale)
{
    const QMutexLocker lock(&mutex);
    m_previous = pinned;
    pinned = locale;
}

Pin::~Pin()
{
    const QMutexLocker lock(&mutex);
    pinned = m_previous;
}

QString money(double value) { return withoutGroups(locale()).toString(value, 'f', 2); }

QString plainNumber(double value)
{
    return withoutGroups(locale()).toString(value, 'g', QLocale::FloatingPointShortest);
}

QString shortDate(const QDate& date)
{
    return date.isValid() ? locale().toString(date, QLocale::ShortFormat) : QString();
}

} // namespace Gobelinox::Print::Regional
