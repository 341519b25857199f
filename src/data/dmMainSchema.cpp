/*
 * Builds the column definitions of the program's tables, each as an ordered vector of FieldDef,
 * from compact text such as "Sortering:I16!". A table function puts together its list of strings,
 * in places generating columns from the shared lists of class letters and scheme categories, and
 * hands it to one parser. Labels, display formats and write flags are set afterwards by column
 * name or position, since the text form has no place for them. Every call builds a fresh vector,
 * so callers share nothing but the constant lists, which must have been initialised before the
 * functions that use them are called.
 */
#include "data/dmMainSchema.h"

#include <QStringList>

namespace Gobelinox::Data::Schema {
namespace {

// "Name:type" with type S<size> (text), M (memo), I16, I32, B (flag), F (float), C (money), D, T; a trailing
// "!" marks a required column.
QVector<FieldDef> parse(const QStringList& columns)
{
    QVector<FieldDef> fields;
    for (const QString& column : columns) {
        // The name is what stands before the first colon, the type everything after it:
        // "Uniquekey:S20!" gives "Uniquekey" and "S20!".
        const QString name = column.section(QLatin1Char(':'), 0, 0);
        QString type = column.section(QLatin1Char(':'), 1);
        // The mark has to come off before the tests below, which compare whole codes: "I16!"
        // becomes required plus "I16".
        const bool required = type.endsWith(QLatin1Char('!'));
        if (required)
            type.chop(1);
        FieldDef d;
        d.name = name;
        d.required = required;
        // Text is recognised by its first letter alone, so no other type code may begin with S.
        // The rest is the size, "S20" giving 20; toInt gives 0 for anything that is not a number.
        if (type.startsWith(QLatin1Char('S'))) {
            d.type = FieldType::String;
            d.size = type.mid(1).toInt();
        } else if (type == QLatin1String("M")) {
            d.type = FieldType::Memo;
        } else if (type == QLatin1String("I16")) {
            d.type = FieldType::SmallInt;
        } else if (type == QLatin1String("I32")) {
            d.type = FieldType::Integer;
        } else if (type == QLatin1String("B")) {
            d.type = FieldType::Boolean;
            d.size = 1;
        } else if (type == QLatin1String("F")) {
            d.type = FieldType::Float;
        } else if (type == QLatin1String("C")) {
            d.type = FieldType::Currency;
        } else if (type == QLatin1String("D")) {
            d.type = FieldType::Date;
        } else if (type == QLatin1String("T")) {
            d.type = FieldType::Time;
        } else {
            // The column strings are fixed in the code, so an unknown code is a programming error.
            // Q_ASSERT_X reports it only in builds with assertions enabled.
            Q_ASSERT_X(false, "Schema", "unknown column type");
        }
        fields << d;
    }
    return fields;
}

// Keeps the order of the names and gives them all one type: "Vaegt" with "F" becomes "Vaegt:F",
// ready for parse().
QStringList withType(const QStringList& names, const QString& type)
{
    QStringList columns;
    for (const QString& n : names)
        columns << n + QLatin1Char(':') + type;
    return columns;
}

// Matches the exact name, case included. A name without a column is passed over silently, and
// skue() relies on that when it labels by class letter.
void setLabel(QVector<FieldDef>& fields, const QString& name, const QString& label)
{
    for (FieldDef& f : fields) {
        if (f.name == name)
            f.label = label;
    }
}

} // namespace

// There is no J. Both lists set the order of the generated columns, and the second must keep A
// first, because skue() skips its first entry when it makes the fee columns.
const QStringList kClassLetters = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "K", "L", "M"};
const QStringList kFeeClassLetters = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "K", "L", "M", "Q"};
// A name added here becomes a column both in point(), as a float, and in racePoint(), as a small
// integer.
const QStringList kSchemeCategories = {"Vaegt",
                                       "Racepraeg",
                                       "Kropsform",
                                       "Pelstaet",
                                       "Pelskval",
                                       "Uldlngd",
                                       "Filttendens",
                                       "Farve",
                                       "Grundfarve",
                                       "Farvetegning",
                                       "Farvesloer",
                                       "Schattegning",
                                       "Schatdaek",
                                       "Mellembund",
                                       "Tegnfarve",
                                       "Hovedtegnfarve",
                                       "Hovedbrysttf",
                                       "Kroptegnfarve",
                                       "Tegning",
                                       "Oerelngd",
                                       "Oerebredde",
                                       "Manke",
                                       "Kondition",
                                       "A",
                                       "B",
                                       "C",
                                       "D",
                                       "E"};
