// The small option sets of tweens: loop kinds, rotation modes, path kinds and path orientation modes.
#pragma once

namespace platform::tween {

// Restart jumps back to the start, Yoyo plays every other loop backwards, Incremental adds the change again.
enum class LoopType { Restart, Yoyo, Incremental };

// Fast: to the Euler angles the shortest way (each axis within ±180°). FastBeyond360: the full difference
// of the angles, so 0 → 360 turns once. WorldAxisAdd / LocalAxisAdd: adds the angles to the start rotation
// about world axes or the object's own axes.
enum class RotateMode { Fast, FastBeyond360, WorldAxisAdd, LocalAxisAdd };

enum class PathType { Linear, CatmullRom };

// How a path tween with a look-at turns its object: Full3D looks along the path; TopDown2D turns about Z
// so local +Y points along the path in the XY plane; Sidescroller2D turns about Z so local +X does;
// Ignore leaves the rotation alone.
enum class PathMode { Ignore, Full3D, TopDown2D, Sidescroller2D };

}  // namespace platform::tween
