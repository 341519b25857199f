#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <optional>

// The few places where a printout follows the user's regional setting (prices, plain numbers, the signs' dates)
// all ask here, so that a test can pin the setting and everything else stays on the fixed Danish tables.
namespace Gobelinox::Print::Regional {

// The user's regional setting, or the one a test pinned.
QLocale locale();
// The setting paper is printed in on a machine whose regional setting is `system`: that one, or the Danish one
// where the machine has none (the C or POSIX locale).
QLocale paperLocale(const QLocale& system);

// Pins the setting for as long as it lives (tests), and gives the earlier one back.
class Pin
{
public:
    explicit Pin(const QLocale& locale);
    ~Pin();
    Pin(const Pin&) = delete;
    Pin& operator=(const Pin&) = delete;

private:
    std::optional<QLocale> m_previous;
};

// A price: two decimals with the local decimal sign, no thousands separator ("150,00").
QString money(double value);
// A stored number in the general form with the local decimal sign: 286.5 as "286,5", 300 as "300".
QString plainNumber(double value);
// The system's short date form.
QString shortDate(const QDate& date);

} // namespace Gobelinox::Print::Regional
