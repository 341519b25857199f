#pragma once

#include <QChar>
#include <QString>
#include <array>
#include <optional>

// The records the honour-prize computation works on. They are plain on purpose: the run gathers them from the
// data module once, and everything after that (choosing candidates, ranking) never touches a dataset, so it can be
// worked through by hand and tested without a database.
namespace Gobelinox::Prizes {

// An animal's sex, or for an animal entered as a group its make-up.
enum TKoen
{
    kHan,
    kHun,
    k30,
    k21,
    k12,
    k03
};

// Colour kinds in their order of precedence: a lower value ranks ahead when everything else is equal.
enum TTFH
{
    tTegnet,
    tFarvet,
    tHvid
};

enum TPraemieType
{
    pUkendt,
    pEnkeltdyr,
    pGrphan,
    pGrphun,
    pStamme12,
    pStamme21,
    pKol13,
    pKol22,
    pKol31,
    pHunMedUnger,
    pFamiliegruppe,
    pElitegrp,
    pProdukt
};

// The stored Koen text read as a sex: anything that is not one of the five known texts counts as a female, as
// the stored data have always been read.
TKoen KoenFromText(const QString& koen);
// The text stored in Praemie.PrmType.
QString PrmTypeText(TPraemieType type);
// The type's part of the run's log line; empty for pUkendt, which never reaches the log.
QString PrmTypeLogText(TPraemieType type);
// The Calc letter stored with a result: "T", "F" or "H".
QString CalcText(TTFH kind);
// Whether the log line and the ranking treat the type as a group whose other members are listed in prmandre.
bool IsGroupType(TPraemieType type);

// One prize-eligible animal as gathered, and (as a copy with the candidate fields set) one prize candidate.
struct TAnimalRec
{
    qint32 Katalognr = 0;
    QString UdstillerUQ;
    QString DyrUQ;
    TKoen Koen = kHun;
    TTFH TFH = tHvid; // already resolved by ResolveColourKind
    bool stamdyr = false;
    bool UA = false; // the exhibitor is a youth member
    qint32 grpnr = 0;
    qint32 Alder = 0; // whole days on the day of the run (AgeInDays)
    QChar Klasse;     // upper-cased first character of the animal's class
    bool AK = false;
    QString AndreKlasser;
    double Point = 0; // Samlet
    double Kropsform = 0;
    double Pelstaet = 0;
    double Pelskval = 0;
    double Antalunger = 0;
    double Hunkond = 0;
    double Kuldens = 0;
    double Ungkond = 0;
    QString RaceVariant;

    // Candidate fields; left as they are on a gathered animal.
    TPraemieType pt = pUkendt;
    double ppnt = 0;
    qint32 pidx = -1;
    QString prmandre;
    QChar prmklasse;
    bool beregnet = false;
    QString prmsorteret;
};

// One ranked result: what the write-back stores as a Praemie row.
struct TPraemieRec
{
    qint32 Katalognr = 0;
    QString DyrUQ;
    qint32 Praemienr = 0;  // place within the competition group, 1 = first
    qint32 Praemieidx = 0; // the competition group, numbered from 1 in the order they were opened
    QString UdstillerUQ;
    QString RaceVariant;
    QString PrmAndre;
    QChar prmklasse;
    TPraemieType pt = pUkendt;
    double ppnt = 0;
    TTFH TFH = tHvid;
};

// What the show's set-up says about one class.
struct ClassRule
{
    bool used = false;             // the Klasse flag
    int priority = 0;              // the stored number as it is; only 1 to 46 can place the class in a priority string
    std::optional<double> minimum; // Min…: the lowest total that still earns a prize; empty when not set
    std::optional<double> youthMinimum; // Min…UA
};

// The rules of the show for the classes, read once from the show record by the caller.
class PrizeRules
{
public:
    // Letters outside A to Z have no rule; asking for one gives an unused class without minima.
    const ClassRule& rule(QChar letter) const;
    ClassRule& rule(QChar letter);

private:
    std::array<ClassRule, 26> m_rules{};
    ClassRule m_none;
};

} // namespace Gobelinox::Prizes
