/*
 * Checks which of the eleven menu entries are enabled for a given set of facts. A table holds one
 * rule per entry, and the first test compares exchangeMenuEnabled with it over the whole grid of
 * facts, so an entry enabled too often is caught as well as one that is missing. The second test
 * covers a negative step, which the grid leaves out.
 */
#include "exchange/ExchangeMenu.h"

#include <gtest/gtest.h>

using namespace Gobelinox::Exchange;

namespace {
enum class Needs
{
    Nothing,
    Animals,
    Points
};

// Each entry as the menu describes it: whether the show must already exist in the herd book, what data it
// needs, and the step at which it is the next one.
struct EntryRule
{
    bool created;
    Needs needs;
    int step;
};
// Steps 0 to 10 each belong to one entry, so at most one entry is expected to be enabled at a
// time. Step 11 in the loop below matches no rule and must leave them all off.
const EntryRule kRules[11] = {
    {false, Needs::Nothing, 0}, {false, Needs::Nothing, 1}, {false, Needs::Nothing, 2}, {false, Needs::Nothing, 3},
    {true, Needs::Animals, 4},  {true, Needs::Animals, 5},  {true, Needs::Animals, 6},  {true, Needs::Animals, 7},
    {true, Needs::Animals, 8},  {true, Needs::Points, 9},   {true, Needs::Points, 10},
};
} // namespace

TEST(ExchangeMenu, EveryCombination)
{
    int checked = 0;
    for (const bool open : {false, true})
        for (const bool user : {false, true})
            for (const bool created : {false, true})
                for (int step = 0; step <= 11; ++step)
                    for (const bool animals : {false, true})
                        for (const bool points : {false, true}) {
                            ExchangeFacts f;
                            f.databaseOpen = open;
                            f.hasUser = user;
                            f.stambogId = created ? std::optional<int>(4711) : std::nullopt;
                            f.step = step;
                            f.hasAnimals = animals;
                            f.hasPoints = points;
                            const ExchangeEntries got = exchangeMenuEnabled(f);
                            for (int i = 0; i < 11; ++i) {
                                const EntryRule& r = kRules[i];
                                const bool data = r.needs == Needs::Nothing || (r.needs == Needs::Animals && animals) ||
                                                  (r.needs == Needs::Points && points);
                                // The created flag must be equal, not merely sufficient: entries 1
                                // to 4 go off once stambogId is set. At step 4 with stambogId and
                                // animals, only entry 5 is on.
                                const bool expected = open && user && created == r.created && data && step == r.step;
                                EXPECT_EQ(got[size_t(i)], expected)
                                    << "entry " << i + 1 << " open " << open << " user " << user << " created "
                                    << created << " step " << step << " animals " << animals << " points " << points;
                                ++checked;
                            }
                        }
    EXPECT_EQ(checked, 2 * 2 * 2 * 12 * 2 * 2 * 11);
}

TEST(ExchangeMenu, FirstEntryAcceptsAStepBelowZero)
{
    ExchangeFacts f;
    f.databaseOpen = f.hasUser = true;
    f.step = -1; // a damaged step still lets the road start from the beginning
    // The table's rule, step == 0, would give false here, so the first entry cannot be a plain
    // comparison with its step.
    EXPECT_TRUE(exchangeMenuEnabled(f)[0]);
}
