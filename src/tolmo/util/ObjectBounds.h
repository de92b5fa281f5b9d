// World bounds of everything rendered on a scene object and its children, for fitting models into frames.
#pragma once

#include "platform/engine/EngineFwd.h"
#include "platform/engine/Renderer.h"

namespace Tolmo::Util {

class ObjectBounds {
public:
    // Starts from zero bounds at the origin; for every renderer in the active hierarchy (enabled or not)
    // that has a mesh, takes its world bounds unless their size is zero, and grows the result around them
    // (the first such bounds are taken as they are). The size comes out non-negative on every axis.
    // Our renderers hold their mesh themselves, so "the renderer's mesh" is the only mesh there is, and a
    // mesh's bounds are always current (setting its vertices recalculates them).
    static platform::engine::Bounds Get(const platform::engine::GameObject& gameObject);
};

}  // namespace Tolmo::Util
