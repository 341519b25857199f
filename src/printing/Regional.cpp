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
    return pinned ? *pinned : QLocale::system();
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
