#pragma once

#include <array>
#include <optional>

namespace Gobelinox::Exchange {

// What the exchange menu's enabling depends on.
struct ExchangeFacts
{
    bool databaseOpen = false;
    bool hasUser = false;         // a herd-book user name is set
    std::optional<int> stambogId; // the show's id in the herd book; empty until created there
    int step = 0;                 // the stored exchange step, 0 to 11
    bool hasAnimals = false;
    bool hasPoints = false;
};

// Entries 01 to 11 of the exchange menu, in menu order.
using ExchangeEntries = std::array<bool, 11>;

ExchangeEntries exchangeMenuEnabled(const ExchangeFacts& facts);

} // namespace Gobelinox::Exchange
