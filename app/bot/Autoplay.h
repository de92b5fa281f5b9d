// The headless bot's loop (SDL-free: the window and tests drive it the same way). Before each frame it
// decides what its one finger does, and does it through the pointer a person's mouse uses: the first
// active phase (running, and later aiming or holding) drives it; with none active the finger is lifted and
// the bot taps through whatever screen is up, outside a sub-level.
//
//   app::PointerFeed pointer;
//   app::bot::Autoplay bot(boot.Container(), pointer);
//   for (;;) { bot.BeforeFrame(); engine.Step(dt); }
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "bot/FingerPhase.h"
#include "bot/ResultChoice.h"
#include "bot/ScreenPresser.h"
#include "platform/di/SignalBus.h"

namespace app {
class PointerFeed;
}

namespace app::bot {

class ShopVisit;

// What the player brought to the end of a track.
struct TrackEnd {
    int money = 0;
    // Gates of the level whose price was paid.
    int gatesOpened = 0;
    // Followers in the formation, handed to a finish set.
    int followers = 0;
    float poolFillingDegree = 0;
};

class Autoplay {
public:
    // The phases in the order they are asked.
    // The phase play's aim varies with `seed`, as the game does with the run's seed.
    static std::vector<std::unique_ptr<IFingerPhase>> DefaultPhases(uint32_t seed = 1);

    // `seed` also drives its choices on the result screen.
    Autoplay(platform::di::DiContainer& container, PointerFeed& pointer,
             std::vector<std::unique_ptr<IFingerPhase>> phases = DefaultPhases(), uint32_t seed = 1);

    // Call once before each engine step.
    void BeforeFrame();
    // While this answers true the bot presses no screen button (a screenshot of the screen is still due).
    void HoldPressesWhile(std::function<bool()> hold) { m_holdPresses = std::move(hold); }

    const BotContext& Context() const { return m_context; }
    // Taps on screen buttons so far.
    int Presses() const { return m_presser.Presses(); }
    // The shop visits' phase among the phases, if there is one.
    const ShopVisit* Shop() const;
    // What the player brought to the end of each track so far, in order.
    const std::vector<TrackEnd>& TrackEnds() const { return m_trackEnds; }
    // What the coins panel counted up on the result screens so far.
    double CoinsPaidByResults() const { return m_results.CoinsPaidByResults(); }

private:
    void Decide();
    void Apply(const FingerStep& step);
    TrackEnd SeeTrackEnd() const;

    BotContext m_context;
    PointerFeed& m_pointer;
    std::vector<std::unique_ptr<IFingerPhase>> m_phases;
    IFingerPhase* m_driving = nullptr;
    ScreenPresser m_presser;
    ResultChoice m_results;
    std::function<bool()> m_holdPresses;
    std::vector<TrackEnd> m_trackEnds;
    platform::di::SignalConnection m_trackFinished;
};

}  // namespace app::bot
