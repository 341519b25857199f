#pragma once

#include "data/dataset/RecordStore.h"
#include "entries/ImportProgress.h"

#include <QList>
#include <QString>
#include <array>
#include <vector>

class TdmMain;

// Catalogue numbers: the animals are numbered along the breed standard (group, breed, variant), inside a variant
// by exhibitor in the show's own alphabetical order, inside an exhibitor by registration order, and the sale
// class S after all the others.
namespace Gobelinox::Entries {

// The order of characters exhibitors are sorted in, made from the show's "Sortering" text ("A-Z", "C-Å,A-B").
class CollatingSequence
{
public:
    explicit CollatingSequence(const QString& sortering);

    const QString& text() const { return m_text; }
    // 1-based place of the character in the sequence (its first place); 0 when it is not there.
    int rank(QChar c) const { return c.unicode() < m_rank.size() ? m_rank[c.unicode()] : 0; }

private:
    QString m_text;
    std::array<int, 256> m_rank{}; // every character of the sequence is Latin-1
};

// How exhibitor a sorts against exhibitor b: p (a after b, at 1-based position p), -p (a before b) or 0.
// Only a-z are folded to A-Z; a character outside the sequence ranks below every character in it.
int compareExhibitorEntries(const QString& a, const QString& b, const CollatingSequence& sequence);

// One exhibitor of a variant: the text it is sorted by and its key, carried beside the text, so that a name
// holding "[[" or "]]" cannot mix up whose animals are numbered.
struct ExhibitorEntry
{
    QString text;
    QString key;
};
// "Efternavn, Fornavn[[key]]"; for a key without an exhibitor "<ukendt> [[key]]".
ExhibitorEntry knownExhibitorEntry(const QString& lastName, const QString& firstName, const QString& key);
ExhibitorEntry unknownExhibitorEntry(const QString& key);
// Ascending, by exchanging entry i and j (j after i) whenever i sorts after j. Entries that compare equal end
// in the order this exchange leaves them, which a faster sort would not keep.
void sortExhibitorEntries(std::vector<ExhibitorEntry>& entries, const CollatingSequence& sequence);

// Catalogue numbers go into a 16-bit column.
inline constexpr int kMaxCatalogueNumber = 32767;

// The animals in the order they get their numbers, worked out once from the data module's rows.
struct NumberingPlan
{
    struct Slot // one variant of one pass, for the wait window
    {
        QString group, breed, variant;
        size_t begin = 0, end = 0; // the slot's animals in `order`
    };
    std::vector<Data::RecordPtr> order; // the animal getting number i + 1 at i
    std::vector<Slot> walk;            // pass 1's, then pass 2's
    // Animals whose breed and variant are not in the standard: the run cannot reach them, they keep what they
    // have. Their numbers (of those that have one), ascending.
    QList<int> unreachableNumbers;
    int unreachableWithoutNumber = 0;
};
NumberingPlan planCatalogueNumbers(TdmMain& dm);

struct NumberingOutcome
{
    bool ran = false; // numbers were given
    int numbered = 0; // animals that got a number
    QList<int> unreachableNumbers;
    int unreachableWithoutNumber = 0;
};

// The numbering run of the participants window: asks first, shows its progress, writes every pending change and
// reads the show again before and after, numbers the animals and stores the numbers. Returns false when it did
// not run (no animals, too many, or the user said no). A failure ends the run after the closing steps (the
// numbers given so far are stored) and is thrown.
bool assignCatalogueNumbers(TdmMain& dm, ImportProgress* progress, NumberingOutcome* outcome = nullptr);

// The message that ends a run which could not reach every animal; empty when it reached them all.
QString unreachableMessage(const QList<int>& numbers, int withoutNumber);

} // namespace Gobelinox::Entries