// The same names in the same order as kSchemeCategories, less Manke and the letters A to E: 22 of
// 28. It is written out separately, so a change to one list does not reach the other.
const QStringList kSchemeTotalCategories = {
    "Vaegt",       "Racepraeg",  "Kropsform",  "Pelstaet",       "Pelskval",     "Uldlngd",
    "Filttendens", "Farve",      "Grundfarve", "Farvetegning",   "Farvesloer",   "Schattegning",
    "Schatdaek",   "Mellembund", "Tegnfarve",  "Hovedtegnfarve", "Hovedbrysttf", "Kroptegnfarve",
    "Tegning",     "Oerelngd",   "Oerebredde", "Kondition"};

QVector<FieldDef> skue()
{
    QStringList columns = {"Uniquekey:S20!", "Skue:S60",  "NavnPaaSkue:M", "Adresse:S50",  "Postnr:S10",  "By:S40",
                           "FraDato:D",      "TilDato:D", "AflevDato:D",   "AflevFraKl:T", "AflevTilKl:T"};
    // Three columns for each letter, kept side by side: for B these are KlasseB, PrioB and MinB.
    for (const QString& k : kClassLetters)
        columns << "Klasse" + k + ":B"
                << "Prio" + k + ":I16"
                << "Min" + k + ":F";
    // Q is not in kClassLetters, so its three columns are spelled out here. Stadepenge without a
    // letter is the fee of class A.
    columns << "Sortering:S10"
            << "Forside1:M"
            << "Forside2:M"
            << "KlasseQ:B"
            << "PrioQ:I16"
            << "MinQ:F"
            << "Stadepenge:C";
    for (const QString& k : kFeeClassLetters)
        columns << "Min" + k + "UA:F";
    // Starts at B, since A already has the plain Stadepenge column; the last one made is
    // StadepengeQ.
    for (const QString& k : kFeeClassLetters.mid(1))
        columns << "Stadepenge" + k + ":C";
    // S has only a flag and a fee, no Prio or Min columns.
    columns << "KlasseS:B"
            << "StadepengeS:C"
            << "StambogID:I32"
            << "WebAnsvarlig:S100"
            << "WebAnsvarligEmail:S200"
            << "WebForkortelse:S50"
            << "WebSortering:I32"
            << "WebSynlig:D";
    QVector<FieldDef> fields = parse(columns);
    for (FieldDef& f : fields) {
        // The prefix covers both MinA and MinAUA.
        if (f.type == FieldType::Float && f.name.startsWith(QLatin1String("Min")))
            f.displayFormat = QStringLiteral("#.0");
        if (f.type == FieldType::Time)
            f.displayFormat = QStringLiteral("hh:nn");
    }
    // A message about a value names the field as the show window captions it, not by its column.
    for (const QString& k : kFeeClassLetters + QStringList{QStringLiteral("S")}) {
        // For S only the Klasse and Stadepenge labels find a column; the other three calls change
        // nothing.
        const QString ofClass = QStringLiteral(" klasse ") + k;
        setLabel(fields, "Klasse" + k, QStringLiteral("klasse ") + k);
        setLabel(fields, "Prio" + k, QStringLiteral("Rækkefølge") + ofClass);
        setLabel(fields, "Min" + k, QStringLiteral("Min.point") + ofClass);
        setLabel(fields, "Min" + k + "UA", QStringLiteral("Min.UA") + ofClass);
        // The fee column of class A carries no letter, but its label still reads "Stadepenge
        // klasse A".
        setLabel(fields, k == QLatin1String("A") ? QStringLiteral("Stadepenge") : "Stadepenge" + k,
                 QStringLiteral("Stadepenge") + ofClass);
    }
    // The first entry names std::pair because the compiler takes the element type of the list from
    // it; the bare braces after it give none. The labels hold Danish letters and so are read as
    // UTF-8.
    for (const auto& [name, label] : {std::pair{"Skue", "Sted for skue"},
                                      {"NavnPaaSkue", "Navn på skue"},
                                      {"Adresse", "Skues adresse"},
                                      {"Postnr", "Skues postnr."},
                                      {"By", "Skues by"},
                                      {"FraDato", "Periode fra dato"},
                                      {"TilDato", "Periode til dato"},
                                      {"AflevDato", "Dato for aflevering af dyr"},
                                      {"AflevFraKl", "Aflevering fra klokken"},
                                      {"AflevTilKl", "Aflevering til klokken"},
                                      {"Sortering", "Sortering af avlere"},
                                      {"WebSynlig", "Synlig på stambog fra dato"},
                                      {"WebAnsvarlig", "Ansvarlig person"},
                                      {"WebAnsvarligEmail", "Ansvarlig e-mail"}})
        setLabel(fields, QString::fromLatin1(name), QString::fromUtf8(label));
    return fields;
}

