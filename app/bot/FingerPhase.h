// What the bot's finger does in one frame, and the per-phase logic that decides it. The autoplay loop asks
// its phases in order, before each frame; the first one active drives the finger (running, aiming, holding
// in the pool, ...), and with none active the finger is lifted and the bot presses through the screens.
#pragma once

#include "platform/di/DiFwd.h"
#include "platform/engine/EngineFwd.h"
#include "platform/engine/Math.h"
#include "tolmo/flow/FlowFwd.h"

namespace Content::VaultrunContent {
class Player;
class VaultrunLevelInfo;
}  // namespace Content::VaultrunContent

namespace app::bot {

// What a phase sees of the game: the pieces are looked up when asked, so each may be null while the game
// has none (no level shown, the player not loaded yet, no main camera). Between BeginFrame and EndFrame
// (the bot's turn before a frame, when the game does not move) they are looked up once and kept.
class BotContext {
public:
    explicit BotContext(platform::di::DiContainer& container) : m_container(container) {}

    void BeginFrame();
    void EndFrame() { m_kept = false; }

    platform::di::DiContainer& Container() const { return m_container; }
    Tolmo::GameCore::Gameplay::StateManagerProxy& Flow() const;
    Content::VaultrunContent::Player* ThePlayer() const;
    // The level last initialised while it lives.
    Content::VaultrunContent::VaultrunLevelInfo* Level() const;
    // The camera fingers are turned into world movement through.
    platform::engine::Camera* FingerCamera() const;
    // A sub-level is being played: the flow is in the sub-level start state.
    bool InSubLevel() const;
    // The engine's screen, in pixels.
    platform::engine::Vector2 ScreenSize() const;

private:
    Content::VaultrunContent::Player* LookUpPlayer() const;
    Content::VaultrunContent::VaultrunLevelInfo* LookUpLevel() const;
    bool LookUpInSubLevel() const;

    platform::di::DiContainer& m_container;
    bool m_kept = false;
    Content::VaultrunContent::Player* m_player = nullptr;
    Content::VaultrunContent::VaultrunLevelInfo* m_level = nullptr;
    platform::engine::Camera* m_camera = nullptr;
    bool m_inSubLevel = false;
};

struct FingerState {
    bool down = false;
    platform::engine::Vector2 position{0, 0};
};

// One frame of the finger: press at `at`, move to it, lift at it, or leave it as it is.
struct FingerStep {
    enum class Kind { Stay, Down, Move, Up };
    Kind kind = Kind::Stay;
    platform::engine::Vector2 at{0, 0};

    static FingerStep Stay() { return {}; }
    static FingerStep Down(platform::engine::Vector2 at) { return {Kind::Down, at}; }
    static FingerStep Move(platform::engine::Vector2 at) { return {Kind::Move, at}; }
    static FingerStep Up(platform::engine::Vector2 at) { return {Kind::Up, at}; }
};

class IFingerPhase {
public:
    virtual ~IFingerPhase() = default;
    // This phase drives the finger in the frame about to run.
    virtual bool IsActive(const BotContext& bot) const = 0;
    // The finger's step for that frame, from where it is now (which may be down from another phase).
    virtual FingerStep Next(const BotContext& bot, const FingerState& finger) = 0;
    // Another phase, or none, took the finger over.
    virtual void OnLeft() {}
};

}  // namespace app::bot
