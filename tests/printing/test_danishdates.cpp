/*
 * Checks the wording and number forms that go on paper: Danish month and weekday names, the show's
 * title and period, ages, prices and short dates. The names are expected in Danish with no locale
 * pinned, whereas prices, plain numbers and short dates follow the regional setting, which a Pin
 * holds for as long as it lives. A missing date is passed as an invalid QDate and must give a
 * shorter or empty text, or no value.
 */
#include "printing/DanishDates.h"
#include "printing/PageElements.h"
#include "printing/Regional.h"

#include <gtest/gtest.h>

using namespace Gobelinox::Print;

TEST(DanishNames, MonthsAndWeekdaysFromTheFixedTables)
{
    const QStringList abbreviations{"jan", "feb", "mar", "apr", "maj", "jun", "jul", "aug", "sep", "okt", "nov", "dec"};
    const QStringList months{"januar", "februar", "marts",     "april",   "maj",      "juni",
                             "juli",   "august",  "september", "oktober", "november", "december"};
    for (int m = 1; m <= 12; ++m) {
        EXPECT_EQ(Danish::monthAbbreviation(m), abbreviations[m - 1]);
        EXPECT_EQ(Danish::monthName(m), months[m - 1]);
    }
    // Just outside the table on either side. An invalid QDate reports month 0, so that value can
    // turn up in practice and must give an empty name.
    EXPECT_EQ(Danish::monthName(0), QString());
    EXPECT_EQ(Danish::monthName(13), QString());
    // 11 January 2025 was a Saturday; the week through to Friday.
    const QStringList week{"lørdag", "søndag", "mandag", "tirsdag", "onsdag", "torsdag", "fredag"};
    // Seven days in a row meet each weekday once, with d as the index into the list above.
    for (int d = 0; d < 7; ++d)
        EXPECT_EQ(Danish::weekdayName(QDate(2025, 1, 11).addDays(d)), week[d]);
    EXPECT_EQ(Danish::weekdayName(QDate()), QString());
    EXPECT_EQ(Danish::capitalised(QStringLiteral("lørdag")), QStringLiteral("Lørdag"));
    EXPECT_EQ(Danish::dayShortMonthYear(QDate(2025, 5, 3)), QStringLiteral("3. maj 2025")) << "no leading zero";
}

TEST(ShowTitle, PeriodFormsAndMissingDates)
{
    // The first date names only what it does not share with the second: within a month just the
    // day, within a year day and month, otherwise all three. An end before the start is printed in
    // the order given, not swapped.
    struct Case
    {
        QDate from, to;
        const char16_t* expected;
        const char* why;
    } cases[] = {
        {{2025, 1, 11},
         {2025, 1, 12},
         u"Skue i Roskilde fra 11. til 12. januar 2025",
         "same month: the documented example"},
        {{2025, 1, 31}, {2025, 2, 1}, u"Skue i Roskilde fra 31. januar til 1. februar 2025", "month differs"},
        {{2024, 12, 30}, {2025, 1, 2}, u"Skue i Roskilde fra 30. december 2024 til 2. januar 2025", "year differs"},
        {{2025, 1, 11},
         {2024, 1, 11},
         u"Skue i Roskilde fra 11. januar 2025 til 11. januar 2024",
         "only the year differs: both years"},
        {{2025, 3, 8}, {2025, 3, 8}, u"Skue i Roskilde 8. marts 2025", "one day"},
        {{2025, 3, 8}, {}, u"Skue i Roskilde 8. marts 2025", "no end date: the one-day form, never 1899"},
        {{}, {2025, 3, 9}, u"Skue i Roskilde 9. marts 2025", "no start date: the one-day form of the end"},
        {{}, {}, u"Skue i Roskilde", "no dates: no period and no trailing blank"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Elements::showTitle(QStringLiteral("Roskilde"), c.from, c.to), QString::fromUtf16(c.expected));
    }
}

TEST(FrontPagePeriod, OneOrTwoLines)
{
    // Each line starts with a capital, and the two are parted by CR LF with none after the last.
    // The same day given twice makes a single line.
    EXPECT_EQ(Elements::frontPagePeriod(QDate(2025, 1, 11), QDate(2025, 1, 12)),
              QStringLiteral("Lørdag den 11. jan 2025\r\nSøndag den 12. jan 2025"));
    EXPECT_EQ(Elements::frontPagePeriod(QDate(2025, 1, 11), QDate(2025, 1, 11)),
              QStringLiteral("Lørdag den 11. jan 2025"));
    EXPECT_EQ(Elements::frontPagePeriod(QDate(), QDate()), QString());
}

