/*
 * Looks Danish month and weekday names up in fixed tables and builds written dates from them. The
 * two date writers check the date first, then take the month's name from the lookup functions,
 * which answer a number outside 1-12 with an empty string.
 */
#include "printing/DanishDates.h"

namespace Gobelinox::Print::Danish {

namespace {

const char16_t* const months[] = {u"januar", u"februar", u"marts",     u"april",   u"maj",      u"juni",
                                  u"juli",   u"august",  u"september", u"oktober", u"november", u"december"};
const char16_t* const shortMonths[] = {u"jan", u"feb", u"mar", u"apr", u"maj", u"jun",
                                       u"jul", u"aug", u"sep", u"okt", u"nov", u"dec"};
// Monday first, as QDate::dayOfWeek counts.
const char16_t* const weekdays[] = {u"mandag", u"tirsdag", u"onsdag", u"torsdag", u"fredag", u"lørdag", u"søndag"};

} // namespace

QString monthName(int month) { return month >= 1 && month <= 12 ? QString::fromUtf16(months[month - 1]) : QString(); }

QString monthAbbreviation(int month)
{
    return month >= 1 && month <= 12 ? QString::fromUtf16(shortMonths[month - 1]) : QString();
}

QString weekdayName(const QDate& date)
{
    // dayOfWeek gives 0 for an invalid date, which would index before the table; Monday's 1
    // becomes index 0.
    return date.isValid() ? QString::fromUtf16(weekdays[date.dayOfWeek() - 1]) : QString();
}

QString capitalised(const QString& text) { return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1); }

QString dayMonthYear(const QDate& date)
{
    // Without this an invalid date, whose parts are all 0, would come out as "0.  0".
    if (!date.isValid())
        return {};
    return QStringLiteral("%1. %2 %3").arg(date.day()).arg(monthName(date.month())).arg(date.year());
}

QString dayShortMonthYear(const QDate& date)
{
    if (!date.isValid())
        return {};
    return QStringLiteral("%1. %2 %3").arg(date.day()).arg(monthAbbreviation(date.month())).arg(date.year());
}

} // namespace Gobelinox::Print::Danish
