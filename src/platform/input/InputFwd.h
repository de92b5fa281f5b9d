// Declarations of the input package's classes, for headers that only name them by pointer or reference.
#pragma once

namespace platform::input {
class Finger;
}  // namespace platform::input
