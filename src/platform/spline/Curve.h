// A track curve: control points in order, in the local space of the curve's Transform, measured by distance.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace platform::spline {

using engine::Vector3;

// Linear: straight segments between the points. CatmullRom: a uniform Catmull-Rom curve through every point
// (the end points repeated as their own outer neighbours), no handles to author.
enum class Interpolation { Linear, CatmullRom };

// A place on the curve in world space; the tangent is unit length, or zero where the curve has no direction
// (a single point, or all points in one place).
struct CurveSample {
    Vector3 position{0, 0, 0};
    Vector3 tangent{0, 0, 0};
};

class Curve : public engine::Component {
public:
    int PointCount() const { return static_cast<int>(m_points.size()); }
    // Local space. An out-of-range index logs an error and gives the origin.
    Vector3 Point(int index) const;
    Vector3 WorldPoint(int index) const;
    const std::vector<Vector3>& Points() const { return m_points; }
    void SetPoints(std::vector<Vector3> localPoints);
    void AddPoint(Vector3 localPoint);
    void Clear();

    Interpolation GetInterpolation() const { return m_interpolation; }
    void SetInterpolation(Interpolation interpolation);

    // Distances are world units along the curve as placed by its Transform now.
    float Length() const;
    // Distance of the point from the start; non-decreasing with the index.
    float PointDistance(int index) const;
    // Clamped to [0, Length()]. An empty curve gives the curve's own world position.
    CurveSample Evaluate(float distance) const;

    // Changes with every edit of the points, so a cursor can tell that the curve was rebuilt under it.
    uint64_t Version() const { return m_version; }

private:
    struct Cache {
        engine::Matrix4x4 localToWorld{0.0f};
        uint64_t version = ~uint64_t{0};
        std::vector<Vector3> worldPoints;
        std::vector<Vector3> samples;    // polyline used to measure distance
        std::vector<double> cumulative;  // distance at each sample
        int samplesPerSegment = 1;
    };

    const Cache& Measured() const;
    Vector3 CatmullRom(int segment, float t, Vector3* derivative) const;
    Vector3 SegmentDirection(int segment) const;

    std::vector<Vector3> m_points;
    Interpolation m_interpolation = Interpolation::Linear;
    uint64_t m_version = 0;
    mutable Cache m_cache;
};

}  // namespace platform::spline
