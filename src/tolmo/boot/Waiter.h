// Boot waiters: each starts its own work and reports once, on a later frame, whether it is done.
// The waiters controller runs them one after another by ascending Order.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/di/DiFwd.h"
#include "platform/di/Lifecycle.h"
#include "platform/engine/Event.h"
#include "tolmo/base/Command.h"

namespace Tolmo::Boot {

class IOrder {
public:
    virtual ~IOrder() = default;
    virtual int Order() const = 0;
};

struct OrderExtension {
    // Order of a against b; an object without IOrder counts as 0.
    template <class T>
    static int OrderOf(const T* object) {
        const auto* ordered = dynamic_cast<const IOrder*>(object);
        return ordered ? ordered->Order() : 0;
    }
    template <class T>
    static bool Less(const T* a, const T* b) {
        return OrderOf(a) < OrderOf(b);
    }
};

class IWaiter : public virtual IOrder {
public:
    virtual std::shared_ptr<AbstractCommand> GetWaiter() = 0;
};

class AbstractWaiter : public IWaiter {
public:
    std::shared_ptr<AbstractCommand> GetWaiter() override;
    void Inject(platform::di::DiContainer& container);

protected:
    // Starts the work; call Complete(result) when it is over (also from inside Execute).
    virtual void Execute() = 0;
    void Complete(bool result);

private:
    void Start(std::function<void(bool)> completed);
    void Check();

    ActionCommand::Factory* m_commandFactory = nullptr;
    std::function<void(bool)> m_completedCallback;
    bool m_completed = false;
    bool m_result = false;
    platform::engine::Connection m_waitResult;
};

class IWaitersController {
public:
    virtual ~IWaitersController() = default;
    virtual std::shared_ptr<AbstractCommand> GetWaitersLoader() = 0;
};

class WaitersController final : public IWaitersController, public platform::di::IInitializable {
public:
    static constexpr const char* AUTO_START_WAITERS_ID = "AutoStartWaiters";

    void Inject(platform::di::DiContainer& container);
    // Builds the command now when AutoStart is set; it is not executed here.
    void Initialize() override;
    std::shared_ptr<AbstractCommand> GetWaitersLoader() override;

    bool AutoStart() const { return m_autoStart; }

private:
    bool m_autoStart = true;
    std::vector<IWaiter*> m_waiters;
    MacroCommandsFactory* m_macroCommandsFactory = nullptr;
    std::shared_ptr<AbstractCommand> m_waitersLoader;
};

}  // namespace Tolmo::Boot
