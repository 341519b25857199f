/*
 * Turns a class or variant text into the settings and lists of the animal window, keeping no
 * changing state between calls, so their order does not matter. classRulesFor starts from the
 * defaults of ClassRules and changes what the class calls for; its tilladteKlasser has the form
 * cleanOtherClasses takes as allowed letters. The colour functions look for parts of words in the
 * variant text, while the class letters and the open classes come straight from the data layer.
 */
#include "entries/DyrRules.h"

#include "data/ShowClasses.h"

namespace Gobelinox::Entries {

ClassRules classRulesFor(const QString& klasse)
{
    ClassRules r;
    // An empty class gives the null character, which ends in default: other classes stay enabled,
    // but tilladteKlasser is empty.
    const QChar letter = klasse.isEmpty() ? QChar() : klasse.at(0).toUpper();
    switch (letter.unicode()) {
    case 'A': r.tilladteKlasser = QStringLiteral("E,G"); break;
    case 'B': r.tilladteKlasser = QStringLiteral("G"); break;
    case 'C': r.tilladteKlasser = QStringLiteral("E"); break;
    case 'E': r.tilladteKlasser = QStringLiteral("A,C,G"); break;
    case 'F': r.tilladteKlasser = QStringLiteral("G"); break;
    case 'G': r.tilladteKlasser = QStringLiteral("A,B,E,F,H,L"); break;
    case 'H': r.tilladteKlasser = QStringLiteral("G"); break;
    case 'L': r.tilladteKlasser = QStringLiteral("E,G"); break;
    case 'D':
    case 'I':
    case 'K':
    case 'M':
    case 'Q': r.andreEnabled = false; break;
    case 'S':
        r.andreEnabled = false;
        r.forSale = true;
        break;
    default: break;
    }
    r.productBox = letter == QLatin1Char('K');
    // The whole text counts here, not the first letter: "M" gets the pairs adding up to five, four
    // and three, "M1" only the two single ones.
    if (klasse == QLatin1String("M")) {
        r.sexEntries = {"5,0", "4,1", "3,2", "2,3", "1,4", "0,5", "4,0", "3,1",
                        "2,2", "1,3", "0,4", "3,0", "2,1", "1,2", "0,3"};
    } else {
        r.sexEntries = {"1,0", "0,1"};
    }
    r.forceFemale = klasse == QLatin1String("D");
    r.sexEnabled = letter != QLatin1Char('D') && !r.productBox;
    r.birthAndEarsEnabled = !r.productBox;
    r.stamdyrEnabled = !r.productBox && klasse != QLatin1String("D") && klasse != QLatin1String("I") &&
                       klasse != QLatin1String("K") && klasse != QLatin1String("M");
    r.youngRightEar = klasse == QLatin1String("B");
    return r;
}

// Edits a copy in one pass; after a removal i stays, because the next character has moved into its
// place. With "E,G" allowed, "e,g,x,E" first loses the later E and then the x, which leaves
// "e,g,,".
QString cleanOtherClasses(const QString& text, const QString& allowed)
{
    const auto fold = [](QChar c) { return c >= QLatin1Char('a') && c <= QLatin1Char('z') ? c.toUpper() : c; };
    QString s = text;
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s.at(i);
        if (c == QLatin1Char(',') || c == QLatin1Char(' ') || c == QLatin1Char('-')) {
            ++i;
            continue;
        }
        if (!allowed.contains(c.toUpper())) {
            s.remove(i, 1);
            continue;
        }
        // The letter stays; its later repeats go.
        const QChar key = fold(c);
        // Runs backwards, so that a removal does not shift the positions still to be looked at.
        for (qsizetype j = s.size() - 1; j > i; --j) {
            if (fold(s.at(j)) == key)
                s.remove(j, 1);
        }
        ++i;
    }
    return s;
}

bool colourBoxEnabled(const QString& variantText)
{
    return variantText.contains(QStringLiteral("vildt-")) || variantText.contains(QStringLiteral("jerngrå")) ||
           variantText.contains(QStringLiteral("vildtsort"));
}

QStringList colourEntries(const QString& variantText)
{
    const QString lower = variantText.toLower();
    QString prefix;
    // The order decides: a text holding both words gets the first prefix.
    if (lower.contains(QStringLiteral("hollænd")))
        prefix = QStringLiteral("hollænder, ");
    else if (lower.contains(QStringLiteral("kappetegn")))
        prefix = QStringLiteral("kappetegnet, ");
    return {prefix + QStringLiteral("vildtgrå"), prefix + QStringLiteral("jerngrå"),
            prefix + QStringLiteral("vildtsort")};
}

const QStringList& productTypes()
{
    static const QStringList types = {
        QStringLiteral("Tørrede skind"), QStringLiteral("Beredte skind"), QStringLiteral("Færdige pelsvarer"),
        QStringLiteral("Angora, bearbejdede produkter"), QStringLiteral("Øvrige produkter")};
    return types;
}

const QStringList& classLetters() { return Data::showClassLetters(); }

bool isYouthMark(const QString& text)
{
    // at(0) needs a non-empty text, hence the check before it. "ja" counts as a mark, "XX" does
    // not.
    return (!text.isEmpty() && text.at(0).toUpper() == QLatin1Char('J')) ||
           text.compare(QLatin1String("X"), Qt::CaseInsensitive) == 0;
}

} // namespace Gobelinox::Entries

#include "data/dataset/Dataset.h"

namespace Gobelinox::Entries {
QStringList openClasses(Data::Dataset& skue) { return Data::openClassLetters(skue); }
} // namespace Gobelinox::Entries
