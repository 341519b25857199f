#include "exchange/ExchangeMenu.h"

namespace Gobelinox::Exchange {

ExchangeEntries exchangeMenuEnabled(const ExchangeFacts& f)
{
    ExchangeEntries e{};
    if (!f.databaseOpen || !f.hasUser)
        return e;
    const bool created = f.stambogId.has_value();
    // Before the show exists in the herd book only the first four steps apply, one at a time.
    e[0] = !created && f.step <= 0;
    e[1] = !created && f.step == 1;
    e[2] = !created && f.step == 2;
    e[3] = !created && f.step == 3;
    // Steps 05 to 09 work on the animals; 10 and 11 on the points.
    for (int entry = 5; entry <= 9; ++entry)
        e[entry - 1] = created && f.hasAnimals && f.step == entry - 1;
    e[9] = created && f.hasPoints && f.step == 9;
    e[10] = created && f.hasPoints && f.step == 10;
    return e;
}

} // namespace Gobelinox::Exchange
