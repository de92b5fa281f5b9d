// Declarations of the container's classes, for headers that only pass them by reference: the container's
// own header is large and most files need not read it.
#pragma once

namespace platform::di {
class DiContainer;
class SignalBus;
}  // namespace platform::di
