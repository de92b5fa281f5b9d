// Turns the gift animation's "OnGiftOpenFinished" event into a C++ event the gift panel listens to.
#pragma once

#include "platform/engine/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace Tolmo::Util {

class GiftAnimatorEventListener : public platform::engine::Component, public platform::engine::IAnimationEventReceiver {
public:
    static constexpr const char* kGiftOpenFinishedEvent = "OnGiftOpenFinished";

    platform::engine::EventSink<> OnGiftOpenFinishedEvent() { return m_onGiftOpenFinishedEvent.Sink(); }

    // The animation event's handler; raises OnGiftOpenFinishedEvent.
    void OnGiftOpenFinished();

    // The Animator on this object passes every event here; only "OnGiftOpenFinished" is ours.
    void OnAnimationEvent(const platform::engine::AnimationEventData& event) override;

private:
    platform::engine::Event<> m_onGiftOpenFinishedEvent;
};

}  // namespace Tolmo::Util
