// Declarations of the spline package's classes, for headers that only name them by pointer or reference.
#pragma once

namespace platform::spline {
class Curve;
class CurveCursorMover;
}  // namespace platform::spline
