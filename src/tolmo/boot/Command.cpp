/*
 * Turns member reports into the report of a whole sequence or parallel group. Starting a member
 * and handling its report are separate methods joined by a subscription, made before Execute() and
 * removed as soon as the report arrives. The pending members in m_commands are the shared state: a
 * composite succeeds when that list is empty.
 */
#include "tolmo/boot/Command.h"

#include <algorithm>

#include "platform/engine/Log.h"

namespace Tolmo::Boot {

using platform::engine::Log;

void AbstractCommand::OnCompleted(bool result) {
    m_isCompleted = true;
    m_completed.Invoke(*this, result);
}

void ActionCommand::Execute() {
    if (!m_action) return;
    m_action([this](bool result) { OnCompleted(result); });
}

// With members A and B, the calls run A, B, then find the queue empty and report true. Members
// that complete at once nest these calls on the stack.
void SequenceCommand::RunNext() {
    if (m_commands.empty()) {
        OnCompleted(true);
        return;
    }
    CommandPtr member = std::move(m_commands.front());
    m_commands.pop_front();
    m_started.push_back(member);
    member->Completed().Subscribe(this, &SequenceCommand::OnMemberCompleted);
    member->Execute();
}

void SequenceCommand::OnMemberCompleted(ICommand& command, bool result) {
    command.Completed().Unsubscribe(this, &SequenceCommand::OnMemberCompleted);
    if (result) {
        RunNext();
        return;
    }
    Log::Error("Error on execute command " + command.ToString() + ". Sequence command failed.");
    OnCompleted(false);
}

void ParallelCommand::Execute() {
    if (m_commands.empty()) {
        OnCompleted(true);
        return;
    }
    const auto members = m_commands;
    for (const CommandPtr& member : members) {
        m_started.push_back(member);
        member->Completed().Subscribe(this, &ParallelCommand::OnMemberCompleted);
        member->Execute();
    }
}

void ParallelCommand::OnMemberCompleted(ICommand& command, bool result) {
    command.Completed().Unsubscribe(this, &ParallelCommand::OnMemberCompleted);
    // A failure is reported without waiting for the others. The failed member stays in m_commands,
    // so later successes cannot empty the list and report true.
    if (!result) {
        Log::Error("Error on execute command " + command.ToString() + ". Parallel command failed.");
        OnCompleted(false);
        return;
    }
    // Matches by address, as the report carries a reference and not the shared pointer.
    std::erase_if(m_commands, [&](const CommandPtr& c) { return c.get() == &command; });
    if (m_commands.empty()) OnCompleted(true);
}

std::shared_ptr<MacroCommand> CustomMacroCommandsFactory::Create(MacroCommandType type) {
    switch (type) {
        case MacroCommandType::Sequence:
            return m_sequences.Create();
        case MacroCommandType::Parallel:
            return m_parallels.Create();
    }
    return nullptr;
}

}  // namespace Tolmo::Boot
