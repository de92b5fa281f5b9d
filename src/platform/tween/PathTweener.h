// Moves a transform along a path of waypoints at constant speed, optionally turning it along the path.
#pragma once

#include <vector>

#include "platform/engine/EngineFwd.h"
#include "platform/engine/Math.h"
#include "platform/tween/Tween.h"

namespace platform::tween {

// A path through points, measured so that a fraction of its length maps to a point.
class TweenPath {
public:
    // `resolution` is the number of measured pieces per curved segment (linear paths are exact).
    void Build(std::vector<engine::Vector3> points, PathType type, int resolution);
    float Length() const { return m_length; }
    const std::vector<engine::Vector3>& Points() const { return m_points; }
    // The point at `fraction` (clamped to 0..1) of the length.
    engine::Vector3 PointAt(float fraction) const;

private:
    engine::Vector3 CurvePoint(size_t segment, float u) const;

    PathType m_type = PathType::Linear;
    std::vector<engine::Vector3> m_points;
    // Linear: one entry per point. Curved: `resolution` samples per segment, plus the end.
    std::vector<float> m_distances;
    std::vector<float> m_sampleU;
    std::vector<size_t> m_sampleSegment;
    float m_length = 0;
};

class PathTweener final : public Tween {
public:
    // The path starts at the transform's position when the tween starts and runs through `waypoints`.
    PathTweener(engine::Transform& target, std::vector<engine::Vector3> waypoints, float duration, PathType type,
                PathMode mode, int resolution, bool local);

    // Looks `lookAhead` (a fraction of the path) ahead along the path.
    void SetLookAhead(float lookAhead, engine::Vector3 up);
    // Keeps looking at a point (in the path's space).
    void SetLookAtPoint(engine::Vector3 point, engine::Vector3 up);
    const TweenPath& Path() const { return m_path; }

private:
    enum class Orientation { None, LookAhead, LookAtPoint };

    bool Startup() override;
    void ApplyMove(int prevLoops, double prevPosition, bool wasComplete, detail::MoveMode mode) override;
    void Orient(engine::Vector3 position, float fraction);

    engine::Transform* m_transform;  // valid while the tween lives: the tween stops when its target goes
    std::vector<engine::Vector3> m_waypoints;
    PathType m_type;
    PathMode m_mode;
    int m_resolution;
    bool m_local;
    TweenPath m_path;
    Orientation m_orientation = Orientation::None;
    float m_lookAhead = 0.01f;
    engine::Vector3 m_lookAtPoint{0, 0, 0};
    engine::Vector3 m_up{0, 1, 0};
};

}  // namespace platform::tween
