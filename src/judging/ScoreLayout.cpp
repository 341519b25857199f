/*
 * Decides which rows a judging card has and which field of the point record each row is kept in.
 * BuildScoreLayout makes the rows from the animal's class, with a scheme for ordinary and Q cards
 * and from fixed tables for D and K. StoreScore and LoadScore walk the same rows and ask
 * StoredField for the place of each value, so their value lists must be in the row order of the
 * layout they are given. StoreScore also writes the kind's marker into Calc, since different kinds
 * of card share point fields.
 */
#include "judging/PointRules.h"

#include "common/Errors.h"
#include "common/Float.h"
#include "data/dataset/Dataset.h"
#include "data/dmMainSchema.h"

#include <QRegularExpression>

namespace Gobelinox::Judging {
namespace {

// The grid's labels are longer than the scheme window's column titles; the prints use the same.
const QHash<QString, QString>& categoryLabels()
{
    // CategoryOfLabel searches these texts backwards to find where an ordinary row is stored, so
    // two fields must not have labels that differ only in case: the value of the second would go
    // to the first.
    static const QHash<QString, QString> labels = {
        {QStringLiteral("Vaegt"), QStringLiteral("Vægt")},
        {QStringLiteral("Racepraeg"), QStringLiteral("Racepræg/præsentation")},
        {QStringLiteral("Kropsform"), QStringLiteral("Kropsform")},
        {QStringLiteral("Pelstaet"), QStringLiteral("Pelsens tæthed")},
        {QStringLiteral("Pelskval"), QStringLiteral("Pelsens kvalitet")},
        {QStringLiteral("Uldlngd"), QStringLiteral("Uldens længde")},
        {QStringLiteral("Filttendens"), QStringLiteral("Filtringstendens")},
        {QStringLiteral("Farve"), QStringLiteral("Farve")},
        {QStringLiteral("Grundfarve"), QStringLiteral("Grundfarve")},
        {QStringLiteral("Farvetegning"), QStringLiteral("Farve og tegning")},
        {QStringLiteral("Farvesloer"), QStringLiteral("Farve og slør")},
        {QStringLiteral("Schattegning"), QStringLiteral("Schattegning")},
        {QStringLiteral("Schatdaek"), QStringLiteral("Dækfarve/schattering")},
        {QStringLiteral("Mellembund"), QStringLiteral("Mellem og bundfarve")},
        {QStringLiteral("Tegnfarve"), QStringLiteral("Tegningens farve")},
        {QStringLiteral("Hovedtegnfarve"), QStringLiteral("Hovedets tegn. og farve")},
        {QStringLiteral("Hovedbrysttf"), QStringLiteral("Hoved/bryst tegn. og farve")},
        {QStringLiteral("Kroptegnfarve"), QStringLiteral("Kroppens tegning og farve")},
        {QStringLiteral("Tegning"), QStringLiteral("Tegning")},
        {QStringLiteral("Oerelngd"), QStringLiteral("Ørelængde")},
        {QStringLiteral("Oerebredde"), QStringLiteral("Ørebredde")},
        {QStringLiteral("Kondition"), QStringLiteral("Kondition")},
        {QStringLiteral("Manke"), QStringLiteral("Manke")},
    };
    return labels;
}

// The position in these lists is the row number on the card, so their order must follow the rows
// that BuildScoreLayout makes.
const QStringList kQFields = {"A", "B", "Kondition", "C", "D", "E"};
const QStringList kDFields = {"Hunkondpleje", "Antungerkuld", "Kuldensartethed", "Ungerkondpleje"};
// Products share these point fields whatever the letter.
const QStringList kKFields = {"Vaegt", "Racepraeg", "Uldlngd", "Filttendens", "Farve", "Grundfarve"};

struct FixedRow
{
    const char* label;
    int maximum;
};

// Pairs each row with the field at the same position. Fewer rows than fields is allowed: a product
// with five rows leaves the sixth field, Grundfarve, unused. More rows than fields would give rows
// with an empty field name.
QVector<ScoreRow> fixedRows(std::initializer_list<FixedRow> rows, const QStringList& fields)
{
    QVector<ScoreRow> result;
    int i = 0;
    for (const FixedRow& r : rows)
        result.push_back({QString::fromUtf8(r.label), QString::number(r.maximum), fields.value(i++)});
    return result;
}

// The maxima of each known letter add up to 100, for T 20 + 20 + 20 + 20 + 10 + 10. Another
// letter, or the null character of an animal without one, gives five "?" rows with maximum 0, and
// the window then brings a higher value back to 0.
QVector<ScoreRow> productRows(QChar letter)
{
    switch (letter.unicode()) {
    case u'T':
        return fixedRows({{"Pelsens kvalitet", 20},
                          {"Pelsens tæthed", 20},
                          {"Hudens kvalitet", 20},
                          {"Opsætning af skind", 20},
                          {"Tørring", 10},
                          {"Hudens renhed", 10}},
                         kKFields);
    case u'B':
        return fixedRows({{"Pelsens kvalitet", 20},
                          {"Pelsens tæthed", 20},
                          {"Hudens kvalitet", 20},
                          {"Blødhed (elasticitet)", 20},
                          {"Størrelse", 20}},
                         kKFields);
    case u'F':
        return fixedRows({{"Opstilling, kreativitet", 10},
                          {"Arbejdets udførelse", 30},
                          {"Udseende", 30},
                          {"Pelsens kvalitet", 20},
                          {"Sværhedsgrad", 10}},
                         kKFields);
    case u'A':
        return fixedRows({{"Opstilling, kreativitet", 20},
                          {"Udseende og helhedsindtryk", 20},
                          {"Garnets kvalitet", 20},
                          {"Sværhedsgrad", 20},
                          {"Teknik, udførelse", 20}},
                         kKFields);
    case u'Ø':
        return fixedRows({{"Idé og præsentation", 20},
                          {"Arbejdets kvalitet", 20},
                          {"Helhedsindtryk og udseende", 20},
                          {"Kaninens andel af materialet", 20},
                          {"Udnyttelse af materialet", 10},
                          {"Sværhedsgrad", 10}},
                         kKFields);
    default: return fixedRows({{"?", 0}, {"?", 0}, {"?", 0}, {"?", 0}, {"?", 0}}, kKFields);
    }
}

QStringList ordinaryOrder(const QString& race)
{
    QStringList order = OrdinaryCategoryOrder();
    // Lion-head breeds are judged on the mane early and on colour and marking late; the breed name decides, with
    // its case as written in the standard.
    if (race.contains(QStringLiteral("Løvehoved"))) {
        // Each field is taken out before its neighbour's position is looked up, so that the index
        // counts in the shortened list. A neighbour that is not in the list gives -1 + 1 = 0,
        // which puts the field first.
        order.removeOne(QStringLiteral("Manke"));
        order.insert(order.indexOf(QStringLiteral("Grundfarve")) + 1, QStringLiteral("Manke"));
        order.removeOne(QStringLiteral("Farvetegning"));
        order.insert(order.indexOf(QStringLiteral("Oerebredde")) + 1, QStringLiteral("Farvetegning"));
    }
    return order;
}

// Danish notation as the totals read it: digits, a decimal comma, points only between groups of three.
bool isDanishNumber(const QString& text)
{
    // "1.234,5", "95," and ",5" match. "1.5" does not, because a point must be followed by a group
    // of three digits, and neither does an empty text.
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(([0-9]{1,3}(\\.[0-9]{3})+|[0-9]+)(,[0-9]*)?|,[0-9]+)$"));
    return number.match(text).hasMatch();
}

} // namespace

bool ClassNeedsScheme(const QString& klasse) { return klasse != QLatin1String("D") && klasse != QLatin1String("K"); }

bool ClassIsJudged(const QString& klasse) { return klasse != QLatin1String("I"); }

QString NoPointSchemeText() { return QStringLiteral("Point tabel til denne race/variant ikke fundet!"); }

QString ClassNotJudgedText() { return QStringLiteral("Der indtastes ikke point for dyr i klasse I."); }

// The empty text for an ordinary card makes StoreScore leave Calc cleared.
QString CalcMarker(LayoutKind kind)
{
    switch (kind) {
    case LayoutKind::Ordinary: return QString();
    case LayoutKind::Q: return QStringLiteral("Q");
    case LayoutKind::D: return QStringLiteral("D");
    case LayoutKind::K: return QStringLiteral("K");
    }
    return QString();
}

QString CategoryLabel(const QString& field) { return categoryLabels().value(field, field); }

// The way back from a row to its field for ordinary cards. The comparison ignores case, and a
// label that belongs to none of the schema's categories gives an empty string, which StoreScore
// and LoadScore take as "no field".
QString CategoryOfLabel(const QString& label)
{
    for (const QString& field : OrdinaryCategoryOrder()) {
        if (CategoryLabel(field).compare(label, Qt::CaseInsensitive) == 0)
            return field;
    }
    return QString();
}

const QStringList& OrdinaryCategoryOrder()
{
    // A card lists the categories in the scheme's own column order.
    return Data::Schema::kSchemeCategories;
}

const QStringList& ClearedPointFields()
{
    // The D fields are added so that points left by a D card do not stay in the record when it is
    // stored again as another kind.
    static const QStringList fields = [] {
        QStringList f = OrdinaryCategoryOrder();
        f << kDFields;
        return f;
    }();
    return fields;
}

// Gives no layout for a class that is not judged, or when a class that needs a scheme comes with a
// null one. D and K are settled before the scheme is tested, so null is allowed for them. The
// scheme is only read during the call; the layout keeps texts, not the pointer.
std::optional<ScoreLayout> BuildScoreLayout(const LayoutAnimal& animal, const PointScheme* scheme)
{
    if (!ClassIsJudged(animal.klasse))
        return std::nullopt;
    ScoreLayout layout;
    if (animal.klasse == QLatin1String("D")) {
        layout.kind = LayoutKind::D;
        layout.rows = fixedRows({{"Hunnens kondition og pleje", 20},
                                 {"Antal unger i kuldet", 20},
                                 {"Kuldets ensartethed", 30},
                                 {"Ungernes kondition og pleje", 30}},
                                kDFields);
        return layout;
    }
    if (animal.klasse == QLatin1String("K")) {
        layout.kind = LayoutKind::K;
        // Only the first character counts and its case does not: "ø" gives the Ø rows.
        layout.productLetter = animal.andreklasser.isEmpty() ? QChar() : animal.andreklasser.at(0).toUpper();
        layout.rows = productRows(layout.productLetter);
        return layout;
    }
    if (scheme == nullptr)
        return std::nullopt;
    if (animal.klasse == QLatin1String("Q")) {
        layout.kind = LayoutKind::Q;
        const char* const labels[] = {"Temperament", "Kropsform", "Præsentation", "Foderstand", "Pleje", "Pels"};
        // The labels, these maxima and kQFields are parallel by index. Index 2 shows
        // "Præsentation" with the maximum of F, while its value is stored in Kondition.
        const char* const maxima[] = {"A", "B", "F", "C", "D", "E"};
        for (int i = 0; i < 6; ++i)
            layout.rows.push_back(
                {QString::fromUtf8(labels[i]), scheme->maximumText(QString::fromLatin1(maxima[i])), kQFields[i]});
        return layout;
    }
    for (const QString& field : ordinaryOrder(animal.race)) {
        // A category without a maximum above 0 gets no row. Row numbers therefore do not follow
        // the category order, and StoredField goes by the label instead.
        if (scheme->maximum(field) > 0)
            layout.rows.push_back({CategoryLabel(field), QString::number(scheme->maximum(field)), field});
    }
    return layout;
}

QString StoredField(const ScoreLayout& layout, int row)
{
    if (row < 0 || row >= layout.rows.size())
        return QString();
    switch (layout.kind) {
    case LayoutKind::Ordinary: return CategoryOfLabel(layout.rows[row].label);
    case LayoutKind::Q: return kQFields.value(row);
    case LayoutKind::D: return kDFields.value(row);
    case LayoutKind::K:
        // The sixth row exists for T and Ø alone; the other product cards have five.
        if (row == 5 && layout.productLetter != QLatin1Char('T') && layout.productLetter != QChar(u'Ø'))
            return QString();
        return kKFields.value(row);
    }
    return QString();
}

void StoreScore(Data::Dataset& point, const ScoreLayout& layout, const QStringList& values)
{
    // Every value is read before anything changes, so that a refused one leaves the record as it was.
    QVector<QPair<int, QVariant>> stored;
    for (int r = 0; r < layout.rows.size(); ++r) {
        const QString text = values.value(r).trimmed();
        const QString field = StoredField(layout, r);
        // Skipped rows store nothing. Since the categories are cleared below, an empty cell leaves
        // its category empty rather than 0.
        if (field.isEmpty() || text.isEmpty())
            continue;
        const int f = point.fieldIndex(field);
        if (f < 0)
            continue;
        // The label must stand in double quotes in both messages: the window finds the cell to put
        // right by searching the text for the quoted label.
        if (!isDanishNumber(text))
            throw Error(QStringLiteral("Point i rækken \"%1\" kan ikke læses som et tal: \"%2\".")
                            .arg(layout.rows[r].label, values.value(r)));
        try {
            stored.push_back({f, Data::checkedFieldValue(point.fieldDef(f), SysUtils::ParseDanishFloat(text))});
        } catch (const Error& e) {
            throw Error(QStringLiteral("Point i rækken \"%1\" kan ikke gemmes (\"%2\"): %3")
                            .arg(layout.rows[r].label, values.value(r), e.message()));
        }
    }
    // Clearing has to come before the marker and the values, or it would wipe what was just
    // written. The record is changed but not posted; that is left to the caller.
    point.field(QStringLiteral("Calc")).clear();
    for (const QString& field : ClearedPointFields()) {
        if (point.fieldIndex(field) >= 0)
            point.field(field).clear();
    }
    const QString calc = CalcMarker(layout.kind);
    if (!calc.isEmpty())
        point.field(QStringLiteral("Calc")).setValue(calc);
    for (const auto& [f, value] : stored)
        point.field(f).setValue(value);
}

// Gives one text per row, empty where the row has no field, so the list is as long as the layout
// and can be laid over the grid by index.
QStringList LoadScore(Data::Dataset& point, const ScoreLayout& layout)
{
    QStringList values;
    for (int r = 0; r < layout.rows.size(); ++r) {
        const QString field = StoredField(layout, r);
        const int f = field.isEmpty() ? -1 : point.fieldIndex(field);
        values << (f < 0 ? QString() : point.field(f).displayText());
    }
    return values;
}

} // namespace Gobelinox::Judging
