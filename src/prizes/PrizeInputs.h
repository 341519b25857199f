#pragma once

#include "judging/PointRules.h"
#include "prizes/PrizeTypes.h"

#include <QDate>
#include <QVector>
#include <functional>

// What the gathering step needs to turn an exhibitor's animal, its point record and the standard into a TAnimalRec,
// and the texts it shows on the way. Kept apart from the data module so that each rule is a plain function.
namespace Gobelinox::Prizes {

// An animal below this total takes no further part in the run; it is listed but never ticked.
inline constexpr double kMinimumPrizePoints = 92;

// The colour kind an animal is ranked by. Its own letter names the kind ("T", "F", anything else white); when the
// breed is known but none of its schemes covers that kind, the animal is looked at as its breed's first scheme
// (marked, else coloured, else white), since that is the scheme it was judged on. `breedSchemes` is the breed's
// schemes in their order (PointSchemesByBreed), or null when the breed is not in the standard; a breed without any
// scheme keeps the letter's kind.
TTFH ResolveColourKind(const QString& tfhLetter, const QVector<Judging::PointScheme>* breedSchemes);

// The run's clock: the day ages are counted to. Injected so that an age limit can be tested on any date.
using PrizeClock = std::function<QDate()>;
PrizeClock SystemPrizeClock();

// Whole days from the birth date to `today`. An empty birth date counts from the date system's day zero
// (30-12-1899), as the stored data have always been read, so such an animal passes every age limit.
qint32 AgeInDays(const QDate& birth, const QDate& today);

// The upper-cased first character of a class text; a null QChar for an empty class.
QChar ClassLetterOf(const QString& klasse);

// The run's list of processed animals: the catalogue number, two blanks and the exhibitor's name, and, for an
// animal that takes part, a blank and its total with a point as decimal sign.
QString InfoLineText(qint32 katalognr, const QString& efternavn, const QString& fornavn);
QString InfoLineWithPoints(const QString& infoLine, double samlet);

// The two questions asked for an animal without a point record. "&Nej" to the first ends the run with nothing
// deleted or written; "&Nej" to the second stops asking for the rest of the run.
QString MissingPointsQuestion(qint32 katalognr);
QString AskAgainQuestion();

} // namespace Gobelinox::Prizes
