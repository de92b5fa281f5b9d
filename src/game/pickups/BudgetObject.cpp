/*
 * Animates a money pickup and handles its collection. Start builds an endless turn-and-bob loop; a
 * touch by the player stops it, plays the effect, hides the model and fires the collected signal
 * with the amount. Update then keeps the object until its particles are gone and destroys it.
 * Injection must come before the first touch, which needs both the player and the signal bus.
 */
#include "game/pickups/BudgetObject.h"

#include <cstdlib>

#include "game/level/GameSignals.h"
#include "game/pickups/BudgetObjectView.h"
#include "game/player/Player.h"
#include "platform/di/DiContainer.h"
#include "platform/di/SignalBus.h"
#include "platform/engine/Check.h"
#include "platform/engine/Collider.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"

namespace Content::VaultrunContent {

using platform::tween::Ease;
using platform::tween::LoopType;

void BudgetObject::Inject(platform::di::DiContainer& container) {
    m_signalBus = container.TryResolve<platform::di::SignalBus>();
    m_player = container.TryResolve<Player>();
    ENGINE_CHECK(m_signalBus, "BudgetObject '" + GetGameObject().Name() + "': no signal bus to inject");
    ENGINE_CHECK(m_player, "BudgetObject '" + GetGameObject().Name() + "': no player to inject");
}

void BudgetObject::Awake() {
    ResolveLink(m_viewObject, *this, "viewObject");
    ResolveLink(m_view, *this, "view");
    ResolveLinks(m_collectParticles, *this, "collectParticles");
    ResolveLink(m_animatedTransform, *this, "animatedTransform");
}

void BudgetObject::Start() {
    // The label gets the amount without its sign, so -200 is passed as 200 and any sign shown
    // comes from the view's format.
    if (m_view) m_view->SetAddedCoinsView(std::abs(m_addedMoney));
    if (!m_animatedTransform) return;
    platform::engine::Transform& model = *m_animatedTransform.Get();
    // Turning about world up and bobbing along it, worked out once in the model's parent's space: the
    // track does not move, and hundreds of pickups stay cheap.
    const platform::engine::Transform* parent = model.Parent();
    // Normalized because a scaled parent would change the length, and the rotation below needs a
    // unit axis.
    const platform::engine::Vector3 up =
        parent ? glm::normalize(parent->InverseTransformDirection({0, 1, 0})) : platform::engine::Vector3(0, 1, 0);
    // The zero w leaves out the parent's translation but keeps its scale: under a parent scaled by
    // 2, an offset of 0.05 becomes 0.025 locally, which is 0.05 again in the world.
    const platform::engine::Vector3 bob =
        parent ? platform::engine::Vector3(parent->WorldToLocalMatrix() *
                                           platform::engine::Vector4(0, m_upAndDownOffset, 0, 0))
               : platform::engine::Vector3(0, m_upAndDownOffset, 0);
    const platform::engine::Quaternion rest = model.LocalRotation();
    platform::engine::Ref<platform::engine::Transform> target(model);
    // Every angle is applied to the stored rest rotation and not to the current one, so no error
    // builds up, and 360 degrees meets 0 without a jump when the loop restarts.
    auto turn = platform::tween::Tweens::To<float>(
                    [] { return 0.0f; },
                    [target, rest, up](float degrees) {
                        if (target) target->SetLocalRotation(platform::engine::Math::AngleAxis(degrees, up) * rest);
                    },
                    360.0f, m_rotationDuration)
                    .SetEase(Ease::Linear)
                    .SetTarget(&model);
    // Half the duration up and, by the yoyo loop, half down: at 2 seconds that is 1 and 1, so the
    // bob ends together with the turn.
    auto rise = platform::tween::TweenLocalMove(model, model.LocalPosition() + bob, m_rotationDuration * 0.5f)
                    .SetEase(m_upAndDownEase)
                    .SetLoops(2, LoopType::Yoyo);
    // Loops without end, so it has to be killed through StopIdle.
    m_sequence = platform::tween::Tweens::Sequence().Append(turn).Join(rise).SetLoops(-1);
}

void BudgetObject::OnTriggerEnter(platform::engine::Collider& other) {
    // The money test comes first, so a cost the player cannot pay is passed through and stays.
    ENGINE_CHECK(m_player, "BudgetObject '" + GetGameObject().Name() + "': touched before it was injected");
    // A cost of -200 against 150 money gives -50 and is ignored; against exactly 200 it gives 0
    // and is collected.
    if (m_addedMoney + m_player->ReactiveMoneyCount().Value() < 0) return;
    // The flag keeps a second contact from paying again while the effect plays out.
    if (!other.GetGameObject().CompareTag("Player") || m_isCollect) return;
    StopIdle();
    if (!m_collectParticles.empty() && m_collectParticles.front()) {
        platform::engine::ParticleSystem& effect = *m_collectParticles.front().Get();
        // Moved directly under the pickup, so that hiding the model and the view below cannot hide
        // the effect with them.
        effect.GetTransform().SetParent(&GetTransform(), true);
        effect.Play();
    }
    if (m_animatedTransform) m_animatedTransform->GetGameObject().SetActive(false);
    if (m_viewObject) m_viewObject->SetActive(false);
    // The handlers may destroy this object; nothing of it is touched afterwards but the flag.
    platform::engine::Ref<BudgetObject> self(this);
    m_signalBus->FireId<int>(GameSignals::kOnBudgetObjectCollected, m_addedMoney);
    if (self) m_isCollect = true;
}

void BudgetObject::Update() {
    if (m_isCollect && !IsEffectAlive()) Destroy(GetGameObject());
}

// Counts down only after collection, because Update tests m_isCollect first. With the default of
// 3, three updates pass before particles are counted; an effect that has just started may have
// none yet and would otherwise look finished. After that, one living particle in any listed effect
// keeps the object.
bool BudgetObject::IsEffectAlive() {
    if (m_waitFrames > 0) {
        --m_waitFrames;
        return true;
    }
    for (const auto& effect : m_collectParticles) {
        if (effect && effect->ParticleCount() > 0) return true;
    }
    return false;
}

// Runs on collection and again on destruction; emptying the handle leaves nothing for the second
// call to stop.
void BudgetObject::StopIdle() {
    m_sequence.Kill();
    m_sequence = {};
}

void BudgetObject::OnDestroy() {
    StopIdle();
}

}  // namespace Content::VaultrunContent