QVector<FieldDef> forening()
{
    return parse({"Uniquekey:S20!", "Forening:S50", "Adresse:S50", "Postnr:S10", "By:S40", "Telefon:S20", "eMail:S60",
                  "Hjemmeside:S60", "Logo:S250"});
}

QVector<FieldDef> dommere()
{
    QVector<FieldDef> fields = parse({"Uniquekey:S20!", "Navn:S50", "Tilbaerer:S50"});
    setLabel(fields, QStringLiteral("Tilbaerer"), QStringLiteral("Tilbærer"));
    return fields;
}

QVector<FieldDef> udstiller()
{
    // medlem() returns this same list, so a column changed here changes in both.
    return parse({"Uniquekey:S20!", "Efternavn:S30", "Fornavn:S30", "Adresse:S40", "Postnr:S10", "By:S40",
                  "Telefon:S20", "eMail:S60", "Hjemmeside:S60", "Ungdomsmedlem:B", "Avlernr:I32"});
}

QVector<FieldDef> medlem() { return udstiller(); }

QVector<FieldDef> dyr()
{
    // UdstillerUQ and Sortering are the required columns; Uniquekey is not marked. When a new row
    // must change its key, rekeyNewRow() looks for references to the old one in fields whose names
    // end in UQ, so that ending must survive a renaming.
    return parse({"Uniquekey:S20",
                  "UdstillerUQ:S20!",
                  "Sortering:I16!",
                  "Katalognr:I16",
                  "Klasse:S3",
                  "RaceUQ:S20",
                  "Variant:S20",
                  "Koen:S3",
                  "Foeddato:D",
                  "Venstreoere:S20",
                  "Hojreoere:S6",
                  "Ungdomsmedlem:B",
                  "Tilsalg:B",
                  "Salgspris:C",
                  "Opkoebt:B",
                  "AK:B",
                  "Andreklasser:S30",
                  "Bem:S50",
                  "Ankommet:B",
                  "IkkePraemieberettiget:B",
                  "IkkePraemieberettigetBem:M",
                  "ManueltKatalognr:B",
                  "Stamdyr:B",
                  "Grpnr:I32",
                  "Vaegt:F",
                  "Ungdyr:B",
                  "Registreres:B",
                  "IkkeMoedt:B",
                  "FarRegnr:S20",
                  "MorRegnr:S20",
                  "KaninNavn:S100",
                  "Placering:I16",
                  "Farve:S40",
                  "UngerFoeddato:D",
                  "UngerFarve:S40",
                  "UngerOerenumre:S60",
                  "Erklaering1:B",
                  "Erklaering2:B",
                  "Aarstal:I32",
                  "Regnr:S50"});
}

