// Declarations of the analytics classes, for headers that only name them by pointer or reference.
#pragma once

namespace Tolmo::Analytics {
class IAnalytics;
}  // namespace Tolmo::Analytics
