// A component with no behaviour of its own, for services that run per-frame routines (which always belong
// to a component) on an object they own.
#pragma once

#include "platform/engine/Component.h"

namespace platform::engine {

class RoutineHost final : public Component {};

}  // namespace platform::engine
