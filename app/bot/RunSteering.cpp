/*
 * Turns the steering's wanted finger position into one finger step per frame while the player may
 * move. A lifted finger is put down at a grip point first, and only from the next call on is it
 * steered.
 */
#include "bot/RunSteering.h"

#include "game/bot/Steering.h"
#include "game/level/VaultrunLevelInfo.h"
#include "game/player/Player.h"
#include "game/player/PlayerMovement.h"
#include "platform/engine/Camera.h"
#include "platform/engine/ui/EventSystem.h"

namespace app::bot {

using platform::engine::Vector2;

// Next() uses the level, the player and the camera without checking them, so it relies on this
// having returned true for the same frame.
bool RunSteering::IsActive(const BotContext& bot) const {
    if (!bot.InSubLevel()) return false;
    const Content::VaultrunContent::Player* player = bot.ThePlayer();
    const Content::VaultrunContent::VaultrunLevelInfo* level = bot.Level();
    return player && level && !level->HasResult() && player->Movement() && player->Movement()->IsMovementAllowed() &&
           bot.FingerCamera();
}

Vector2 RunSteering::GripPoint(Vector2 screen) {
    const float heights[] = {0.25f, 0.4f, 0.15f, 0.55f};
    const auto& events = platform::engine::EventSystem::Current();
    for (float h : heights) {
        const Vector2 point{screen.x * 0.5f, screen.y * h};
        if (!events.IsScreenPointOverGameObject(point)) return point;
    }
    return {screen.x * 0.5f, screen.y * heights[0]};
}

FingerStep RunSteering::Next(const BotContext& bot, const FingerState& finger) {
    const Vector2 screen = bot.ScreenSize();
    if (!finger.down) return FingerStep::Down(GripPoint(screen));
    const Vector2 target = Content::VaultrunContent::Steering::FingerPosition(
        *bot.Level(), *bot.ThePlayer(), finger.position, *bot.FingerCamera(), m_lists);
    // At the edge the finger cannot go further: lift it, and the next frame presses it near the middle.
    const bool atEdge = target.x <= 0 || target.x >= screen.x - 1;
    // Lifts only once the finger already rests at the edge. On a 1080 wide screen a target of 1079
    // is first moved to, and lifted from when it comes up again.
    if (atEdge && target.x == finger.position.x) return FingerStep::Up(finger.position);
    if (target == finger.position) return FingerStep::Stay();
    return FingerStep::Move(target);
}

}  // namespace app::bot
