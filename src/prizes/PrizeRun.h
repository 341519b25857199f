#pragma once

#include "prizes/PrizeComputation.h"

class TdmMain;

// One whole prize computation over the open show: the animals gathered from the data module, the computation and
// ranking, and the write-back of the results. The window drives it and shows its progress through the observer;
// tests and the benchmark run it on a show without the window.
namespace Gobelinox::Prizes {

class PrizeRunObserver : public RankingObserver
{
public:
    // The step the run is at ("Udstiller", "Præmiedyr", "Ryd op", "Gem", "Tildel").
    virtual void stepReached(const QString& action);
    // Before exhibitor `index` of `count` in name order is gathered.
    virtual void exhibitorReached(int index, int count);
    // Before an animal is looked at: its place among the exhibitor's animals and among all animals.
    virtual void animalReached(int indexOfExhibitor, int countOfExhibitor, int indexOfAll, int countOfAll);
    // A processed animal's line; `taking` is set, with its total added to the text, when it takes part.
    virtual void animalListed(const QString& line);
    virtual void animalTakesPart(const QString& line);
};

struct PrizeRunResult
{
    // False when the user chose not to go on at an animal without points: nothing was deleted or written.
    bool completed = false;
    int animals = 0; // animals taking part
    int candidates = 0;
    int groups = 0; // competition groups
    int rows = 0;   // Praemie rows written
    qint64 gatherNs = 0;
    qint64 rankNs = 0;
    qint64 writeNs = 0;
    qint64 keyNs = 0; // of writeNs: making the rows' keys, which waits for the clock past 10,000 keys a second
};

// Runs the computation and rewrites Praemie. An error while the old prize fields of the point records are
// emptied or the rows are written ends the run with the error; the old Praemie rows stay deleted, but nothing of
// the run's half-written result is left in the change logs of Praemie and Point for a later close to store.
// A completed run moves the show's exchange step from 9 to 10.
PrizeRunResult RunPrizeComputation(TdmMain& dm, const PrizeClock& clock, const TossSource& toss,
                                   PrizeRunObserver* observer = nullptr);

// The class rules as the show record holds them.
PrizeRules PrizeRulesOfShow(TdmMain& dm);

} // namespace Gobelinox::Prizes
