/*
 * On start, has the current engine's scene manager keep the component's object across scene loads.
 */
#include "tolmo/util/DontDestroyGameObject.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace Tolmo::Util {

void DontDestroyGameObject::Start() {
    platform::engine::Engine::Require().Scenes().DontDestroyOnLoad(GetGameObject());
}

}  // namespace Tolmo::Util