QVector<FieldDef> point()
{
    QStringList columns = {"Katalognr:I16!", "Salgspris:C", "Dato:D", "Dommer:S20"};
    // A copy, so that the extra name below stays out of racePoint().
    QStringList categories = kSchemeCategories;
    // Puts Hovedbrystfarve just before Hovedbrysttf, at index 16, which moves Hovedbrysttf to 17.
    // The insertion needs a valid index, so Hovedbrysttf must remain in kSchemeCategories.
    categories.insert(categories.indexOf(QStringLiteral("Hovedbrysttf")), QStringLiteral("Hovedbrystfarve"));
    columns << withType(categories, QStringLiteral("F"))
            << withType({"Hunkondpleje", "Antungerkuld", "Kuldensartethed", "Ungerkondpleje", "Samlet"},
                        QStringLiteral("F"))
            << "Calc:S1"
            << "Praemienr:I16"
            << "PrmAndre:S30"
            << "PrmType:S20"
            << "PrmKlasse:S1"
            << "PrmPoint:F"
            << "PrmIdx:I32";
    return parse(columns);
}

QVector<FieldDef> praemie()
{
    // Katalognr and the columns from Praemienr on have the same types as their namesakes in
    // point().
    return parse({"Uniquekey:S20", "Katalognr:I16!", "Praemienr:I16", "Samlet:F", "Calc:S1", "PrmAndre:S30",
                  "PrmType:S20", "PrmKlasse:S1", "PrmPoint:F", "PrmIdx:I32"});
}

QVector<FieldDef> pokal()
{
    // Sortering is a 32-bit integer here, while the other tables with a numeric Sortering use 16
    // bits. There is no Uniquekey column, and rekeyNewRow() gives new keys only to tables keyed by
    // that name alone.
    return parse({"Sortering:I32!", "PokalNavn:S50", "Vinder:S50", "RaceUQ:S20", "VariantUQ:S20", "Koen:S10", "Point:F",
                  "Katalognumre:S40", "RaceVariant:S50"});
}

QVector<FieldDef> gruppe()
{
    return parse({"Uniquekey:S20!", "Sortering:I16", "Gruppe:S40", "KlasseQ:B", "OnlineUQ:S20"});
}

QVector<FieldDef> racer()
{
    return parse({"Uniquekey:S20", "GruppeUQ:S20", "Sortering:I16", "Race:S30", "OnlineUQ:S20"});
}

QVector<FieldDef> racePoint()
{
    QStringList columns = {"Uniquekey:S20", "RaceUQ:S20", "Sortering:I16", "Tegnet:B", "Farvet:B", "Hvid:B", "Bem:S20"};
    // The category list ends with A to E; F, G and H follow directly, so the letters run on
    // unbroken to H.
    columns << withType(kSchemeCategories, QStringLiteral("I16")) << "F:I16"
            << "G:I16"
            << "H:I16"
            << "OnlineUQ:S20";
    QVector<FieldDef> fields = parse(columns);
    const std::pair<const char*, const char*> labels[] = {
        {"Vaegt", "Vægt"},           {"Racepraeg", "Racepræg"}, {"Pelstaet", "Pelstæt"},   {"Uldlngd", "Uldlængde"},
        {"Farvesloer", "Farveslør"}, {"Schatdaek", "Schatdæk"}, {"Oerelngd", "Ørelængde"}, {"Oerebredde", "Ørebredde"}};
    // Only columns whose names spell Danish letters in plain ones are relabelled, such as Oerelngd
    // to Ørelængde.
    for (const auto& [name, label] : labels)
        setLabel(fields, QString::fromUtf8(name), QString::fromUtf8(label));
    return fields;
}

QVector<FieldDef> varlist()
{
    return parse({"Uniquekey:S20", "Sortering:I16", "Variant:S30", "Tegnet:B", "Farvet:B", "Hvid:B", "OnlineUQ:S20"});
}

QVector<FieldDef> variant()
{
    QVector<FieldDef> fields =
        parse({"Uniquekey:S20", "RaceUQ:S20", "Sortering:I16", "VariantUQ:S20", "OnlineUQ:S20", "Variant:S30"});
    // Both flags go to the Variant column by position. It must stay last in the list above, or
    // another column would be locked in its place.
    fields.last().readOnly = true;
    fields.last().writable = false;
    return fields;
}

} // namespace Gobelinox::Data::Schema
