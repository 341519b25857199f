/*
 * Prepares values for the prize computation, such as colour kind, age and class letter, and builds
 * the Danish texts about an animal and its missing points. Apart from the system clock, the
 * results depend on the arguments alone.
 */
#include "prizes/PrizeInputs.h"

#include "common/Float.h"

namespace Gobelinox::Prizes {

// The animal's own letter stands when there are no schemes or the match is Online or Local.
// Otherwise the breed's first scheme decides, with tegnet before farvet if both are set.
TTFH ResolveColourKind(const QString& tfhLetter, const QVector<Judging::PointScheme>* breedSchemes)
{
    const TTFH own = tfhLetter == QLatin1String("T") ? tTegnet : tfhLetter == QLatin1String("F") ? tFarvet : tHvid;
    if (breedSchemes == nullptr || breedSchemes->isEmpty())
        return own;
    const Judging::SchemeMatch match = Judging::FindPointScheme(*breedSchemes, Judging::ColourKindOfLetter(tfhLetter));
    if (match.choice == Judging::SchemeChoice::Online || match.choice == Judging::SchemeChoice::Local)
        return own;
    const Judging::PointScheme& first = breedSchemes->first();
    return first.tegnet ? tTegnet : first.farvet ? tFarvet : tHvid;
}

PrizeClock SystemPrizeClock()
{
    return [] { return QDate::currentDate(); };
}

qint32 AgeInDays(const QDate& birth, const QDate& today)
{
    static const QDate dayZero(1899, 12, 30);
    // An invalid birth date counts from day zero, giving a very high age (36526 days on 1 January
    // 2000) that passes the minimum ages.
    return qint32((birth.isValid() ? birth : dayZero).daysTo(today));
}

QChar ClassLetterOf(const QString& klasse) { return klasse.isEmpty() ? QChar() : klasse.front().toUpper(); }

QString InfoLineText(qint32 katalognr, const QString& efternavn, const QString& fornavn)
{
    return QString::number(katalognr) + QStringLiteral("  ") + efternavn + QStringLiteral(", ") + fornavn;
}

QString InfoLineWithPoints(const QString& infoLine, double samlet)
{
    return infoLine + QLatin1Char(' ') + SysUtils::FormatFloatFixed(0, 1, samlet);
}

QString MissingPointsQuestion(qint32 katalognr)
{
    return QStringLiteral("Der blev ikke fundet \"Point\" til katalognr. ") + QString::number(katalognr) +
           QStringLiteral(".\r\nVil du fortsætte med præmie-beregningen ?");
}

QString AskAgainQuestion() { return QStringLiteral("Vil du spørges igen hvis der findes andre dyr uden \"Point\" ?"); }

} // namespace Gobelinox::Prizes
