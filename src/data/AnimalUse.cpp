/*
 * Counts the animals that use a breed or variant and words the warning for them. Both counts scan
 * the dataset's record store, and their result is meant for animalsInUseWarning, where zero gives
 * no text.
 */
#include "data/AnimalUse.h"

#include "data/dataset/Dataset.h"

namespace Gobelinox::Data {

int animalsOfBreeds(const Dataset& animals, const QSet<QString>& breedKeys)
{
    const int race = animals.fieldIndex(QStringLiteral("RaceUQ"));
    // With no breed column or no keys, nothing can match.
    if (race < 0 || breedKeys.isEmpty())
        return 0;
    int count = 0;
    for (const RecordPtr& r : animals.store()->records()) {
        const QString key = r->values.value(race).toString();
        // An animal without a breed is not counted, even if the set holds an empty key.
        if (!key.isEmpty() && breedKeys.contains(key))
            ++count;
    }
    return count;
}

int animalsOfVariant(const Dataset& animals, const QString& variantEntry, const QString& breedKey)
{
    const int race = animals.fieldIndex(QStringLiteral("RaceUQ"));
    const int variant = animals.fieldIndex(QStringLiteral("Variant"));
    // An empty entry would otherwise match animals that have no variant. The breed column is
    // required even when breedKey is empty.
    if (race < 0 || variant < 0 || variantEntry.isEmpty())
        return 0;
    int count = 0;
    for (const RecordPtr& r : animals.store()->records()) {
        if (r->values.value(variant).toString() == variantEntry &&
            (breedKey.isEmpty() || r->values.value(race).toString() == breedKey))
            ++count;
    }
    return count;
}

QString animalsInUseWarning(int animals, const QString& what)
{
    if (animals <= 0)
        return QString();
    // What happens to them is said plainly: the question is the last moment to think again.
    return QString::number(animals) + QStringLiteral(" dyr på skuet er tilmeldt med ") + what + QStringLiteral(". De kan derefter ikke bedømmes, og katalognumrene bliver forkerte ved næste "
                                 "tildeling.");
}

} // namespace Gobelinox::Data
