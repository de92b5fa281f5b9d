// The component that carries a gates or pool phase on its first object: started by the player, it tells
// when the phase has ended. The throwing itself comes with the phases.
#pragma once

#include "platform/engine/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace Content::VaultrunContent {

class PlatformBase;
class Player;

class Aiming : public platform::engine::Component {
public:
    // The character's animation controller, for the throwing animations.
    void SetAnimator(platform::engine::Animator* animator) { m_animator = animator; }
    platform::engine::Animator* Animator() const { return m_animator.Get(); }

    virtual void OnStartPhase(PlatformBase& /*platformBase*/, Player& /*player*/) {}

    platform::engine::EventSink<Aiming&> OnEndedPhase() { return m_onEndedPhase.Sink(); }

protected:
    void EndPhase() { m_onEndedPhase.Invoke(*this); }

private:
    platform::engine::Ref<platform::engine::Animator> m_animator;
    platform::engine::Event<Aiming&> m_onEndedPhase;
};

}  // namespace Content::VaultrunContent
