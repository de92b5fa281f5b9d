// The boot waiter of remote configuration: applies the remote values once the fetch has been tried, or the
// last good ones after WaitRemotesTimeout seconds of wall time, whichever comes first.
#pragma once

#include "platform/engine/Connection.h"
#include "tolmo/boot/Waiter.h"
#include "tolmo/firebase/FirebaseManager.h"

namespace Tolmo::Firebase {

class FirebaseWaiter final : public Boot::AbstractWaiter {
public:
    int Order() const override { return -40; }
    void Inject(platform::di::DiContainer& container);
    // None while remote configuration is off: with nothing to wait for the boot spends no frame on it.
    std::shared_ptr<Boot::AbstractCommand> GetWaiter() override;

protected:
    void Execute() override;

private:
    void Finish(bool isTimeOut);

    const FirebaseConfig* m_config = nullptr;
    FirebaseManager* m_firebaseManager = nullptr;
    platform::engine::Connection m_fetchTried;
    platform::engine::Connection m_timeout;
    bool m_finished = false;
};

}  // namespace Tolmo::Firebase
