#pragma once

#include <QString>
#include <QtGlobal>
#include <compare>

namespace Gobelinox::Fb {

// Money as the database stores it (NUMERIC(18,2)): a whole number of hundredths. Never a double, so that
// fees and prices add up to the øre.
class Currency
{
public:
    constexpr Currency() = default;
    static constexpr Currency fromCents(qint64 cents) { return Currency(cents); }
    static constexpr Currency fromUnits(qint64 units) { return Currency(units * 100); }

    constexpr qint64 cents() const { return m_cents; }

    // "-12.34": point notation, always two decimals (the database's literal form).
    QString toString() const;
    // Accepts "12", "12.3", "12,30", "-0.05"; false for anything else or more than two decimals.
    static bool parse(const QString& text, Currency* result);

    constexpr Currency operator+(Currency other) const { return Currency(m_cents + other.m_cents); }
    constexpr Currency operator-(Currency other) const { return Currency(m_cents - other.m_cents); }
    constexpr auto operator<=>(const Currency&) const = default;

private:
    constexpr explicit Currency(qint64 cents) : m_cents(cents) {}
    qint64 m_cents = 0;
};

} // namespace Gobelinox::Fb
