#pragma once

#include <QString>
#include <QStringList>

// The class rules of the animal window as plain functions, so that the window only applies their answers.
namespace Gobelinox::Entries {

struct ClassRules
{
    bool andreEnabled = true; // "Andre" (other classes) may be ticked
    QString tilladteKlasser;  // the other classes the class allows, e.g. "E,G"
    bool forSale = false;     // class S: the animal is for sale
    bool productBox = false;  // class K: the product type replaces the other classes
    QStringList sexEntries;   // the sex box's list
    bool sexEnabled = true;
    bool forceFemale = false; // class D: female with young
    bool birthAndEarsEnabled = true;
    bool stamdyrEnabled = true; // "Stamdyr" and the group number
    bool youngRightEar = false; // class B: "Ungdyr" goes into an empty right ear
};

// The rules for a class text; the letter is its first character, upper-cased, and an empty class counts as
// any other. Some rules look at the exact text ("M" offers the group compositions, "m" does not).
ClassRules classRulesFor(const QString& klasse);

// Keeps the letters of text that occur in allowed, each once, in place; commas, spaces and hyphens stay.
QString cleanOtherClasses(const QString& text, const QString& allowed);

// The colour box of wild-coloured variants.
bool colourBoxEnabled(const QString& variantText);
QStringList colourEntries(const QString& variantText);

// The product types of class K.
const QStringList& productTypes();

// The fourteen class letters in the order the class boxes list them.
const QStringList& classLetters();

// Youth membership as the files write it: first character "J", or the whole text "X".
bool isYouthMark(const QString& text);

} // namespace Gobelinox::Entries

namespace Gobelinox::Data {
class Dataset;
}

namespace Gobelinox::Entries {
// The letters of the classes the show has open (KlasseA … KlasseS of the show's current row), in list order.
QStringList openClasses(Data::Dataset& skue);
} // namespace Gobelinox::Entries
