/*
 * Holds the boot until a fetch of remote values has been tried or a timer runs out, then passes
 * the outcome to UpdateConfigs and completes. Execute ends at once when the feature is off or the
 * fetch was already tried; otherwise two subscriptions race into Finish.
 */
#include "tolmo/firebase/FirebaseWaiter.h"

#include "platform/di/DiContainer.h"
#include "platform/net/NetworkWaits.h"

namespace Tolmo::Firebase {

void FirebaseWaiter::Inject(platform::di::DiContainer& container) {
    AbstractWaiter::Inject(container);
    m_config = &container.Resolve<FirebaseConfig>();
    m_firebaseManager = &container.Resolve<FirebaseManager>();
}

std::shared_ptr<Boot::AbstractCommand> FirebaseWaiter::GetWaiter() {
    if (!m_config->IsRemoteConfigEnable()) return nullptr;
    return AbstractWaiter::GetWaiter();
}

void FirebaseWaiter::Execute() {
    if (!m_config->IsRemoteConfigEnable()) {
        Complete(true);
        return;
    }
    if (m_firebaseManager->IsFetchTried().Value()) {
        // A fetch that was tried but failed is passed on as true, the same value a timeout gives.
        m_firebaseManager->UpdateConfigs(!m_firebaseManager->IsFetched().Value());
        Complete(true);
        return;
    }
    // Later changes only: the current value (false) is no answer.
    m_fetchTried = m_firebaseManager->IsFetchTried().AsObservable().Skip(1).Subscribe(
        [this](bool) { Finish(!m_firebaseManager->IsFetched().Value()); });
    // Wall time: a headless boot does not step the game while it waits.
    m_timeout = platform::net::NetworkWaits::Current().After(m_config->WaitRemotesTimeout(), [this] { Finish(true); });
}

void FirebaseWaiter::Finish(bool isTimeOut) {
    // Drops the loser of the race, so the configs are updated and Complete runs once.
    if (m_finished) return;
    m_finished = true;
    m_fetchTried.Disconnect();
    m_timeout.Disconnect();
    m_firebaseManager->UpdateConfigs(isTimeOut);
    Complete(true);
}

}  // namespace Tolmo::Firebase
