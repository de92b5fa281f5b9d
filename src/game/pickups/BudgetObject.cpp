#include "game/pickups/BudgetObject.h"

#include <cstdlib>

#include "game/model/GameSignals.h"
#include "game/player/Player.h"
#include "game/template/ComponentParams.h"
#include "game/template/EngineComponents.h"
#include "game/ui/BudgetObjectView.h"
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
    // The label gets the bare amount; the sign belongs to the view's text format, so a cost of
    // -200 is passed as 200.
    if (m_view) m_view->SetAddedCoinsView(std::abs(m_addedMoney));
    if (!m_animatedTransform) return;
    platform::engine::Transform& model = *m_animatedTransform.Get();
    // Turning about world up and bobbing along it, worked out once in the model's parent's space: the
    // track does not move, and hundreds of pickups stay cheap.
    const platform::engine::Transform* parent = model.Parent();
    const platform::engine::Vector3 up =
        parent ? glm::normalize(parent->InverseTransformDirection({0, 1, 0})) : platform::engine::Vector3(0, 1, 0);
    // The zero in w drops the parent's translation but keeps its scale: under a parent scaled by
    // 2, an offset of 0.05 becomes 0.025 locally and so remains 0.05 in the world. The axis above
    // is normalized instead, as only its direction matters.
    const platform::engine::Vector3 bob =
        parent ? platform::engine::Vector3(parent->WorldToLocalMatrix() *
                                           platform::engine::Vector4(0, m_upAndDownOffset, 0, 0))
               : platform::engine::Vector3(0, m_upAndDownOffset, 0);
    // Each angle is applied to this fixed pose, not to the current one, so rounding does not add
    // up over the loops, and 360 degrees meets 0 without a jump.
    const platform::engine::Quaternion rest = model.LocalRotation();
    // The setter may be called after the model is gone, hence the Ref and its check.
    platform::engine::Ref<platform::engine::Transform> target(model);
    auto turn = platform::tween::Tweens::To<float>(
                    [] { return 0.0f; },
                    [target, rest, up](float degrees) {
                        if (target) target->SetLocalRotation(platform::engine::Math::AngleAxis(degrees, up) * rest);
                    },
                    360.0f, m_rotationDuration)
                    .SetEase(Ease::Linear)
                    .SetTarget(&model);
    // Half the duration up and half back down: with 2 s, the model rises for 1 s and sinks for 1
    // s, ending together with the full turn it is joined to, so the loop closes smoothly.
    auto rise = platform::tween::TweenLocalMove(model, model.LocalPosition() + bob, m_rotationDuration * 0.5f)
                    .SetEase(m_upAndDownEase)
                    .SetLoops(2, LoopType::Yoyo);
    m_sequence = platform::tween::Tweens::Sequence().Append(turn).Join(rise).SetLoops(-1);
}

void BudgetObject::OnTriggerEnter(platform::engine::Collider& other) {
    // The money test comes first, so a cost the player cannot pay is passed through and stays.
    ENGINE_CHECK(m_player, "BudgetObject '" + GetGameObject().Name() + "': touched before it was injected");
    // A cost of -200 against 150 money gives -50 and is passed through; against 200 it gives 0 and
    // is collected.
    if (m_addedMoney + m_player->MoneyCount() < 0) return;
    if (!other.GetGameObject().CompareTag("Player") || m_isCollect) return;
    StopIdle();
    if (!m_collectParticles.empty() && m_collectParticles.front()) {
        platform::engine::ParticleSystem& effect = *m_collectParticles.front().Get();
        // The burst is moved directly under this object, because the model and label are switched
        // off next and would hide it if it sat beneath one of them. Only the first effect is
        // played, while IsEffectAlive waits for all of them.
        effect.GetTransform().SetParent(&GetTransform(), true);
        effect.Play();
    }
    if (m_animatedTransform) m_animatedTransform->GetGameObject().SetActive(false);
    if (m_viewObject) m_viewObject->SetActive(false);
    // The handlers may destroy this object; nothing of it is touched afterwards but the flag.
    platform::engine::Ref<BudgetObject> self(this);
    // The flag follows the signal, so IsCollect() still reads false while the handlers run.
    m_signalBus->FireId<int>(GameSignals::kOnBudgetObjectCollected, m_addedMoney);
    if (self) m_isCollect = true;
}

