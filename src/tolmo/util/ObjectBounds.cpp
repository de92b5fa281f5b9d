#include "tolmo/util/ObjectBounds.h"

#include "platform/engine/GameObject.h"

namespace Tolmo::Util {

// The engine measures exactly this; one implementation keeps the fitting and the engine in agreement.
platform::engine::Bounds ObjectBounds::Get(const platform::engine::GameObject& gameObject) {
    return platform::engine::CalculateObjectBounds(gameObject, false);
}

}  // namespace Tolmo::Util
