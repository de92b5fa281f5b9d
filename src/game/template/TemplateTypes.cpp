/*
 * Registers the engine's component factories and the two tween components, so templates can use
 * them by name next to game components.
 */
#include "game/template/TemplateTypes.h"

#include "game/template/ComponentParams.h"
#include "game/template/EngineComponents.h"
#include "game/template/TweenAnimation.h"

namespace Content::VaultrunContent {

void RegisterTemplateTypes() {
    RegisterEngineComponentFactories();
    RegisterComponent<TweenAnimation>("TweenAnimation");
    RegisterComponent<TweenRandomDelay>("TweenRandomDelay");
}

}  // namespace Content::VaultrunContent