void BudgetObject::Update() {
    if (m_isCollect && !IsEffectAlive()) Destroy(GetGameObject());
}

bool BudgetObject::IsEffectAlive() {
    // Right after Play the particle count may still be 0, which would look like a finished burst.
    // With 3 wait frames, the first three updates after collecting report it alive and the fourth
    // looks at the counts.
    if (m_waitFrames > 0) {
        --m_waitFrames;
        return true;
    }
    for (const auto& effect : m_collectParticles) {
        if (effect && effect->ParticleCount() > 0) return true;
    }
    return false;
}

void BudgetObject::StopIdle() {
    m_sequence.Kill();
    m_sequence = {};
}

// The idle sequence loops without end, so it has to be stopped here for a pickup that is destroyed
// uncollected.
void BudgetObject::OnDestroy() {
    StopIdle();
}

// Has to run after ReadParams: whether a look is needed depends on the link paths, and its shape,
// colour and sign on the amount. Naming either the model or the view is enough to keep this from
// adding anything. An amount of 0 counts as a gain.
void BudgetObject::MakeLookIfNone() {
    if (!m_animatedTransform.Path().empty() || !m_view.Path().empty()) return;
    using platform::engine::Color;
    using platform::engine::GameObject;
    GameObject& object = GetGameObject();
    const bool gain = m_addedMoney >= 0;
    auto& model = GameObject::Create("Model", &object.GetTransform());
    model.GetTransform().SetLocalPosition({0, 0.45f, 0});
    auto& renderer = model.AddComponent<platform::engine::MeshRenderer>();
    renderer.SetSharedMesh(gain ? platform::engine::Mesh::Sphere(0.3f)
                                : platform::engine::Mesh::Box({0.5f, 0.5f, 0.5f}));
    renderer.SetSharedMaterial(
        MakeColorMaterial(gain ? Color{0.2f, 0.8f, 0.3f, 1} : Color{0.9f, 0.2f, 0.2f, 1}, gain ? "Money" : "Cost"));
    // The links are set straight to the new objects, as there is no path in the template to find
    // them by.
    m_animatedTransform.Set(&model.GetTransform());

    auto& label = GameObject::Create("Label", &object.GetTransform());
    label.GetTransform().SetLocalPosition({0, 1.1f, 0});
    auto& view = label.AddComponent<BudgetObjectView>();
    view.m_moneyFormat = gain ? "+${0}" : "-${0}";
    view.m_textColor = gain ? Color{0.2f, 1, 0.4f, 1} : Color{1, 0.3f, 0.3f, 1};
    m_viewObject.Set(&label);
    m_view.Set(&view);

    auto& fx = GameObject::Create("CollectFx", &object.GetTransform());
    auto& particles = fx.AddComponent<platform::engine::ParticleSystem>();
    // Without looping or a steady rate, the 12 particles of the burst are all there is; they live
    // 0.5 s, after which the count falls to 0 and Update can destroy the pickup. Playing on awake
    // would spend the burst before anyone touches it.
    particles.SetLoop(false);
    particles.SetPlayOnAwake(false);
    particles.SetDuration(0.5f);
    particles.SetStartLifetime(0.5f);
    particles.SetStartSize(0.15f);
    particles.SetEmissionRateOverTime(0);
    particles.SetStartColor(renderer.SharedMaterial()->Color());
    particles.AddBurst({0, 12});
    ObjectLink<platform::engine::ParticleSystem> fxLink;
    fxLink.Set(&particles);
    m_collectParticles = {fxLink};
}

void BudgetObject::ReadParams(ParamReader& p) {
    p.Read("addedMoney", m_addedMoney);
    ReadLink(p, "viewObject", m_viewObject);
    ReadLink(p, "view", m_view);
    ReadLinks(p, "collectParticles", m_collectParticles);
    ReadLink(p, "animatedTransform", m_animatedTransform);
    p.Read("upAndDownOffset", m_upAndDownOffset);
    ReadEase(p, "upAndDownEase", m_upAndDownEase);
    p.Read("rotationDuration", m_rotationDuration);
    p.Read("waitFrames", m_waitFrames);
}

}  // namespace Content::VaultrunContent
