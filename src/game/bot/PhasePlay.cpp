/*
 * Turns the state of the level into one finger command per frame. LevelPlay first looks for a
 * running throwing phase and lets PhasePlay answer for it; otherwise it steers, and its presses,
 * moves and lifts go through Apply so that the remembered finger matches what was sent. Aiming at
 * a card is a feedback loop over frames: move the finger, read where the shown trajectory now
 * crosses the card's depth, work out how far the crossing moves per pixel, and correct. Each
 * command must therefore reach the input, and the world must step, before the next call.
 */
#include "game/bot/PhasePlay.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/bot/Steering.h"
#include "game/gates/GatesPlatform.h"
#include "game/gates/PassageItem.h"
#include "game/level/LevelAffordability.h"
#include "game/level/VaultrunLevelInfo.h"
#include "game/phases/PointTrajectory.h"
#include "game/phases/PoolFinishPhase.h"
#include "game/phases/ShooterPhase.h"
#include "game/player/PersonMesh.h"
#include "game/player/Player.h"
#include "game/player/PlayerMovement.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"

namespace Content::VaultrunContent {

using platform::engine::Vector2;
using platform::engine::Vector3;

namespace {

Vector2 ScreenCenter(const platform::engine::Camera& camera) {
    return {static_cast<float>(camera.PixelWidth()) * 0.5f, static_cast<float>(camera.PixelHeight()) * 0.5f};
}

// The shown points, in flight order.
std::vector<Vector3> ShownPoints(const Aiming& phase) {
    // The list ends at the first missing or hidden point, so points after a gap are left out even
    // if they are shown.
    std::vector<Vector3> points;
    for (const auto& link : phase.TrajectoryPoints()) {
        if (!link || !link->IsShown()) break;
        points.push_back(link->GetTransform().Position());
    }
    return points;
}

}  // namespace

Aiming* PhasePlay::RunningPhase(const Player& player) {
    PersonMesh* look = player.GetPersonMesh();
    if (!look) return nullptr;
    // A phase lost stays where it was until the level goes; a later one may sit beside it. Asked every
    // frame, so the active objects are walked in place rather than collected.
    Aiming* running = nullptr;
    look->GetGameObject().ForEachInHierarchy(
        [&running](platform::engine::GameObject& go) {
            for (size_t i = 0; !running && i < go.ComponentCount(); ++i) {
                platform::engine::Component& c = go.ComponentAt(i);
                // A component waiting for destruction can still be found on its object, so it is
                // passed over rather than returned as the running phase.
                if (c.IsDestroyPending()) continue;
                if (auto* phase = dynamic_cast<Aiming*>(&c); phase && !phase->HasEnded()) running = phase;
            }
        },
        false);
    return running;
}

std::optional<TrajectoryCrossing> PhasePlay::CrossingAt(const Aiming& phase, float z) {
    // What a person sees: the dots up to where the line stops.
    std::vector<Vector3> points;
    for (const auto& link : phase.TrajectoryPoints()) {
        if (!link || !link->GetGameObject().ActiveInHierarchy()) break;
        points.push_back(link->GetTransform().Position());
        // The first hidden point that is still active is kept as the end of the last segment, and
        // nothing after it is read.
        if (!link->IsShown()) break;
    }
    for (size_t i = 1; i < points.size(); ++i) {
        const Vector3 a = points[i - 1];
        const Vector3 b = points[i];
        // A positive product means both ends lie on the same side of the plane. Segments of
        // constant depth are skipped too, as they would divide by zero below.
        if ((a.z - z) * (b.z - z) > 0 || a.z == b.z) continue;
        // The share of the segment before the plane: from z 10 to z 14 with the plane at 11, f is
        // 0.25, so an x going from 0 to 2 crosses at 0.5.
        const float f = (z - a.z) / (b.z - a.z);
        const Vector3 at = a + (b - a) * f;
        return TrajectoryCrossing{{at.x, at.y}};
    }
    return std::nullopt;
}

bool PhasePlay::EndsAtCard(const Aiming& phase) {
    size_t active = 0;
    for (const auto& link : phase.TrajectoryPoints()) {
        if (link && link->GetGameObject().ActiveSelf()) ++active;
    }
    const size_t shown = ShownPoints(phase).size();
    // With 20 active points and the first 14 shown this is true; with all 20 shown, or none
    // active, it is false.
    return active > 0 && shown < active;
}

PassageItem* PhasePlay::ChooseCard(const ShooterPhase& phase, int money) {
    GatesPlatform* gates = phase.Gates();
    if (!gates) return nullptr;
    const std::vector<PassageItem*> cards = gates->GetGameObject().GetComponentsInChildren<PassageItem>();
    if (cards.empty()) return nullptr;
    std::vector<PassageItem*> winning;
    std::vector<PassageItem*> payable;
    for (PassageItem* card : cards) {
        // A price equal to the money is refused as well, because the hit has to leave something
        // over.
        if (card->Price() >= money) continue;
        payable.push_back(card);
        const int64_t missing = int64_t{gates->MissingPrice()} - card->Price();
        std::vector<int32_t> others;
        for (PassageItem* other : cards) {
            if (other != card) others.push_back(other->Price());
        }
        const std::optional<int64_t> rest = CheapestOpening(missing, others);
        // With 100 money, 70 missing and a card of 40, the hit leaves 60 money and 30 to open. If
        // the rest can do that for 50 the card is winning; at 60 nothing would be left, so it is
        // only payable.
        if (missing <= 0 || (rest && *rest < int64_t{money} - card->Price())) winning.push_back(card);
    }
    const std::vector<PassageItem*>& from = !winning.empty() ? winning : payable;
    if (from.empty()) {
        // The list was checked for being empty above, so there is a smallest element to
        // dereference.
        return *std::min_element(cards.begin(), cards.end(),
                                 [](PassageItem* a, PassageItem* b) { return a->Price() < b->Price(); });
    }
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(m_random)];
}

