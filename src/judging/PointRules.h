#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace Gobelinox::Data {
class Dataset;
struct Record;
} // namespace Gobelinox::Data

// The rules that choose a breed's scoring scheme, lay out the score rows of an animal's class, store them in a
// point record and check a score. The points window applies them on entry; the prize computation and the
// result prints read by the same rules.
namespace Gobelinox::Judging {

// ---------------------------------------------------------------------------------------------------- schemes

// The colour kinds a scheme applies to, or those an animal is looked at as.
struct ColourKinds
{
    bool marked = false;   // Tegnet
    bool coloured = false; // Farvet
    bool white = false;    // Hvid
};

// The kinds of a variant-list row (cdsVarlist): its Tegnet, Farvet and Hvid flags.
ColourKinds ColourKindsFromRecord(const Data::Dataset& varieties, const Data::Record& record);
// The single kind an animal's colour letter names: "T" marked, "F" coloured, anything else white.
ColourKinds ColourKindOfLetter(const QString& letter);

// One scoring scheme (a RacePoint row) as the rules need it.
struct PointScheme
{
    bool tegnet = false;
    bool farvet = false;
    bool hvid = false;
    QString onlineUQ; // empty for a scheme made locally
    // The maxima by field name (Vaegt … Kondition, Manke, A … F); a field left empty is absent.
    QHash<QString, int> maxima;

    int maximum(const QString& field) const { return maxima.value(field, 0); }
    // The maximum as the score grid shows it: empty when the field is.
    QString maximumText(const QString& field) const;
};

// The scheme in a row of a RacePoint dataset (cdsRacePoint, cdsRacePointSrch or a copy of their fields).
PointScheme PointSchemeFromRecord(const Data::Dataset& schemes, const Data::Record& record);
// The schemes in a dataset's view, in its order: cdsRacePointSrch holds those of the current cdsRaceSrch breed.
QVector<PointScheme> PointSchemesInView(const Data::Dataset& schemes);
// A breed's schemes from every row of a RacePoint dataset, whatever its view shows, ordered by Sortering, then Bem.
QVector<PointScheme> PointSchemesOfBreed(const Data::Dataset& schemes, const QString& raceUQ);
// Every breed's schemes at once, by RaceUQ, in the same order: for runs over many animals.
QHash<QString, QVector<PointScheme>> PointSchemesByBreed(const Data::Dataset& schemes);

enum class SchemeChoice
{
    None,   // the breed has no scheme
    Online, // a herd-book scheme for one of the kinds
    Local,  // a local scheme for one of the kinds
    First   // no scheme names the kinds: the breed's first
};

struct SchemeMatch
{
    int index = -1; // into the breed's schemes; -1 with SchemeChoice::None
    SchemeChoice choice = SchemeChoice::None;
};

// Herd-book schemes come before local ones whatever their order, so that a breed's updated standard wins over
// a scheme kept from before.
SchemeMatch FindPointScheme(const QVector<PointScheme>& breedSchemes, ColourKinds kinds);

// ---------------------------------------------------------------------------------------------------- layouts

enum class LayoutKind
{
    Ordinary, // the breed's scheme
    Q,        // pet rabbits
    D,        // doe with litter
    K         // products
};

struct ScoreRow
{
    QString label;
    QString maximum; // as the grid shows it; may be empty (class Q)
    QString field;   // the point field the row is stored in
};

struct ScoreLayout
{
    LayoutKind kind = LayoutKind::Ordinary;
    QChar productLetter; // class K: the first letter of Andreklasser, upper-cased
    QVector<ScoreRow> rows;
};

// What of an animal decides its layout.
struct LayoutAnimal
{
    QString klasse;       // Dyr.Klasse
    QString race;         // the breed's name
    QString andreklasser; // Dyr.Andreklasser
};

// Classes D and K have fixed layouts; every other class is judged on the breed's scheme.
bool ClassNeedsScheme(const QString& klasse);
// No points are entered for class I.
bool ClassIsJudged(const QString& klasse);

// The rows for the animal; none for class I, or for a class that needs a scheme when `scheme` is null.
std::optional<ScoreLayout> BuildScoreLayout(const LayoutAnimal& animal, const PointScheme* scheme);

// The refusal of an animal whose class needs a scheme when its breed has none, and of a class I animal.
QString NoPointSchemeText();
QString ClassNotJudgedText();

// The point record's marker of a layout: "", "Q", "D" or "K".
QString CalcMarker(LayoutKind kind);

// The label a scheme field shows in the score grid and on the prints; the field's own name when it has none.
QString CategoryLabel(const QString& field);
// The scheme field a label belongs to, compared without regard to case; empty when none.
QString CategoryOfLabel(const QString& label);
// The categories of the ordinary layout in their order (without the lion-head moves).
const QStringList& OrdinaryCategoryOrder();
// The point fields emptied before a layout is stored: every category and the litter fields, not the unused
// Hovedbrystfarve.
const QStringList& ClearedPointFields();

// ---------------------------------------------------------------------------------------------------- storing

// The point field a row of the layout is stored in, or empty when the row is not stored: the ordinary layout
// by the row's label, the fixed ones by position (class K stores a sixth row only for T and Ø).
QString StoredField(const ScoreLayout& layout, int row);

// Empties Calc and the category fields of the point record being edited, sets Calc and stores each row's
// value (an empty cell stores nothing). The values are read in Danish notation, as the totals read them. A
// value that is no number throws a Gobelinox::Error naming the row and the text, before anything is changed.
void StoreScore(Data::Dataset& point, const ScoreLayout& layout, const QStringList& values);
// The stored values of the current point record, one text per row (empty where nothing is stored).
QStringList LoadScore(Data::Dataset& point, const ScoreLayout& layout);

// ---------------------------------------------------------------------------------------------------- checking

// The running total: the values from the top, each read with ParseDanishFloat, until the first that reads
// exactly 0 (an empty cell too), which makes the total 0.
double RunningTotal(const QStringList& values);
// "Ialt " + the total with one decimal + " point".
QString TotalLabelText(double total);

// Whether a value has more than one decimal: its fraction × 1000, rounded half to even, is no multiple of 100.
bool HasMoreThanOneDecimal(double value);

enum class ScoreRefusal
{
    None,
    MoreThanOneDecimal, // `row` holds the value
    Above100,           // the rounded total is above 100
    DiffersFromJudge    // the rounded total is not the judge's total
};

struct ScoreVerdict
{
    ScoreRefusal refusal = ScoreRefusal::None;
    // The total to store as Samlet (rounded to one decimal); for a refusal the total so far.
    double total = 0;
    int row = -1;         // the row that ended the walk: the zero, the value with two decimals; -1 otherwise
    double lastValue = 0; // the last value read
    bool stoppedAtZero = false;

    bool accepted() const { return refusal == ScoreRefusal::None; }
};

// Checks the values of a layout from the top against the judge's total (both read with ParseDanishFloat). The
// sum and the judge's total are compared rounded to one decimal, since a sum of one-decimal values is seldom
// exact in binary (5 + 9,5 + 14,5 + 9,5 + 9,5 + 9,3 + 33,4 + 4,8 is 95,49999999999999).
ScoreVerdict CheckScore(const QStringList& values, const QString& judgeTotal);

// The message a refusal is shown with: the three-part text for too many decimals and a total above 100 (it
// always lists all three causes), the difference text otherwise; empty for an accepted score.
QString ScoreRefusalText(const ScoreVerdict& verdict);

} // namespace Gobelinox::Judging
