// Code attached to a state of an animator graph, told when its state is entered, updated and left; and the
// registry that creates behaviours from the class names the graph files use.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform::engine {

class Animator;
class AnimatorStateInfo;

// One instance per graph state per Animator, owned by the Animator and alive as long as its controller is
// set. During a transition with a duration, the next state is entered before the previous one is left.
class StateMachineBehaviour {
public:
    StateMachineBehaviour() = default;
    StateMachineBehaviour(const StateMachineBehaviour&) = delete;
    StateMachineBehaviour& operator=(const StateMachineBehaviour&) = delete;
    virtual ~StateMachineBehaviour() = default;

    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/, int /*layer*/) {}
    // Every animator update while the state is active, not on the update that entered or left it.
    virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/, int /*layer*/) {}
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/, int /*layer*/) {}
};

// Process-wide map from class name to factory. Registering a name again replaces its factory.
class StateMachineBehaviourRegistry {
public:
    using Factory = std::function<std::unique_ptr<StateMachineBehaviour>()>;

    template <class T>
    static void Register(std::string name) {
        static_assert(std::is_base_of_v<StateMachineBehaviour, T>, "Register needs a StateMachineBehaviour type");
        Register(std::move(name), [] { return std::make_unique<T>(); });
    }
    static void Register(std::string name, Factory factory);
    static bool Unregister(std::string_view name);
    static bool IsRegistered(std::string_view name);
    // Null when the name is unknown or the factory made nothing.
    static std::unique_ptr<StateMachineBehaviour> Create(std::string_view name);
};

}  // namespace platform::engine
