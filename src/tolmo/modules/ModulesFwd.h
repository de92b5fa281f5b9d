// Declarations of the modules classes, for headers that only name them by pointer or reference.
#pragma once

namespace Tolmo::Modules {
class HideModuleOperation;
class ModulesController;
class SceneContext;
struct HideModuleSignal;
}  // namespace Tolmo::Modules
