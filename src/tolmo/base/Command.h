// Commands: a unit of asynchronous work, started once with Execute() and reporting completion with a
// success flag. Sequences stop at the first failure; parallel groups wait for every member.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Event.h"

namespace Tolmo::Boot {

class ICommand {
public:
    virtual ~ICommand() = default;
    // Subscribe before Execute(): a command may complete inside it. Only the command reports.
    virtual platform::engine::EventSink<ICommand&, bool> Completed() = 0;
    virtual void Execute() = 0;
    // The name used in log lines: the class name unless a class gives its own.
    virtual std::string ToString() const = 0;
};

// Commands are shared: the caller keeps a command alive until it reports; a composite keeps its members.
using CommandPtr = std::shared_ptr<ICommand>;

class AbstractCommand : public ICommand {
public:
    platform::engine::EventSink<ICommand&, bool> Completed() override { return m_completed.Sink(); }
    bool IsCompleted() const { return m_isCompleted; }
    std::string ToString() const override { return "AbstractCommand"; }

protected:
    // Each report calls the callbacks again; nothing prevents a second one.
    void OnCompleted(bool result);

private:
    platform::engine::Event<ICommand&, bool> m_completed;
    bool m_isCompleted = false;
};

// Runs an action that is handed the completion callback; without an action it never completes.
class ActionCommand : public AbstractCommand {
public:
    using Action = std::function<void(std::function<void(bool)>)>;
    explicit ActionCommand(Action action) : m_action(std::move(action)) {}
    void Execute() override;
    std::string ToString() const override { return "ActionCommand"; }

    class Factory {
    public:
        virtual ~Factory() = default;
        virtual std::shared_ptr<ActionCommand> Create(Action action) {
            return std::make_shared<ActionCommand>(std::move(action));
        }
    };

private:
    Action m_action;
};

class MacroCommand : public AbstractCommand {
public:
    virtual void Add(CommandPtr command) = 0;
};

class SequenceCommand : public MacroCommand {
public:
    void Add(CommandPtr command) override { m_commands.push_back(std::move(command)); }
    void Execute() override { RunNext(); }
    std::string ToString() const override { return "SequenceCommand"; }

    class Factory {
    public:
        virtual ~Factory() = default;
        virtual std::shared_ptr<SequenceCommand> Create() { return std::make_shared<SequenceCommand>(); }
    };

private:
    void RunNext();
    void OnMemberCompleted(ICommand& command, bool result);

    std::deque<CommandPtr> m_commands;
    // Started members stay alive as long as the sequence: one may still be on the stack reporting.
    std::vector<CommandPtr> m_started;
    // The running member's report; a sequence destroyed first is no longer called.
    platform::engine::Connection m_memberConnection;
};

class ParallelCommand : public MacroCommand {
public:
    void Add(CommandPtr command) override { m_commands.push_back(std::move(command)); }
    void Execute() override;
    std::string ToString() const override { return "ParallelCommand"; }

    class Factory {
    public:
        virtual ~Factory() = default;
        virtual std::shared_ptr<ParallelCommand> Create() { return std::make_shared<ParallelCommand>(); }
    };

private:
    void OnMemberCompleted(ICommand& command, bool result);

    std::vector<CommandPtr> m_commands;
    std::vector<CommandPtr> m_started;  // kept alive as long as the group, like the sequence's
    // The reports still awaited, one per running member.
    std::vector<std::pair<const ICommand*, platform::engine::Connection>> m_memberConnections;
};

enum class MacroCommandType { Sequence = 0, Parallel = 1 };

class MacroCommandsFactory {
public:
    virtual ~MacroCommandsFactory() = default;
    // A new empty composite, or null for an unknown type.
    virtual std::shared_ptr<MacroCommand> Create(MacroCommandType type) = 0;
};

class CustomMacroCommandsFactory final : public MacroCommandsFactory {
public:
    CustomMacroCommandsFactory(SequenceCommand::Factory& sequences, ParallelCommand::Factory& parallels)
        : m_sequences(sequences), m_parallels(parallels) {}
    std::shared_ptr<MacroCommand> Create(MacroCommandType type) override;

private:
    SequenceCommand::Factory& m_sequences;
    ParallelCommand::Factory& m_parallels;
};

}  // namespace Tolmo::Boot