TEST(Age, WholeYearsByDaysOver365Quarter)
{
    struct Case
    {
        QDate birth, show;
        // Text and not a number, so that an unknown age, "", can be told from an age under one
        // year, "0". Birth 21 days after the show is -0.06 years, which rounding down would turn
        // into -1.
        const char* expected;
        const char* why;
    } cases[] = {
        {{2023, 1, 11}, {2025, 1, 11}, "2", "731 days / 365.25 = 2.001"},
        {{2023, 1, 12}, {2025, 1, 11}, "1", "a day short of two years"},
        {{2024, 1, 11}, {2025, 1, 10}, "0", "365 days: under one year"},
        {{2020, 1, 11}, {2024, 1, 11}, "4", "1461 days over four years with a leap day: exactly 4"},
        {{2025, 2, 1}, {2025, 1, 11}, "0", "born after the show: truncated towards zero"},
        {{}, {2025, 1, 11}, "", "no birth date: empty"},
        {{2023, 1, 11}, {}, "", "no show date: empty, not an age from 1899"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Elements::ageText(c.birth, c.show), QString::fromLatin1(c.expected));
    }
    // Counted by the calendar and not by days: October to January is 3 months, less one as day 11
    // comes before day 15.
    EXPECT_EQ(Elements::ageInMonths(QDate(2024, 10, 15), QDate(2025, 1, 11)), 2) << "the 15th not yet reached";
    EXPECT_EQ(Elements::ageInMonths(QDate(2024, 10, 11), QDate(2025, 1, 11)), 3);
    EXPECT_FALSE(Elements::ageInMonths(QDate(), QDate(2025, 1, 11)).has_value());
}

TEST(Regional, PinnedSettingDecidesPricesNumbersAndDates)
{
    {
        // The pin must have a name: an unnamed temporary would be gone at the end of its own
        // statement, and the checks below would run under the machine's setting.
        const Regional::Pin danish(QLocale(QLocale::Danish, QLocale::Denmark));
        EXPECT_EQ(Regional::money(150), QStringLiteral("150,00"));
        EXPECT_EQ(Regional::money(1234.5), QStringLiteral("1234,50")) << "no thousands separator in a price";
        EXPECT_EQ(Regional::money(0), QStringLiteral("0,00"));
        EXPECT_EQ(Regional::plainNumber(286.5), QStringLiteral("286,5"));
        EXPECT_EQ(Regional::plainNumber(300), QStringLiteral("300"));
        // The expected text is asked of Qt, so the check is that the pinned locale is used and not
        // how its short date looks.
        EXPECT_EQ(Regional::shortDate(QDate(2025, 1, 11)),
                  QLocale(QLocale::Danish, QLocale::Denmark).toString(QDate(2025, 1, 11), QLocale::ShortFormat));
        {
            const Regional::Pin english(QLocale(QLocale::English, QLocale::UnitedStates));
            EXPECT_EQ(Regional::money(150), QStringLiteral("150.00"));
            EXPECT_EQ(Regional::plainNumber(286.5), QStringLiteral("286.5"));
        }
        EXPECT_EQ(Regional::money(150), QStringLiteral("150,00")) << "the inner pin gives the outer one back";
    }
    // With both pins gone the answer comes from the machine again, so this compares with the same
    // rule and not with a fixed locale.
    EXPECT_EQ(Regional::locale(), Regional::paperLocale(QLocale::system()));

    // Without a regional setting the paper is Danish: "16.02.2024" fits the 1.7 cm "Født" column where
    // "16 Feb 2024" was cut, and a total reads "95,5".
    const QLocale none = Regional::paperLocale(QLocale::c());
    EXPECT_EQ(none, QLocale(QLocale::Danish, QLocale::Denmark));
    // The shortest form prints the fewest digits that still read back as the same number, so 95.5
    // gets no trailing zeros.
    EXPECT_EQ(none.toString(95.5, 'g', QLocale::FloatingPointShortest), QStringLiteral("95,5"));
    EXPECT_EQ(none.toString(QDate(2024, 2, 16), QLocale::ShortFormat), QStringLiteral("16.02.2024"));
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(Regional::paperLocale(english), english) << "a machine's own setting is kept";
}
