// Declarations of the boot classes, for headers that only name them by pointer or reference.
#pragma once

namespace Tolmo::Boot {
class ProjectContext;
}  // namespace Tolmo::Boot
