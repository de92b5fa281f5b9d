// Scene-object helpers: clearing a transform's children, and the uniform scale that fits a box into another.
#pragma once

#include "platform/engine/Renderer.h"
#include "platform/engine/Transform.h"

namespace Tolmo::Util {

class TransformTools {
public:
    // Last child first. While the game runs (Application::IsPlaying) each child is deactivated now and
    // destroyed at the end of the frame; otherwise (tools editing data) it is destroyed at once.
    static void RemoveAllChildren(platform::engine::Transform& transform);

    // The smallest |border size ÷ object size| over the three axes. An axis on which the object has no
    // size gives infinity and so never decides, unless it is the first axis and border is zero there too.
    static float Calculate3DObjectScale(const platform::engine::Bounds& gObjectBounds,
                                        const platform::engine::Bounds& borderBounds);
};

}  // namespace Tolmo::Util
