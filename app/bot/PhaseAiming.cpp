/*
 * Translates the phase play's commands into finger steps while a throwing phase runs. IsActive and
 * Next each look the phase up afresh, and Next uses the phase and camera without a null test, so
 * it must be called only in a frame where IsActive has returned true.
 */
#include "bot/PhaseAiming.h"

#include "game/level/VaultrunLevelInfo.h"
#include "game/phases/Aiming.h"
#include "game/player/Player.h"
#include "platform/engine/Camera.h"

namespace app::bot {

using Content::VaultrunContent::FingerCommand;
using Content::VaultrunContent::PhasePlay;

namespace {

Content::VaultrunContent::Aiming* Phase(const BotContext& bot) {
    if (!bot.InSubLevel()) return nullptr;
    const Content::VaultrunContent::Player* player = bot.ThePlayer();
    const Content::VaultrunContent::VaultrunLevelInfo* level = bot.Level();
    // Once the level has a result the phase counts as over, whatever the player still reports.
    if (!player || !level || level->HasResult()) return nullptr;
    return PhasePlay::RunningPhase(*player);
}

}  // namespace

bool PhaseAiming::IsActive(const BotContext& bot) const {
    return Phase(bot) && bot.FingerCamera();
}

FingerStep PhaseAiming::Next(const BotContext& bot, const FingerState& finger) {
    Content::VaultrunContent::Aiming* phase = Phase(bot);
    if (phase->InstanceId() != m_phaseId) {
        // The id is stored before the lift below, so the lift costs one frame and the next call
        // goes on to the play.
        m_phaseId = phase->InstanceId();
        m_play.Reset();
        if (finger.down) return FingerStep::Up(finger.position);
    }
    const FingerCommand command = m_play.Next(*phase, *bot.FingerCamera(), finger.down, finger.position);
    switch (command.kind) {
        case FingerCommand::Kind::Down:
            return FingerStep::Down(command.screen);
        case FingerCommand::Kind::Move:
            return FingerStep::Move(command.screen);
        case FingerCommand::Kind::Up:
            return FingerStep::Up(command.screen);
        case FingerCommand::Kind::None:
            break;
    }
    return FingerStep::Stay();
}

}  // namespace app::bot
