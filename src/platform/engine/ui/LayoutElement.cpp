/*
 * Queues a layout rebuild from the element's own rectangle, unless it is being destroyed or has no
 * RectTransform.
 */
#include "platform/engine/ui/LayoutElement.h"

#include "platform/engine/ui/LayoutRebuilder.h"
#include "platform/engine/ui/RectTransform.h"

namespace platform::engine {

void LayoutElement::SetDirty() {
    if (IsDestroyPending()) return;
    if (auto* rt = GetTransform().As<RectTransform>()) LayoutRebuilder::MarkLayoutForRebuild(*rt);
}

}  // namespace platform::engine
