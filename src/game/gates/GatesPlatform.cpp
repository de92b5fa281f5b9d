/*
 * Adds up the payments made to a gated segment, shows the amount still missing and, once the price
 * is met, opens the gates, moves the guard and raises the phase-ended event. Lights and gates
 * animation go through SetLightsColor and SetGatesTrigger, whose results SavedState stores.
 * ReadParams takes them in again, Awake reapplies the lights and Start the triggers. Awake has to
 * run before the lights are changed, because it resolves the renderer and notes whether the light
 * material can be used.
 */
#include "game/gates/GatesPlatform.h"

#include <algorithm>
#include <string>

#include "game/gates/PassageItem.h"
#include "game/template/ComponentParams.h"
#include "game/ui/BudgetObjectView.h"
#include "platform/engine/Check.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Material.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"

namespace Content::VaultrunContent {

using platform::engine::Color;
using platform::engine::Log;
using platform::engine::Transform;
using platform::engine::Vector3;

void GatesPlatform::Awake() {
    ResolveLink(m_view, *this, "view");
    ResolveLinks(m_positionPassageItems, *this, "positionPassageItems");
    ResolveLink(m_gatesAnimator, *this, "gatesAnimator");
    ResolveLink(m_securityAnimator, *this, "securityAnimator");
    ResolveLink(m_renderingColor, *this, "renderingColor");
    // Content: lights without a renderer, or with a material it lacks, are named once and stay unlit.
    const std::string name = "'" + GetGameObject().Name() + "': ";
    if (!m_renderingColor) {
        if (m_renderingColor.Path().empty()) Log::Error(name + "the gates name no renderer for their lights");
        m_lightsUnusable = true;
    } else if (m_lightMaterialIndex < 0 ||
               static_cast<size_t>(m_lightMaterialIndex) >= m_renderingColor->MaterialCount()) {
        Log::Error(name + "the gates' light material " + std::to_string(m_lightMaterialIndex) +
                   " is not one of their renderer's " + std::to_string(m_renderingColor->MaterialCount()) +
                   " materials");
        m_lightsUnusable = true;
    }
    // Comes after the checks above, so a stored colour for unusable lights is dropped quietly
    // instead of failing the check in SetLightsColor.
    if (m_storedLights) SetLightsColor(*m_storedLights);
}

void GatesPlatform::Start() {
    // Replayed through SetGatesTrigger, so they are recorded again and a later SavedState still
    // contains them.
    for (const auto& trigger : m_storedGatesTriggers) SetGatesTrigger(trigger.c_str());
    m_storedGatesTriggers.clear();
    PriceController();
}

std::vector<Transform*> GatesPlatform::PositionPassageItems() const {
    std::vector<Transform*> positions;
    for (const auto& link : m_positionPassageItems) {
        // Unresolved links are left out, so an index into the result need not match one into
        // m_positionPassageItems.
        if (link) positions.push_back(link.Get());
    }
    return positions;
}

int32_t GatesPlatform::MissingPrice() const {
    // With a price of 100, 60 paid leaves 40 missing; 130 paid gives 0, not -30.
    return std::max(0, m_gatesPlatformConfig.PriceConditionPassing() - m_currentPrice);
}

void GatesPlatform::PriceController() {
    if (m_view) m_view->SetAddedCoinsView(MissingPrice());
}

void GatesPlatform::Init() {
    // The generator makes no cards: the cards that count come with the gates template, linked already.
    for (platform::engine::GameObject* card :
         m_passageItemGenerator.CreatePassageItems(m_gatesPlatformConfig.RefPassageItems(), PositionPassageItems())) {
        if (auto* item = card->GetComponent<PassageItem>()) item->SetupGatesPlatform(*this);
    }
    SetLightsColor(m_lightsNoreachedColor);
    SetGatesTrigger(kResetTrigger);
    PriceController();
}

void GatesPlatform::GateReached() {
    SetLightsColor(m_lightsReachedColor);
}

void GatesPlatform::CheckConditionPassing(int32_t price) {
    // Payments add up over calls: at a price of 100, 40 and then 50 leave 10 missing and return
    // below, and a further 20 makes 110 and opens the gates.
    m_currentPrice += price;
    PriceController();
    if (!m_gatesPlatformConfig.CanPass(m_currentPrice)) return;

    if (m_view) m_view->GetGameObject().SetActive(false);
    for (const auto& position : m_positionPassageItems) {
        if (position) position->GetGameObject().SetActive(false);
    }
    SetLightsColor(m_lightsOpenColor);
    SetGatesTrigger(kHideTrigger);

    if (m_securityAnimator) {
        // The animator's parent is what moves. Without a parent the guard gets neither the tweens
        // nor the move trigger, but the phase still ends.
        if (Transform* guard = m_securityAnimator->GetTransform().Parent()) {
            const Vector3 from = guard->Position();
            // The target is fixed from the position at this moment: a guard at x = 5 ends at x =
            // 3.2.
            auto step = platform::tween::TweenMove(*guard, from + 1.8f * Vector3(-1, 0, 0), 1)
                            .SetEase(platform::tween::Ease::Linear);
            auto turn = platform::tween::TweenRotate(*guard, {0, 90, 0}, 1, platform::tween::RotateMode::WorldAxisAdd)
                            .SetEase(platform::tween::Ease::Linear);
            auto back =
                platform::tween::TweenRotate(*guard, {0, -90, 0}, 0.5f, platform::tween::RotateMode::WorldAxisAdd)
                    .SetEase(platform::tween::Ease::Linear);
            platform::engine::Ref<GatesPlatform> self(this);
            // The turn runs alongside the step and the turn back follows both, 1 + 0.5 = 1.5 in
            // all, leaving the guard facing as before. The callback holds a weak reference because
            // the sequence could outlast the platform.
            m_sequence = platform::tween::Tweens::Sequence().Append(step).Join(turn).Append(back).OnComplete([self] {
                if (!self) return;
                // The finished handle is dropped so that TryDisableSequence does not kill a
                // sequence that has already ended.
                self->m_sequence = {};
                if (self->m_securityAnimator) self->m_securityAnimator->SetTrigger(kIdleTrigger);
            });
            m_securityAnimator->SetTrigger(kMoveTrigger);
        }
    }
    // Raised while the guard is still walking, so listeners must not take it for the end of the
    // movement. It stays last: a listener may destroy the platform, and nothing here touches it
    // afterwards.
    m_onPhaseEnded.Invoke(*this);
}

void GatesPlatform::TryDisableSequence() {
    // The member is emptied before Kill, so anything Kill sets off already finds no sequence here.
    // With nothing running, Kill is called on an empty handle.
    auto sequence = m_sequence;
    m_sequence = {};
    sequence.Kill();
}

void GatesPlatform::OnDestroy() {
    // Keeps the sequence from moving the guard on after the platform is gone.
    TryDisableSequence();
}

void GatesPlatform::SetLightsColor(Color lightColor) {
    if (m_lightsUnusable) return;  // reported when it woke
    // Awake has already sorted out unusable lights, so a failure here means that the colour was
    // set before Awake or that the renderer or its materials changed since.
    ENGINE_CHECK(m_renderingColor, "GatesPlatform '" + GetGameObject().Name() + "': no renderer for the lights");
    std::vector<platform::engine::Material*> materials = m_renderingColor->Materials();
    ENGINE_CHECK(m_lightMaterialIndex >= 0 && static_cast<size_t>(m_lightMaterialIndex) < materials.size(),
                 "GatesPlatform '" + GetGameObject().Name() + "': the lights' material " +
                     std::to_string(m_lightMaterialIndex) + " is not one of its renderer's " +
                     std::to_string(materials.size()));
    platform::engine::Material& light = *materials[static_cast<size_t>(m_lightMaterialIndex)];
    // LightsColor reads back only _BaseColor, so both properties must get the same colour for a
    // stored one to restore the same look.
    light.SetColor("_BaseColor", lightColor);
    light.SetColor("_EmissionColor", lightColor);
}

// Does its own checks and returns nothing where SetLightsColor would fail, so SavedState can be
// taken of gates without usable lights.
std::optional<Color> GatesPlatform::LightsColor() const {
    if (!m_renderingColor || m_lightMaterialIndex < 0 ||
        static_cast<size_t>(m_lightMaterialIndex) >= m_renderingColor->MaterialCount()) {
        return std::nullopt;
    }
    return m_renderingColor->SharedMaterials()[static_cast<size_t>(m_lightMaterialIndex)]->GetColor("_BaseColor");
}

void GatesPlatform::SetGatesTrigger(const char* trigger) {
    // Recorded even without an animator, in order and with repeats, since SavedState writes this
    // list and not the animator's state.
    m_gatesTriggersSet.emplace_back(trigger);
    if (m_gatesAnimator) m_gatesAnimator->SetTrigger(trigger);
}

nlohmann::json GatesPlatform::SavedState() const {
    nlohmann::json state = {{"config", m_gatesPlatformConfig.ToJson()}, {"gatesTriggers", m_gatesTriggersSet}};
    // Without a light material the key is left out; on reading, m_storedLights then stays empty
    // and Awake sets no colour.
    if (auto lights = LightsColor()) state["lights"] = FromColor(*lights);
    return state;
}

void GatesPlatform::ReadParams(ParamReader& p) {
    ReadLink(p, "view", m_view);
    ReadLinks(p, "positionPassageItems", m_positionPassageItems);
    ReadLink(p, "gatesAnimator", m_gatesAnimator);
    ReadLink(p, "securityAnimator", m_securityAnimator);
    ReadLink(p, "renderingColor", m_renderingColor);
    p.Read("lightMaterialIndex", m_lightMaterialIndex);
    p.Read("lightsNoreachedColor", m_lightsNoreachedColor);
    p.Read("lightsReachedColor", m_lightsReachedColor);
    p.Read("lightsOpenColor", m_lightsOpenColor);
    // A stored config replaces the whole configuration; without the key the present one stays.
    if (const nlohmann::json* config = p.Raw("config")) m_gatesPlatformConfig = GatesPlatformConfig::FromJson(*config);
    platform::engine::Color lights;
    if (p.Read("lights", lights)) m_storedLights = lights;
    p.Read("gatesTriggers", m_storedGatesTriggers);
}

}  // namespace Content::VaultrunContent
