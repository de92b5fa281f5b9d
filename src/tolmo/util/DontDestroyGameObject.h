// Keeps its object alive across scene loads from the moment it starts.
#pragma once

#include "platform/engine/Component.h"

namespace Tolmo::Util {

class DontDestroyGameObject : public platform::engine::Component {
public:
    void Start() override;
};

}  // namespace Tolmo::Util