// The start point, the target and its flag are left alone, since Shoot writes them at the next
// press.
void PhasePlay::Reset() {
    m_phaseId = 0;
    m_swipe = {0, 0};
    m_lastSwipe.reset();
    m_lastCrossing.reset();
    m_slope = {0, 0};
    m_aimFrames = 0;
    m_settled = 0;
}

float PhasePlay::Jitter(float range) {
    return std::uniform_real_distribution<float>(-range, range)(m_random);
}

FingerCommand PhasePlay::Next(Aiming& phase, const platform::engine::Camera& camera, bool fingerDown, Vector2 finger) {
    if (phase.InstanceId() != m_phaseId) {
        Reset();
        m_phaseId = phase.InstanceId();
    }
    // A phase that is not a ShooterPhase is played as a pool.
    if (auto* shooter = dynamic_cast<ShooterPhase*>(&phase)) return Shoot(*shooter, camera, fingerDown, finger);
    return Pool(phase, camera, fingerDown, finger);
}

FingerCommand PhasePlay::Pool(Aiming& phase, const platform::engine::Camera& camera, bool fingerDown, Vector2 finger) {
    // Straight ahead lands in the pool; the finger stays down while there is money to throw.
    const Player* player = phase.GetPlayer();
    // It presses only while the player has money and then sends nothing more; LevelPlay lifts the
    // finger once the phase is no longer running.
    if (!fingerDown) {
        return player && player->MoneyCount() > 0 ? FingerCommand::Down(ScreenCenter(camera)) : FingerCommand::None();
    }
    (void)finger;
    return FingerCommand::None();
}

FingerCommand PhasePlay::Shoot(ShooterPhase& phase, const platform::engine::Camera& camera, bool fingerDown,
                               Vector2 finger) {
    const Player* player = phase.GetPlayer();
    const bool ready = !phase.IsShoot() && phase.WaitingMoney() != nullptr;
    if (!fingerDown) {
        if (!ready || !player) return FingerCommand::None();
        m_start = ScreenCenter(camera);
        m_swipe = {0, 0};
        m_lastSwipe.reset();
        m_lastCrossing.reset();
        // Starting from a guess that is not zero lets the first correction divide by the slope
        // before any has been measured.
        m_slope = {kSlopeGuess, kSlopeGuess};
        m_aimFrames = 0;
        m_settled = 0;
        // With no card left a person still throws (and pays the fine): straight ahead.
        PassageItem* card = ChooseCard(phase, player->MoneyCount());
        m_hasTarget = card != nullptr;
        // Aimed at a point of the card, not always its middle: a person's hand is not exact.
        if (card) m_target = card->GetTransform().Position() + Vector3(Jitter(0.2f), Jitter(0.25f), 0);
        return FingerCommand::Down(m_start);
    }
    // The finger is down but the phase does not report a tap, so it is lifted and a later frame
    // can press again.
    if (!phase.IsTap()) return FingerCommand::Up(finger);
    ++m_aimFrames;
    if (!m_hasTarget) return m_aimFrames > kSettleFrames ? FingerCommand::Up(finger) : FingerCommand::None();

    // The shown line stops at a card: hold still until it has settled, then let go.
    if (EndsAtCard(phase)) {
        return ++m_settled >= kSettleFrames ? FingerCommand::Up(finger) : FingerCommand::None();
    }
    // Only frames in a row count as settled; one frame with the line running free starts the count
    // again.
    m_settled = 0;
    if (m_aimFrames >= kMaxAimFrames) return FingerCommand::Up(finger);

    const auto crossing = CrossingAt(phase, m_target.z);
    if (!crossing) {
        // The flight falls short of the cards: aim higher and further (an upward swipe).
        m_swipe.y += 20;
        // This move has no crossing to pair with, so the old readings are dropped and the slope is
        // measured again from two new ones.
        m_lastSwipe.reset();
        m_lastCrossing.reset();
        return MoveTo(camera);
    }
    // How far the crossing moved per pixel, from the last two readings.
    if (m_lastSwipe && m_lastCrossing) {
        const Vector2 moved = m_swipe - *m_lastSwipe;
        const Vector2 shift = crossing->point - *m_lastCrossing;
        // A swipe of 40 pixels that shifts the crossing by 0.6 gives a slope of 0.015. Tiny moves
        // or ratios keep the previous slope, which would otherwise become noise or a divisor near
        // zero.
        if (std::fabs(moved.x) > 2 && std::fabs(shift.x / moved.x) > 1e-3f) m_slope.x = shift.x / moved.x;
        if (std::fabs(moved.y) > 2 && std::fabs(shift.y / moved.y) > 1e-3f) m_slope.y = shift.y / moved.y;
    }
    m_lastSwipe = m_swipe;
    m_lastCrossing = crossing->point;
    const Vector2 miss{m_target.x - crossing->point.x, m_target.y - crossing->point.y};
    // Each axis is corrected by itself and rests once it is close enough. A miss of 0.3 at a slope
    // of 0.015 asks for 20 pixels; a miss of 1 at the guessed 0.02 asks for 50, which is cut to
    // 40.
    Vector2 step{std::fabs(miss.x) < kCloseX ? 0 : miss.x / m_slope.x,
                 std::fabs(miss.y) < kCloseY ? 0 : miss.y / m_slope.y};
    // A hand moves so far in a frame.
    step.x = std::clamp(step.x, -40.0f, 40.0f);
    step.y = std::clamp(step.y, -40.0f, 40.0f);
    m_swipe += step;
    return MoveTo(camera);
}

