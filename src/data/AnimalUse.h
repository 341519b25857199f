#pragma once

#include <QSet>
#include <QString>

namespace Gobelinox::Data {

class Dataset;

// How many animals of the open show (all rows of `animals`, whatever it shows) have one of the breeds.
int animalsOfBreeds(const Dataset& animals, const QSet<QString>& breedKeys);

// How many have the variant-list entry as their variant; with a breed key, only animals of that breed.
int animalsOfVariant(const Dataset& animals, const QString& variantEntry, const QString& breedKey = QString());

// The warning put in front of a deletion question when animals use what is deleted; empty for none. `what` is
// the thing as the sentence names it ("denne race", "en race i gruppen", "denne variant").
QString animalsInUseWarning(int animals, const QString& what);

} // namespace Gobelinox::Data
