/*
 * Keeps one process-wide map from names to factories, which Register fills and Create uses to make
 * a new behaviour on each call.
 */
#include "platform/engine/StateMachineBehaviour.h"

#include <map>

namespace platform::engine {

namespace {
// The map is a function-local static, built on first use, so a Register call from another file's
// static initialiser already finds it. std::less<> lets find() take a string_view without building
// a std::string.
std::map<std::string, StateMachineBehaviourRegistry::Factory, std::less<>>& Factories() {
    static std::map<std::string, StateMachineBehaviourRegistry::Factory, std::less<>> factories;
    return factories;
}
}  // namespace

void StateMachineBehaviourRegistry::Register(std::string name, Factory factory) {
    Factories()[std::move(name)] = std::move(factory);
}

bool StateMachineBehaviourRegistry::Unregister(std::string_view name) {
    auto& factories = Factories();
    const auto it = factories.find(name);
    if (it == factories.end()) return false;
    factories.erase(it);
    return true;
}

bool StateMachineBehaviourRegistry::IsRegistered(std::string_view name) {
    return Factories().find(name) != Factories().end();
}

std::unique_ptr<StateMachineBehaviour> StateMachineBehaviourRegistry::Create(std::string_view name) {
    const auto& factories = Factories();
    const auto it = factories.find(name);
    // An empty factory can be registered, and calling it would throw std::bad_function_call, so it
    // gives null like an unknown name.
    if (it == factories.end() || !it->second) return nullptr;
    return it->second();
}

}  // namespace platform::engine
