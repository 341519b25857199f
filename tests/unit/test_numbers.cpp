#include "BuildInfo.h"
#include "common/FileVersion.h"
#include "common/Float.h"
#include "common/HexText.h"
#include "common/Integer.h"

#include <gtest/gtest.h>

#include <QDate>
#include <cmath>
#include <limits>

using namespace Gobelinox::SysUtils;
using namespace Gobelinox::StrUtils;

TEST(ParseIntLenient, ReadsTheLeadingInteger)
{
    const struct
    {
        const char* text;
        qint32 expected;
    } cases[] = {
        {" 12,15", 12},  // a blank is skipped, the comma ends the scan
        {"-0-3", -3},    // a sign counts while the value is still 0, so the second minus still applies
        {"1 234", 1234}, // blanks inside the number are skipped
        {"abc", 0},
        {"+7", 7},
        {"7-", 7},  // a minus after the first digit ends nothing but counts for nothing
        {"-+5", 5}, // the later sign wins
        {"", 0},
        {"12a34", 12},
        {"2147483647", 2147483647},
        {"2147483648", std::numeric_limits<qint32>::min()}, // 32-bit wrap, no overflow check
        {"4294967297", 1},
        {"-2147483648", std::numeric_limits<qint32>::min()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseIntLenient(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(ParseFloatText, PointNotationWithATolerantTail)
{
    const struct
    {
        const char* text;
        double expected;
    } cases[] = {
        {"12,5", 12.5},  {"12,5 kg", 12.5}, {"1.234,5", 0.0}, // two points cannot be read
        {"", 0.0},       {"0,5", 0.5},      {"x", 0.0},       {"  -3.25", -3.25}, {"95.00", 95.0},
        {"1e3", 1000.0}, {"5.", 5.0},       {".5", 0.5},      {"+2", 2.0},        {"1 2", 0.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ParseFloatText(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(ParseDanishFloat, ThousandsPointAndDecimalComma)
{
    EXPECT_DOUBLE_EQ(ParseDanishFloat(QStringLiteral("1.234,5")), 1234.5);
    EXPECT_DOUBLE_EQ(ParseDanishFloat(QStringLiteral("95")), 95.0);
    EXPECT_DOUBLE_EQ(ParseDanishFloat(QStringLiteral("1.5")), 15.0); // the point is a thousands separator
    EXPECT_DOUBLE_EQ(ParseDanishFloat(QStringLiteral("94,5 p")), 94.5);
}

TEST(FormatDanishFloat, GroupsThousandsWithPoints)
{
    const struct
    {
        int width;
        int decimals;
        double number;
        const char* expected;
    } cases[] = {
        {0, 2, 1234567.891, "1.234.567,89"},
        {0, 0, -123456, "-123.456"}, // no point straight after the minus
        {0, 1, 101.5, "101,5"},
        {6, 1, 0.5, "   0,5"},
        {0, 0, 1000, "1.000"},
        {0, 0, -1000, "-1.000"},
        {0, 2, 999.999, "1.000,00"},
        {3, 2, 12.5, "12,50"}, // nothing is cut when the text is longer than the width
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDanishFloat(c.width, c.decimals, c.number).toStdString(), c.expected) << c.number;
}

TEST(FormatFloatFixed, PointAndRightAlignment)
{
    EXPECT_EQ(FormatFloatFixed(0, 2, 95), QStringLiteral("95.00"));
    EXPECT_EQ(FormatFloatFixed(8, 1, -2.26), QStringLiteral("    -2.3"));
    EXPECT_EQ(FormatFloatFixed(2, 3, 1.5), QStringLiteral("1.500"));
}

TEST(RoundTo2Decimals, RoundsTheFractionToHundredths)
{
    EXPECT_DOUBLE_EQ(RoundTo2Decimals(12.344), 12.34);
    EXPECT_DOUBLE_EQ(RoundTo2Decimals(12.346), 12.35);
    EXPECT_DOUBLE_EQ(RoundTo2Decimals(-1.006), -1.01);
    EXPECT_DOUBLE_EQ(RoundTo2Decimals(0.125), 0.12); // an exact tie goes to the even hundredth
    EXPECT_DOUBLE_EQ(RoundTo2Decimals(0.375), 0.38);
    EXPECT_TRUE(std::isnan(RoundTo2Decimals(std::nan(""))));
    EXPECT_TRUE(std::isinf(RoundTo2Decimals(INFINITY)));
}

TEST(Padding, LeftSpacesAndZeros)
{
    EXPECT_EQ(PadLeftSpaces(42, 5), QStringLiteral("   42"));
    EXPECT_EQ(PadLeftSpaces(123456, 3), QStringLiteral("123456"));
    EXPECT_EQ(PadLeftZeros(42, 5), QStringLiteral("00042"));
    EXPECT_EQ(PadLeftZeros(-5, 3), QStringLiteral("0-5")); // the minus stays after the zeros
}

TEST(HexText, FourDigitsPerUtf16Unit)
{
    EXPECT_EQ(EncodeHexText(QString()), QString());
    EXPECT_EQ(EncodeHexText(QStringLiteral("Aæ€")), QStringLiteral("004100E620AC"));
    EXPECT_EQ(DecodeHexText(QStringLiteral("004100E620AC")), QStringLiteral("Aæ€"));
    const QString emoji = QString::fromUtf8("kode\xF0\x9F\x90\x87");
    EXPECT_EQ(DecodeHexText(EncodeHexText(emoji)), emoji);
}

TEST(FileVersion, VersionAndReleaseDateFromTheBuild)
{
    using Gobelinox::IOUtils::GetFileVersionString;
    EXPECT_EQ(GetFileVersionString(3), QStringLiteral(SKUE_VERSION));
    const QDate released = QDate::fromString(GetFileVersionString(10), QStringLiteral("dd-MM-yyyy"));
    EXPECT_TRUE(released.isValid());
    EXPECT_EQ(released, QDate::fromString(QStringLiteral(SKUE_RELEASE_DATE), Qt::ISODate));
    EXPECT_EQ(GetFileVersionString(1), QStringLiteral("Gobelinox"));
    EXPECT_EQ(GetFileVersionString(0), QString());
    EXPECT_EQ(GetFileVersionString(11), QString());
}
