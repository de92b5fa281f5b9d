// Runs the layout passes over a rectangle's subtree, now or at the end of the frame when marked dirty.
#pragma once

namespace platform::engine {

class RectTransform;

class LayoutRebuilder {
public:
    // Sizes bottom-up, then placement top-down, horizontal first, then vertical.
    static void ForceRebuildLayoutImmediate(RectTransform& layoutRoot);
    // Queues the outermost layout group above `rect` (or `rect` itself when it controls a layout)
    // for the next UI update; does nothing when no layout is involved.
    static void MarkLayoutForRebuild(RectTransform& rect);
    // Rebuilds every queued root now.
    static void RebuildPending();
    // True while a rebuild runs; size changes it makes do not queue more rebuilds.
    static bool IsRebuilding();
};

}  // namespace platform::engine
