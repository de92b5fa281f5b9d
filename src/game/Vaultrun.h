// Vaultrun, the runner game on Tolmo.
#pragma once

namespace Vaultrun {
inline constexpr const char* kGameName = "Vaultrun";
}
