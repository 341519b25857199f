/*
 * Keeps parts of the current show as standards in an ini file, and supplies the texts for its
 * classes and the catalogue's sort orders. Each store function reads the current row of one
 * dataset in TdmMain, writes it under one section and flushes at the end. They read the fields as
 * they stand, so a caller with unsaved edits posts first. Numbers pass through numberOf, which
 * lets an empty field stay distinct from zero.
 */
#include "show/ShowDefaults.h"

#include "common/DefaultsText.h"
#include "common/IniFile.h"
#include "data/dmMainDb.h"
#include "data/dmMainSchema.h"

namespace Gobelinox::Show {
namespace {
// The order here is the order of the lines in openClassesText. A letter added needs a Klasse field
// in the show dataset and a text in classDescription.
const QStringList kDescribedClasses = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "K", "L", "M", "Q"};

// A minimum of 0 and no minimum at all are different things, so null becomes an empty optional and
// not 0.
std::optional<double> numberOf(Data::Field field)
{
    if (field.isNull())
        return std::nullopt;
    return field.asFloat();
}
} // namespace

void storeClassStandard(TdmMain& dm, IniFile& defaults)
{
    using Defaults::numberToText;
    Data::Dataset& s = dm.cdsSkue;
    const QString section = QStringLiteral("Skue");
    for (const QString& k : Data::Schema::kFeeClassLetters) {
        defaults.writeBool(section, QStringLiteral("Klasse") + k, s.field(QStringLiteral("Klasse") + k).asBoolean());
        defaults.writeString(section, QStringLiteral("Prio") + k, s.field(QStringLiteral("Prio") + k).asString());
        defaults.writeString(section, QStringLiteral("Min") + k,
                             numberToText(numberOf(s.field(QStringLiteral("Min") + k))));
        defaults.writeString(section, QStringLiteral("Min") + k + QStringLiteral("UA"),
                             numberToText(numberOf(s.field(QStringLiteral("Min") + k + QStringLiteral("UA")))));
        // Class A's fee field has no letter in the dataset, but its ini key does: Stadepenge is
        // written as StadepengeA, while StadepengeB has the same name in both places.
        const QString feeField =
            k == QLatin1String("A") ? QStringLiteral("Stadepenge") : QStringLiteral("Stadepenge") + k;
        defaults.writeString(section, QStringLiteral("Stadepenge") + k, numberToText(numberOf(s.field(feeField))));
    }
    defaults.flush();
}

void storeCatalogueStandard(TdmMain& dm, IniFile& defaults)
{
    Data::Dataset& s = dm.cdsSkue;
    const QString section = QStringLiteral("Katalog");
    defaults.writeString(section, QStringLiteral("Sortering"), s.field(QStringLiteral("Sortering")).asString());
    // The front-page texts may run over several lines and an ini value holds one, so their line
    // breaks are encoded before writing.
    for (const char* key : {"Forside1", "Forside2"})
        defaults.writeString(section, QString::fromLatin1(key),
                             Defaults::encodeLineBreaks(s.field(QString::fromLatin1(key)).asString()));
    defaults.flush();
}

void storeClubStandard(TdmMain& dm, IniFile& defaults)
{
    Data::Dataset& c = dm.cdsForening;
    for (const char* key : {"Forening", "Adresse", "Postnr", "By", "Telefon", "eMail", "Hjemmeside", "Logo"})
        defaults.writeString(QStringLiteral("Forening"), QString::fromLatin1(key),
                             c.field(QString::fromLatin1(key)).asString());
    defaults.flush();
}

// An unknown letter gives an empty text, not an error, because QHash::value falls back to a
// default string.
QString classDescription(const QString& letter)
{
    static const QHash<QString, QString> texts = {
        {"A", "Voksne dyr. Minimum 6 måneder"},
        {"B", "Ungdyr. 4 til 6/8 måneder"},
        {"C", "Enkeltdyr der konkurrerer med hverandre i alle racer"},
        {"D", "Ydelsesbedømmelse (hun med unger)"},
        {"E", "Familiegruppe (mor eller far med mindst 5 stk. afkom)"},
        {"F", "Kollektioner (4 dyr, begge køn skal indgå)"},
        {"G", "Elitegruppe (4 dyr, uanset race og alder fra 4 måneder)"},
        {"H", "Enkeltdyr (racevis konkurrence)"},
        {"I", "Enkeltdyr (konkurrencebedømmelse uden bedømmelseskort)"},
        {"K", "Produkter (fremstillede håndarbejder)"},
        {"L", "Voksne dyr & ungdyr (enkeltdyr, kollektioner, grupper)"},
        {"M", "Ungdyrgruppe (fra 6 indtil 12 uger gamle)"},
        {"Q", "Stampe- og Kælekaniner"},
    };
    return texts.value(letter);
}

QString openClassesText(TdmMain& dm)
{
    QString text;
    for (const QString& k : kDescribedClasses) {
        // The line breaks are CR and LF; the catalogue tab turns them into single LF before
        // showing the text.
        if (dm.cdsSkue.field(QStringLiteral("Klasse") + k).asBoolean())
            text += k + QLatin1Char('\t') + classDescription(k) + QStringLiteral("\r\n");
    }
    return text;
}

QStringList catalogueOrders()
{
    QStringList letters;
    for (char c = 'A'; c <= 'Z'; ++c)
        letters << QString(QLatin1Char(c));
    // The Danish letters follow Z, which makes 26 + 3 = 29 letters and as many orders.
    letters << QStringLiteral("Æ") << QStringLiteral("Ø") << QStringLiteral("Å");
    QStringList orders;
    // Each order starts at its own letter, runs to Å and goes on from A to the letter before:
    // index 2 gives "C-Å,A-B". The first has nothing to go on with, the second has a single letter
    // left instead of a range, and the last starts and ends its first part at Å.
    for (int i = 0; i < letters.size(); ++i) {
        if (i == 0)
            orders << QStringLiteral("A-Å");
        else if (i == letters.size() - 1)
            orders << QStringLiteral("Å,A-") + letters[i - 1];
        else
            orders << letters[i] + QStringLiteral("-Å,") +
                          (i == 1 ? QStringLiteral("A") : QStringLiteral("A-") + letters[i - 1]);
    }
    return orders;
}

} // namespace Gobelinox::Show
