// Declarations of the setup's classes, for headers that only name them by pointer or reference.
#pragma once

namespace Tolmo::Boot {
class GameBoot;
}  // namespace Tolmo::Boot
namespace Tolmo::GameCore::Main {
class Installer;
}  // namespace Tolmo::GameCore::Main
