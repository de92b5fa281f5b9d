#include "tolmo/util/RootSingletonManager.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace Tolmo::Util::detail {

std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    const std::string full = status == 0 && demangled ? demangled.get() : type.name();
    // The last "::" outside template brackets starts the class's own name.
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < full.size(); ++i) {
        const char c = full[i];
        if (c == '<') ++depth;
        if (c == '>') --depth;
        if (depth == 0 && c == ':' && i + 1 < full.size() && full[i + 1] == ':') {
            start = i + 2;
            ++i;
        }
    }
    return full.substr(start);
}

void MakePersistentRoot(platform::engine::Component& component, std::string name) {
    auto& go = component.GetGameObject();
    go.SetName(std::move(name));
    component.GetTransform().SetParent(nullptr);
    platform::engine::Engine::Require().Scenes().DontDestroyOnLoad(go);
}

void RemoveDuplicate(platform::engine::Component& component) {
    // Destroying an object immediately from inside its own Awake frees the component while the engine
    // is still in the call that woke it. So the duplicate is switched off now (nothing of it runs again)
    // and marked destroyed, and it is actually freed at the end of the frame.
    auto& go = component.GetGameObject();
    go.SetActive(false);
    platform::engine::Object::Destroy(go);
}

}  // namespace Tolmo::Util::detail
