/*
 * Reads rows of the scheme and variety tables into plain structs and picks the scheme an animal is
 * judged by. A record is read by field name into a PointScheme or a ColourKinds; the schemes of a
 * breed are gathered either from the dataset's view or from its whole table. FindPointScheme then
 * takes that list with the animal's colour kinds and answers with an index into it, so the caller
 * has to keep the list for as long as it uses the index.
 */
#include "judging/PointRules.h"

#include "data/dataset/Dataset.h"
#include "data/dmMainSchema.h"

#include <algorithm>

namespace Gobelinox::Judging {
namespace {

// A field the dataset does not have gives an invalid QVariant, so callers can ask by name without
// testing the index first.
QVariant valueOf(const Data::Dataset& ds, const Data::Record& record, const QString& field)
{
    const int f = ds.fieldIndex(field);
    return f < 0 ? QVariant() : ds.valueOf(record, f);
}

// One shared kind is enough: a scheme for marked and white takes an animal that is only white.
// With all three kinds false nothing applies.
bool appliesTo(const PointScheme& s, ColourKinds kinds)
{
    return (s.tegnet && kinds.marked) || (s.farvet && kinds.coloured) || (s.hvid && kinds.white);
}

} // namespace

QString PointScheme::maximumText(const QString& field) const
{
    const auto it = maxima.constFind(field);
    return it == maxima.constEnd() ? QString() : QString::number(*it);
}

PointScheme PointSchemeFromRecord(const Data::Dataset& schemes, const Data::Record& record)
{
    PointScheme s;
    s.tegnet = Data::flagIsTrue(valueOf(schemes, record, QStringLiteral("Tegnet")));
    s.farvet = Data::flagIsTrue(valueOf(schemes, record, QStringLiteral("Farvet")));
    s.hvid = Data::flagIsTrue(valueOf(schemes, record, QStringLiteral("Hvid")));
    s.onlineUQ = valueOf(schemes, record, QStringLiteral("OnlineUQ")).toString();
    QStringList fields = Data::Schema::kSchemeCategories;
    fields << QStringLiteral("F");
    // "F" is read beside the schema's categories because the class Q layout takes one of its
    // maxima from it. A value that is not valid stays out of the map, and maximumText then gives
    // empty text instead of "0".
    for (const QString& field : fields) {
        const QVariant v = valueOf(schemes, record, field);
        if (v.isValid())
            s.maxima.insert(field, v.toInt());
    }
    return s;
}

QVector<PointScheme> PointSchemesInView(const Data::Dataset& schemes)
{
    QVector<PointScheme> result;
    result.reserve(schemes.recordCount());
    for (int r = 0; r < schemes.recordCount(); ++r)
        result << PointSchemeFromRecord(schemes, *schemes.recordAt(r));
    return result;
}

// The rows of a RacePoint dataset's whole table (whatever its view shows) whose breed `accept` takes, in the order
// of a breed's detail set: RaceUQ, Sortering, then Bem.
template <typename Accept> std::vector<Data::RecordPtr> schemeRows(const Data::Dataset& schemes, Accept accept)
{
    const int race = schemes.fieldIndex(QStringLiteral("RaceUQ"));
    std::vector<Data::RecordPtr> rows;
    if (race < 0 || schemes.store() == nullptr)
        return rows;
    for (const Data::RecordPtr& r : schemes.store()->records()) {
        if (accept(schemes.valueOf(*r, race).toString()))
            rows.push_back(r);
    }
    const int order[] = {race, schemes.fieldIndex(QStringLiteral("Sortering")),
                         schemes.fieldIndex(QStringLiteral("Bem"))};
    // Rows equal in all the keys keep their table order, so the row that FindPointScheme meets
    // first stays the same from call to call.
    std::stable_sort(rows.begin(), rows.end(), [&](const Data::RecordPtr& a, const Data::RecordPtr& b) {
        for (const int f : order) {
            if (f < 0)
                continue;
            const int c =
                Data::Dataset::compareValues(schemes.fieldDef(f).type, schemes.valueOf(*a, f), schemes.valueOf(*b, f));
            if (c != 0)
                return c < 0;
        }
        return false;
    });
    return rows;
}

QVector<PointScheme> PointSchemesOfBreed(const Data::Dataset& schemes, const QString& raceUQ)
{
    QVector<PointScheme> result;
    for (const Data::RecordPtr& r : schemeRows(schemes, [&](const QString& race) { return race == raceUQ; }))
        result << PointSchemeFromRecord(schemes, *r);
    return result;
}

QHash<QString, QVector<PointScheme>> PointSchemesByBreed(const Data::Dataset& schemes)
{
    QHash<QString, QVector<PointScheme>> result;
    const int race = schemes.fieldIndex(QStringLiteral("RaceUQ"));
    // The rows are sorted before they are grouped, so each breed's list has the order
    // PointSchemesOfBreed gives. Without a RaceUQ column schemeRows returns nothing and the index
    // is not used.
    for (const Data::RecordPtr& r : schemeRows(schemes, [](const QString&) { return true; }))
        result[schemes.valueOf(*r, race).toString()] << PointSchemeFromRecord(schemes, *r);
    return result;
}

ColourKinds ColourKindsFromRecord(const Data::Dataset& varieties, const Data::Record& record)
{
    return {Data::flagIsTrue(valueOf(varieties, record, QStringLiteral("Tegnet"))),
            Data::flagIsTrue(valueOf(varieties, record, QStringLiteral("Farvet"))),
            Data::flagIsTrue(valueOf(varieties, record, QStringLiteral("Hvid")))};
}

ColourKinds ColourKindOfLetter(const QString& letter)
{
    if (letter == QLatin1String("T"))
        return {true, false, false};
    if (letter == QLatin1String("F"))
        return {false, true, false};
    return {false, false, true};
}

SchemeMatch FindPointScheme(const QVector<PointScheme>& breedSchemes, ColourKinds kinds)
{
    // The first pass takes schemes with an onlineUQ, the second those without. With a local marked
    // scheme at 0 and an online marked one at 1, a marked animal gets index 1.
    for (const bool online : {true, false}) {
        for (int i = 0; i < breedSchemes.size(); ++i) {
            const PointScheme& s = breedSchemes[i];
            if (s.onlineUQ.isEmpty() != online && appliesTo(s, kinds))
                return {i, online ? SchemeChoice::Online : SchemeChoice::Local};
        }
    }
    if (!breedSchemes.isEmpty())
        return {0, SchemeChoice::First};
    return {};
}

} // namespace Gobelinox::Judging
