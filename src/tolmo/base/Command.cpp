/*
 * Reports completion for single commands and drives the two composites. A composite subscribes to
 * a member before starting it, and the member's report comes back through OnMemberCompleted, which
 * either goes on or reports for the composite itself. Nothing here waits or blocks: a member may
 * report before its own Execute() returns or long after, and the order of steps has to suit both.
 */
#include "tolmo/base/Command.h"

#include <algorithm>

#include "platform/engine/Log.h"

namespace Tolmo::Boot {

using platform::engine::Log;

void AbstractCommand::OnCompleted(bool result) {
    // The flag is set first, so a callback that asks IsCompleted() already sees true.
    m_isCompleted = true;
    m_completed.Invoke(*this, result);
}

void ActionCommand::Execute() {
    if (!m_action) return;
    m_action([this](bool result) { OnCompleted(result); });
}

void SequenceCommand::RunNext() {
    if (m_commands.empty()) {
        OnCompleted(true);
        return;
    }
    CommandPtr member = std::move(m_commands.front());
    // The member leaves the queue before it starts: if it reports inside Execute(), RunNext() is
    // entered again and must find the next member at the front.
    m_commands.pop_front();
    m_started.push_back(member);
    m_memberConnection =
        member->Completed().Subscribe([this](ICommand& command, bool result) { OnMemberCompleted(command, result); });
    member->Execute();
}

void SequenceCommand::OnMemberCompleted(ICommand& command, bool result) {
    // Comes before RunNext(), which stores the next member's connection in this same field;
    // disconnecting afterwards would cut off that one instead.
    m_memberConnection.Disconnect();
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
    // The loop walks a copy because a member that succeeds inside Execute() is erased from
    // m_commands at once.
    const auto members = m_commands;
    for (const CommandPtr& member : members) {
        m_started.push_back(member);
        m_memberConnections.emplace_back(
            member.get(), member->Completed().Subscribe(
                              [this](ICommand& command, bool result) { OnMemberCompleted(command, result); }));
        member->Execute();
    }
}

void ParallelCommand::OnMemberCompleted(ICommand& command, bool result) {
    // Unsubscribe from this member: the entry goes, its connection with it.
    std::erase_if(m_memberConnections, [&](const auto& entry) { return entry.first == &command; });
    if (!result) {
        Log::Error("Error on execute command " + command.ToString() + ". Parallel command failed.");
        OnCompleted(false);
        return;
    }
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
