/*
 * Plays the game with one simulated finger, making one decision per frame. BeforeFrame has the
 * context look up the game's pieces once, lets Decide pick the first active phase or fall back to
 * tapping through screens, and sends the resulting step to the pointer by Apply. Separately, a
 * signal subscription records what the player had at each track's end.
 */
#include "bot/Autoplay.h"

#include "bot/PhaseAiming.h"
#include "bot/RunSteering.h"
#include "front/PointerFeed.h"
#include "game/followers/FollowersPickuper.h"
#include "game/gates/GatesPlatform.h"
#include "game/level/VaultrunLevelInfo.h"
#include "game/model/GameDataModel.h"
#include "game/model/GameSignals.h"
#include "game/player/Player.h"
#include "game/states/CustomSubLevelStartState.h"
#include "platform/di/DiContainer.h"
#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "tolmo/flow/gameplay/LevelStates.h"
#include "tolmo/flow/gameplay/StateManagerProxy.h"

namespace app::bot {

using Modules::Core::Modules::Scripts::Model::GameData::GameDataModel;
namespace Gameplay = Tolmo::GameCore::Gameplay;

Gameplay::StateManagerProxy& BotContext::Flow() const {
    return m_container.Resolve<Gameplay::StateManagerProxy>();
}

// Fills the kept values for one turn. The pointers must not be held past EndFrame, because the
// game may destroy what they point to once it steps again.
void BotContext::BeginFrame() {
    m_player = LookUpPlayer();
    m_level = LookUpLevel();
    m_camera = platform::engine::Camera::Main();
    m_inSubLevel = LookUpInSubLevel();
    m_kept = true;
}

Content::VaultrunContent::Player* BotContext::LookUpPlayer() const {
    return m_container.TryResolve<Content::VaultrunContent::Player>();
}

Content::VaultrunContent::VaultrunLevelInfo* BotContext::LookUpLevel() const {
    const GameDataModel* data = m_container.TryResolve<GameDataModel>();
    // The cast also gives null when there is no level component or it is of another type, so
    // callers test a single null for all these cases.
    return data ? dynamic_cast<Content::VaultrunContent::VaultrunLevelInfo*>(data->LevelComponent()) : nullptr;
}

bool BotContext::LookUpInSubLevel() const {
    Gameplay::BaseGameState* state = Flow().CurrentState();
    // Either state type counts as a sub-level. With no current state both casts give null and the
    // answer is false.
    return dynamic_cast<Content::VaultrunContent::CustomSubLevelStartState*>(state) ||
           dynamic_cast<Gameplay::SubLevelStartState*>(state);
}

Content::VaultrunContent::Player* BotContext::ThePlayer() const {
    // During a turn a kept null is an answer too and is not looked up again. Outside it, as when
    // the track-end signal arrives while the engine steps, the lookup is done afresh. Level,
    // FingerCamera and InSubLevel work alike.
    return m_kept ? m_player : LookUpPlayer();
}

Content::VaultrunContent::VaultrunLevelInfo* BotContext::Level() const {
    return m_kept ? m_level : LookUpLevel();
}

platform::engine::Camera* BotContext::FingerCamera() const {
    return m_kept ? m_camera : platform::engine::Camera::Main();
}

bool BotContext::InSubLevel() const {
    return m_kept ? m_inSubLevel : LookUpInSubLevel();
}

platform::engine::Vector2 BotContext::ScreenSize() const {
    return {static_cast<float>(platform::engine::Screen::Width()),
            static_cast<float>(platform::engine::Screen::Height())};
}

std::vector<std::unique_ptr<IFingerPhase>> Autoplay::DefaultPhases(uint32_t seed) {
    std::vector<std::unique_ptr<IFingerPhase>> phases;
    // A phase stops the run, so the two are never active together; the phase is asked first all the same.
    phases.push_back(std::make_unique<PhaseAiming>(seed));
    phases.push_back(std::make_unique<RunSteering>());
    return phases;
}

Autoplay::Autoplay(platform::di::DiContainer& container, PointerFeed& pointer,
                   std::vector<std::unique_ptr<IFingerPhase>> phases)
    : m_context(container), m_pointer(pointer), m_phases(std::move(phases)) {
    // The handler keeps `this`, so the bot must not be moved while subscribed. The connection is
    // the last member and so is destroyed before the list that the handler fills.
    m_trackFinished = container.Resolve<platform::di::SignalBus>().SubscribeId<bool>(
        Content::VaultrunContent::GameSignals::kLevelTrackFinished, [this] { m_trackEnds.push_back(SeeTrackEnd()); });
}

// Reads the state at the moment of the signal. Whatever is absent, be it player, pickuper or
// level, leaves its fields at zero.
TrackEnd Autoplay::SeeTrackEnd() const {
    TrackEnd end;
    if (const Content::VaultrunContent::Player* player = m_context.ThePlayer()) {
        end.money = player->MoneyCount();
        end.poolFillingDegree = player->PoolFillingDegree();
        if (const auto* pickuper = player->GetComponent<Content::VaultrunContent::FollowersPickuper>()) {
            end.followers = static_cast<int>(pickuper->Followers().size());
        }
    }
    if (const Content::VaultrunContent::VaultrunLevelInfo* level = m_context.Level()) {
        for (const auto* gates :
             level->GetGameObject().GetComponentsInChildren<Content::VaultrunContent::GatesPlatform>()) {
            // A gate counts once nothing is left to pay: missing prices of 0, 5 and 0 give two
            // opened.
            if (gates->MissingPrice() == 0) ++end.gatesOpened;
        }
    }
    return end;
}

void Autoplay::BeforeFrame() {
    m_context.BeginFrame();
    Decide();
    m_context.EndFrame();
}

void Autoplay::Decide() {
    // Taken once, so the whole decision rests on the finger as it was before this frame.
    const FingerState finger{m_pointer.IsDown(), m_pointer.Position()};
    IFingerPhase* active = nullptr;
    for (const auto& phase : m_phases) {
        if (phase->IsActive(m_context)) {
            active = phase.get();
            break;
        }
    }
    // The old phase is told before the new one is asked for a step. The presser starts over at
    // each change of driver, including a change to none, so it carries nothing over from an
    // earlier screen.
    if (active != m_driving) {
        if (m_driving) m_driving->OnLeft();
        m_driving = active;
        m_presser.Reset();
    }
    if (active) {
        Apply(active->Next(m_context, finger));
        return;
    }
    // With no phase active, a finger that is down is lifted where it is, and the presser waits for
    // the next frame. This ends a drag left by a phase as well as a press begun by the presser.
    if (finger.down) {
        Apply(FingerStep::Up(finger.position));
        return;
    }
    // Inside a sub-level the interface is the game's own (its buttons are not for passing screens).
    if (!m_context.InSubLevel()) Apply(m_presser.Next(finger, !m_holdPresses || !m_holdPresses()));
}

void Autoplay::Apply(const FingerStep& step) {
    switch (step.kind) {
        case FingerStep::Kind::Stay:
            break;
        case FingerStep::Kind::Down:
            m_pointer.Down(step.at);
            break;
        case FingerStep::Kind::Move:
            m_pointer.Move(step.at);
            break;
        case FingerStep::Kind::Up:
            m_pointer.Up(step.at);
            break;
    }
}

}  // namespace app::bot
