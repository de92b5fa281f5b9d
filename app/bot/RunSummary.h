// The few lines an autoplay run ends with. The wall-clock lines come last, so two runs of one seed print
// the same text above them.
#pragma once

#include <cstdint>
#include <string>

namespace app::bot {

struct RunFigures {
    int won = 0;
    int lost = 0;
    double coinsAtStart = 0;
    double coins = 0;
    // What the coins panel counted up on the result screens.
    double coinsPaidByResults = 0;
    // Bought in the shop: how many items, and the prices pressed.
    int shopPurchases = 0;
    double coinsSpentInShop = 0;
    // Summed over the levels played.
    int64_t moneyAtTrackEnds = 0;
    int gatesOpened = 0;
    int followersAtTrackEnds = 0;
    // Of the pools: the filling degree at the tracks' ends, averaged over the tracks finished.
    double poolFillingDegree = 0;
    int64_t frames = 0;
    double gameSeconds = 0;
    double wallSeconds = 0;
};

std::string FormatSummary(const RunFigures& figures);

}  // namespace app::bot
