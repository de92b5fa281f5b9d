// Declarations of the util classes, for headers that only name them by pointer or reference.
#pragma once

namespace Tolmo::Util {
class AssetsProvider;
}  // namespace Tolmo::Util
