/*
 * Translates between the prize enums and their texts, and finds a class's rule by its letter. The
 * text functions are pure switches or comparisons and share no state; the two rule lookups map a
 * letter to a slot in one array, so what the writable one changes is what the read-only one later
 * returns.
 */
#include "prizes/PrizeTypes.h"

namespace Gobelinox::Prizes {

// The match is exact, decimal comma included: "2,1" gives k21, while "2.1" or an empty text falls
// through to kHun.
TKoen KoenFromText(const QString& koen)
{
    if (koen == QLatin1String("3,0"))
        return k30;
    if (koen == QLatin1String("2,1"))
        return k21;
    if (koen == QLatin1String("1,2"))
        return k12;
    if (koen == QLatin1String("0,3"))
        return k03;
    if (koen == QLatin1String("1,0"))
        return kHan;
    return kHun;
}

QString PrmTypeText(TPraemieType type)
{
    switch (type) {
    case pEnkeltdyr: return QStringLiteral("Enkeltdyr");
    case pGrphan: return QStringLiteral("Gruppe han");
    case pGrphun: return QStringLiteral("Gruppe hun");
    case pStamme12: return QStringLiteral("Stamme 1,2");
    case pStamme21: return QStringLiteral("Stamme 2,1");
    case pKol13: return QStringLiteral("Kollektion 1,3");
    case pKol22: return QStringLiteral("Kollektion 2,2");
    case pKol31: return QStringLiteral("Kollektion 3,1");
    case pHunMedUnger: return QStringLiteral("Hun med unger");
    case pFamiliegruppe: return QStringLiteral("Familiegruppe");
    case pElitegrp: return QStringLiteral("Elitegruppe");
    case pProdukt: return QStringLiteral("Produkt");
    // With no default branch, a compiler that checks enum switches can point out a type added
    // without a text.
    case pUkendt: break;
    }
    return QStringLiteral("Ukendt");
}

QString PrmTypeLogText(TPraemieType type)
{
    switch (type) {
    case pEnkeltdyr: return QStringLiteral(" enkeltdyr: ");
    case pGrphan: return QStringLiteral(" gruppe han 3,0: ");
    case pGrphun: return QStringLiteral(" gruppe hun 0,3: ");
    case pStamme12: return QStringLiteral(" stamme 1,2: ");
    case pStamme21: return QStringLiteral(" stamme 2,1: ");
    case pKol13: return QStringLiteral(" kollektion 1,3: ");
    case pKol22: return QStringLiteral(" kollektion 2,2: ");
    case pKol31: return QStringLiteral(" kollektion 3,1: ");
    case pHunMedUnger: return QStringLiteral(" hun med unger: ");
    case pFamiliegruppe: return QStringLiteral(" familiegruppe: ");
    case pElitegrp: return QStringLiteral(" elite-gruppe: ");
    case pProdukt: return QStringLiteral(" produkt: ");
    case pUkendt: break;
    }
    return {};
}

QString CalcText(TTFH kind)
{
    switch (kind) {
    case tTegnet: return QStringLiteral("T");
    case tFarvet: return QStringLiteral("F");
    case tHvid: break;
    }
    return QStringLiteral("H");
}

bool IsGroupType(TPraemieType type)
{
    // The range test leans on the declaration order in TPraemieType: a type inserted between
    // pGrphan and pKol31 becomes a group type. pHunMedUnger follows pKol31 and so stays outside.
    return (type >= pGrphan && type <= pKol31) || type == pFamiliegruppe || type == pElitegrp;
}

const ClassRule& PrizeRules::rule(QChar letter) const
{
    const char16_t c = letter.toUpper().unicode();
    // Upper-casing comes first, so 'c' and 'C' both reach index 2. Letters such as 'Å' lie beyond
    // 'Z' and get m_none, which keeps the index within 0 to 25.
    return c >= u'A' && c <= u'Z' ? m_rules[c - u'A'] : m_none;
}

ClassRule& PrizeRules::rule(QChar letter)
{
    const char16_t c = letter.toUpper().unicode();
    if (c >= u'A' && c <= u'Z')
        return m_rules[c - u'A'];
    m_none = {}; // a write to a non-letter must never become visible to the next reader
    return m_none;
}

} // namespace Gobelinox::Prizes
