/*
 * Turns boot work into commands and chains them. A waiter's command stores the completion
 * callback, starts polling on the engine's Update and then runs Execute; Complete only records the
 * result, and a later poll passes it on. The controller sorts the waiters, puts their commands
 * into one sequence and hands out that same sequence on later calls.
 */
#include "tolmo/boot/Waiter.h"

#include <algorithm>

#include "platform/di/DiContainer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace Tolmo::Boot {

void AbstractWaiter::Inject(platform::di::DiContainer& container) {
    m_commandFactory = &container.Resolve<ActionCommand::Factory>();
}

std::shared_ptr<AbstractCommand> AbstractWaiter::GetWaiter() {
    // The command holds a bare this, so the waiter must outlive it.
    return m_commandFactory->Create([this](std::function<void(bool)> completed) { Start(std::move(completed)); });
}

void AbstractWaiter::Start(std::function<void(bool)> completed) {
    m_completedCallback = std::move(completed);
    m_waitResult = platform::engine::Engine::Require().AddPhaseCallback(platform::engine::EnginePhase::Update,
                                                                        [this] { Check(); });
    // Comes before Execute, so a Complete made inside Execute waits for an Update poll.
    Check();
    Execute();
}

void AbstractWaiter::Check() {
    if (!m_completed || !m_waitResult.Connected()) return;
    // Disconnecting first keeps later frames from reporting again.
    m_waitResult.Disconnect();
    if (auto callback = std::move(m_completedCallback)) callback(m_result);
}

void AbstractWaiter::Complete(bool result) {
    m_result = result;
    m_completed = true;
}

void WaitersController::Inject(platform::di::DiContainer& container) {
    if (const bool* autoStart = container.TryResolveId<bool>(AUTO_START_WAITERS_ID)) m_autoStart = *autoStart;
    m_waiters = container.ResolveAll<IWaiter>();
    m_macroCommandsFactory = &container.Resolve<MacroCommandsFactory>();
}

void WaitersController::Initialize() {
    if (m_autoStart) GetWaitersLoader();
}

std::shared_ptr<AbstractCommand> WaitersController::GetWaitersLoader() {
    if (m_waitersLoader) {
        platform::engine::Log::Info("Return existing waiter");
        return m_waitersLoader;
    }
    auto sequence = m_macroCommandsFactory->Create(MacroCommandType::Sequence);
    // Equal orders keep their resolved sequence: 5, 0, 5 becomes 0, 5, 5 with the fives unswapped.
    std::stable_sort(m_waiters.begin(), m_waiters.end(), OrderExtension::Less<IWaiter>);
    for (IWaiter* waiter : m_waiters) {
        if (auto command = waiter->GetWaiter()) sequence->Add(command);
    }
    m_waitersLoader = sequence;
    return m_waitersLoader;
}

}  // namespace Tolmo::Boot
