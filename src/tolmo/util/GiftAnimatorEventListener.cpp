/*
 * Compares each animation event's function name with the expected one and raises the C++ event on
 * a match.
 */
#include "tolmo/util/GiftAnimatorEventListener.h"

namespace Tolmo::Util {

void GiftAnimatorEventListener::OnGiftOpenFinished() {
    m_onGiftOpenFinishedEvent.Invoke();
}

void GiftAnimatorEventListener::OnAnimationEvent(const platform::engine::AnimationEventData& event) {
    if (event.functionName == kGiftOpenFinishedEvent) OnGiftOpenFinished();
}

}  // namespace Tolmo::Util
