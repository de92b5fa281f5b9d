/*
 * Formats a run's figures as indented text lines, one figure or group to a line, each ending in a
 * newline.
 */
#include "bot/RunSummary.h"

#include <cstdio>

namespace app::bot {

namespace {
// The arguments reach snprintf unchecked, so their types must match the format; this is why the
// 64-bit figures are cast to long long for %lld. A line longer than 159 characters is cut off.
std::string Format(const char* format, auto... values) {
    char line[160];
    std::snprintf(line, sizeof line, format, values...);
    return line;
}
}  // namespace

std::string FormatSummary(const RunFigures& f) {
    std::string text = "Autoplay summary\n";
    text += Format("  levels: %d (won %d, lost %d)\n", f.won + f.lost, f.won, f.lost);
    // The signed part is the change over the run: 150 coins after a start of 200 print as 150
    // (-50).
    text += Format("  coins: %.0f (%+.0f)\n", f.coins, f.coins - f.coinsAtStart);
    text += Format("  coins paid by results: %.0f\n", f.coinsPaidByResults);
    text += Format("  coins spent in the shop: %.0f (%d %s)\n", f.coinsSpentInShop, f.shopPurchases,
                   f.shopPurchases == 1 ? "purchase" : "purchases");
    text += Format("  money carried to the tracks' ends: %lld\n", static_cast<long long>(f.moneyAtTrackEnds));
    text += Format("  gates opened on the tracks finished: %d\n", f.gatesOpened);
    text += Format("  followers brought to the finish: %d\n", f.followersAtTrackEnds);
    text += Format("  pool filling at the tracks' ends: %.2f on average\n", f.poolFillingDegree);
    text += Format("  frames: %lld\n", static_cast<long long>(f.frames));
    text += Format("  game time: %.2f s\n", f.gameSeconds);
    text += Format("  wall time: %.2f s\n", f.wallSeconds);
    // A run with no measured wall time reports 0 instead of dividing by zero.
    const double speed = f.wallSeconds > 0 ? f.gameSeconds / f.wallSeconds : 0;
    text += Format("  game seconds per wall second: %.1f\n", speed);
    return text;
}

}  // namespace app::bot