FingerCommand PhasePlay::MoveTo(const platform::engine::Camera& camera) {
    const float w = static_cast<float>(camera.PixelWidth());
    const float h = static_cast<float>(camera.PixelHeight());
    Vector2 to = m_start + m_swipe;
    to.x = std::clamp(to.x, 0.0f, w);
    to.y = std::clamp(to.y, 0.0f, h);
    // The swipe is set back to what the screen allowed, so the slope is measured from real finger
    // travel. On a width of 1080, a start at 540 with a swipe of 600 ends at 1080 and the swipe
    // becomes 540.
    m_swipe = to - m_start;
    return FingerCommand::Move(to);
}

// Records the command as the finger's new state and hands it back unchanged, so callers can return
// it directly; None leaves the state as it was.
FingerCommand LevelPlay::Apply(FingerCommand command) {
    switch (command.kind) {
        case FingerCommand::Kind::Down:
            m_down = true;
            m_finger = command.screen;
            break;
        case FingerCommand::Kind::Move:
            m_finger = command.screen;
            break;
        case FingerCommand::Kind::Up:
            m_down = false;
            m_finger = command.screen;
            break;
        case FingerCommand::Kind::None:
            break;
    }
    return command;
}

// Gives one command per call, so a lift uses up the whole frame and the press that follows it
// comes on a later one.
FingerCommand LevelPlay::Next(const VaultrunLevelInfo* level, const Player& player,
                              const platform::engine::Camera& camera) {
    Aiming* phase = PhasePlay::RunningPhase(player);
    if (phase) {
        // The steering finger is lifted first: a phase takes a finger that goes down after it began.
        if (!m_inPhase) {
            m_inPhase = true;
            m_phases.Reset();
            if (m_down) return Apply(FingerCommand::Up(m_finger));
        }
        return Apply(m_phases.Next(*phase, camera, m_down, m_finger));
    }
    // On leaving a phase its finger is lifted before steering begins, so that steering starts with
    // a press of its own.
    if (m_inPhase) {
        m_inPhase = false;
        if (m_down) return Apply(FingerCommand::Up(m_finger));
    }
    const PlayerMovement* movement = player.Movement();
    if (!level || !movement || !movement->IsMovementAllowed()) {
        // Without a level, or while movement is not allowed, the finger is lifted once and then
        // stays up.
        return m_down ? Apply(FingerCommand::Up(m_finger)) : FingerCommand::None();
    }
    if (!m_down) {
        return Apply(FingerCommand::Down(
            {static_cast<float>(camera.PixelWidth()) * 0.5f, static_cast<float>(camera.PixelHeight()) * 0.3f}));
    }
    // The last finger position goes in and Apply stores the new one, so each steering step
    // continues from the one before.
    return Apply(FingerCommand::Move(Steering::FingerPosition(*level, player, m_finger, camera, m_steering)));
}

}  // namespace Content::VaultrunContent
