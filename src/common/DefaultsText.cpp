#include "common/DefaultsText.h"

#include "common/Float.h"

namespace Gobelinox::Defaults {

QString numberToText(std::optional<double> value)
{
    return value ? SysUtils::FormatFloatFixed(0, 2, *value) : QString();
}

std::optional<double> textToNumber(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    return SysUtils::ParseFloatText(text);
}

QString encodeLineBreaks(const QString& text)
{
    // A text edited on this platform may hold bare line feeds; they are line breaks all the same.
    QString s = text;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s.replace(QLatin1Char('\n'), QStringLiteral("<crlf>"));
}

QString decodeLineBreaks(const QString& text)
{
    QString s = text;
    return s.replace(QStringLiteral("<crlf>"), QStringLiteral("\r\n"));
}

} // namespace Gobelinox::Defaults
