// The bot's finger in the throwing phases and on the whole level, without any window. In a gates phase it
// aims as a person would: it presses, swipes while watching where the shown trajectory crosses the card it
// picked, and lets go once the trajectory ends at a card (or it has tried long enough). In the pool finish
// it holds the finger still while money lasts. Off the phases it steers (Steering).
//
// Each frame, before the world steps: command = play.Next(...); feed it to the finger input.
#pragma once

#include <cstdint>
#include <optional>
#include <random>

#include "game/bot/Steering.h"
#include "platform/engine/Math.h"

namespace platform::engine {
class Camera;
}

namespace Content::VaultrunContent {

class Aiming;
class PassageItem;
class Player;
class ShooterPhase;
class VaultrunLevelInfo;

// What the bot's one finger does this frame.
struct FingerCommand {
    enum class Kind { None, Down, Move, Up };
    Kind kind = Kind::None;
    platform::engine::Vector2 screen{0, 0};

    static FingerCommand None() { return {}; }
    static FingerCommand Down(platform::engine::Vector2 at) { return {Kind::Down, at}; }
    static FingerCommand Move(platform::engine::Vector2 to) { return {Kind::Move, to}; }
    static FingerCommand Up(platform::engine::Vector2 at) { return {Kind::Up, at}; }
};

// Where the shown trajectory crosses a plane of constant depth (world z), read from its points.
struct TrajectoryCrossing {
    platform::engine::Vector2 point{0, 0};  // world x and y at that depth
};

class PhasePlay {
public:
    // How near the crossing must come to the aimed point, world units.
    static constexpr float kCloseX = 0.08f;
    static constexpr float kCloseY = 0.12f;
    // A person gives up aiming after about this long and throws anyway.
    static constexpr int kMaxAimFrames = 45;
    // World units the crossing moves per pixel of swipe, before two readings tell better.
    static constexpr float kSlopeGuess = 0.02f;
    // Frames to hold the aim still before letting go, so the shown trajectory has caught up.
    static constexpr int kSettleFrames = 3;

    explicit PhasePlay(uint32_t seed = 1) : m_random(seed) {}

    // The player's phase that is still running (started, not ended or lost), or null.
    static Aiming* RunningPhase(const Player& player);
    // The shown trajectory's crossing of depth z (linear between its points); none when it stops short.
    static std::optional<TrajectoryCrossing> CrossingAt(const Aiming& phase, float z);
    // The shown trajectory ends before its last point: it runs into a card.
    static bool EndsAtCard(const Aiming& phase);
    // The card a person would aim at, drawn from this play's generator (so each try of a level may aim
    // otherwise): one of the cards left that keep the gates winnable with this money (its hit leaves some,
    // and the rest can still open them and leave some), else one of those it can pay, else the cheapest.
    PassageItem* ChooseCard(const ShooterPhase& phase, int money);

    // The finger's next move in this phase; `fingerDown` and `finger` are where the bot's finger is.
    FingerCommand Next(Aiming& phase, const platform::engine::Camera& camera, bool fingerDown,
                       platform::engine::Vector2 finger);
    // Forgets what it was doing (a new phase).
    void Reset();

private:
    FingerCommand Shoot(ShooterPhase& phase, const platform::engine::Camera& camera, bool fingerDown,
                        platform::engine::Vector2 finger);
    FingerCommand MoveTo(const platform::engine::Camera& camera);
    FingerCommand Pool(Aiming& phase, const platform::engine::Camera& camera, bool fingerDown,
                       platform::engine::Vector2 finger);
    float Jitter(float range);

    std::mt19937 m_random;
    // By id, not address: a new phase may be made where the last one was freed.
    uint64_t m_phaseId = 0;
    // The swipe under way.
    platform::engine::Vector2 m_start{0, 0};
    platform::engine::Vector2 m_swipe{0, 0};
    platform::engine::Vector3 m_target{0, 0, 0};
    bool m_hasTarget = false;
    std::optional<platform::engine::Vector2> m_lastSwipe;
    std::optional<platform::engine::Vector2> m_lastCrossing;
    platform::engine::Vector2 m_slope{0, 0};  // world units of crossing per pixel of swipe
    int m_aimFrames = 0;
    int m_settled = 0;
};

// The whole level: steering while the player runs, the phases while they last.
class LevelPlay {
public:
    explicit LevelPlay(uint32_t seed = 1) : m_phases(seed) {}

    FingerCommand Next(const VaultrunLevelInfo* level, const Player& player, const platform::engine::Camera& camera);
    bool FingerDown() const { return m_down; }
    platform::engine::Vector2 Finger() const { return m_finger; }

private:
    FingerCommand Apply(FingerCommand command);

    PhasePlay m_phases;
    SteeringLists m_steering;
    bool m_down = false;
    bool m_inPhase = false;
    platform::engine::Vector2 m_finger{0, 0};
};

}  // namespace Content::VaultrunContent
