/*
 * Moves a Transform along a path through waypoints, with equal steps of progress covering roughly
 * equal distances, and can turn it as it goes. Startup puts the transform's current position in
 * front of the waypoints and has TweenPath build a table of cumulative distances. Each ApplyMove
 * then turns progress into a fraction of the length, finds the position through that table, writes
 * it in local or world space and leaves the turning to Orient. The table must exist before
 * positions are asked for; an empty path yields the origin.
 */
#include "platform/tween/PathTweener.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Transform.h"

namespace platform::tween {

using engine::Vector3;

// ---- path ----

void TweenPath::Build(std::vector<Vector3> points, PathType type, int resolution) {
    // Two points would give a straight line through the curve formula anyway, so short paths take
    // the cheaper table.
    m_type = points.size() < 3 ? PathType::Linear : type;
    m_points = std::move(points);
    m_distances.clear();
    m_sampleU.clear();
    m_sampleSegment.clear();
    m_length = 0;
    if (m_points.empty()) return;

    // The tables' sizes are known: each is taken once.
    if (m_type == PathType::Linear) {
        // One entry per point here, so an index into m_distances is also a point index; PointAt
        // relies on that.
        m_distances.reserve(m_points.size());
        m_distances.push_back(0);
        for (size_t i = 1; i < m_points.size(); ++i) {
            m_length += glm::length(m_points[i] - m_points[i - 1]);
            m_distances.push_back(m_length);
        }
        return;
    }
    // Curved: measure each segment in `resolution` chords; fractions are then found in this table.
    const int pieces = std::max(resolution, 1);
    // One sample per chord plus the start: 4 points at 10 pieces make 3 × 10 + 1 = 31. The three
    // tables are parallel, index for index.
    const size_t samples = (m_points.size() - 1) * static_cast<size_t>(pieces) + 1;
    m_distances.reserve(samples);
    m_sampleU.reserve(samples);
    m_sampleSegment.reserve(samples);
    Vector3 previous = m_points.front();
    m_distances.push_back(0);
    m_sampleU.push_back(0);
    m_sampleSegment.push_back(0);
    for (size_t segment = 0; segment + 1 < m_points.size(); ++segment) {
        for (int k = 1; k <= pieces; ++k) {
            const float u = static_cast<float>(k) / static_cast<float>(pieces);
            const Vector3 p = CurvePoint(segment, u);
            m_length += glm::length(p - previous);
            previous = p;
            m_distances.push_back(m_length);
            m_sampleU.push_back(u);
            // A shared point is stored once, as u = 1 of the segment it ends, and never as u = 0
            // of the next one.
            m_sampleSegment.push_back(segment);
        }
    }
}

// `segment` + 1 must be a valid point index. The cubic gives p1 at u = 0 and p2 at u = 1, so
// neighbouring segments meet at their shared point.
Vector3 TweenPath::CurvePoint(size_t segment, float u) const {
    // Catmull-Rom through the points; the ends are mirrored so the curve starts and stops on them.
    const size_t last = m_points.size() - 1;
    const Vector3& p1 = m_points[segment];
    const Vector3& p2 = m_points[segment + 1];
    const Vector3 p0 = segment == 0 ? p1 + (p1 - p2) : m_points[segment - 1];
    const Vector3 p3 = segment + 1 == last ? p2 + (p2 - p1) : m_points[segment + 2];
    const float u2 = u * u;
    const float u3 = u2 * u;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * u3);
}

Vector3 TweenPath::PointAt(float fraction) const {
    if (m_points.empty()) return {0, 0, 0};
    if (m_points.size() == 1 || m_length <= 0) return m_points.front();
    // Progress outside 0..1 holds at the path's ends instead of running beyond them.
    const float distance = std::clamp(fraction, 0.0f, 1.0f) * m_length;
    // Finds the first entry at or past the distance; the two adjustments keep a valid entry on
    // both sides. With distances 0, 3, 7 and fraction 0.5, the distance is 3.5, i is 2 and t is
    // 0.5 / 4 = 0.125.
    auto it = std::lower_bound(m_distances.begin(), m_distances.end(), distance);
    if (it == m_distances.begin()) ++it;
    if (it == m_distances.end()) --it;
    const size_t i = static_cast<size_t>(it - m_distances.begin());
    const float span = m_distances[i] - m_distances[i - 1];
    // Repeated points at the start make a span of zero, which must not be divided by.
    const float t = span > 0 ? (distance - m_distances[i - 1]) / span : 0.0f;
    if (m_type == PathType::Linear) return m_points[i - 1] + (m_points[i] - m_points[i - 1]) * t;
    // Within one measured chord, move the curve parameter linearly.
    const size_t segment = m_sampleSegment[i];
    // When the previous sample closes the segment before, its u is 1 but this chord starts at 0.
    // With 4 pieces, sample 5 is segment 1 at 0.25 while sample 4 is segment 0 at 1.
    const float u0 = m_sampleSegment[i - 1] == segment ? m_sampleU[i - 1] : 0.0f;
    return CurvePoint(segment, u0 + (m_sampleU[i] - u0) * t);
}

// ---- tweener ----

PathTweener::PathTweener(engine::Transform& target, std::vector<Vector3> waypoints, float duration, PathType type,
                         PathMode mode, int resolution, bool local)
    : Tween(duration),
      m_transform(&target),
      m_waypoints(std::move(waypoints)),
      m_type(type),
      m_mode(mode),
      m_resolution(resolution),
      m_local(local) {}

void PathTweener::SetLookAhead(float lookAhead, Vector3 up) {
    m_orientation = Orientation::LookAhead;
    // Kept strictly between 0 and 1 so that Orient compares two different fractions and 1 -
    // m_lookAhead stays on the path.
    m_lookAhead = std::clamp(lookAhead, 0.0001f, 0.9999f);
    m_up = up;
}

void PathTweener::SetLookAtPoint(Vector3 point, Vector3 up) {
    m_orientation = Orientation::LookAtPoint;
    m_lookAtPoint = point;
    m_up = up;
}

bool PathTweener::Startup() {
    // Read here and not in the constructor, so the path begins where the transform stands when the
    // tween starts up.
    const Vector3 start = m_local ? m_transform->LocalPosition() : m_transform->Position();
    std::vector<Vector3> points;
    points.reserve(m_waypoints.size() + 1);
    points.push_back(start);
    // Relative waypoints are offsets from the start, not from one another: from 5, offsets 2 and 4
    // give 7 and 9.
    for (const Vector3& w : m_waypoints) points.push_back(IsRelative() ? start + w : w);
    m_path.Build(std::move(points), m_type, m_resolution);
    return true;
}

void PathTweener::ApplyMove(int, double, bool, detail::MoveMode) {
    int loopOffset = 0;
    const float fraction = CurrentProgress(loopOffset);
    Vector3 position = m_path.PointAt(fraction);
    if (loopOffset && !m_path.Points().empty()) {
        // Each loop offset shifts the path by its end-to-start displacement, so a repeat continues
        // where the last one ended: on a straight path from 0 to 10, offset 2 at fraction 0.3
        // gives 23.
        position += (m_path.Points().back() - m_path.Points().front()) * static_cast<float>(loopOffset);
    }
    if (m_local) {
        m_transform->SetLocalPosition(position);
    } else {
        m_transform->SetPosition(position);
    }
    if (m_orientation != Orientation::None && m_mode != PathMode::Ignore) Orient(position, fraction);
}

void PathTweener::Orient(Vector3 position, float fraction) {
    Vector3 direction;
    if (m_orientation == Orientation::LookAtPoint) {
        // The point is taken in the same space as `position`: the parent's space for a local
        // tween, the world otherwise.
        direction = m_lookAtPoint - position;
    } else {
        const float f = std::clamp(fraction, 0.0f, 1.0f);
        // With a look-ahead of 0.1, fraction 0.5 looks from 0.5 to 0.6, while 0.95 uses the
        // stretch from 0.9 to 1.
        if (f + m_lookAhead <= 1.0f) {
            direction = m_path.PointAt(f + m_lookAhead) - m_path.PointAt(f);
        } else {
            // Past the end, keep the heading of the path's last stretch.
            direction = m_path.PointAt(1.0f) - m_path.PointAt(1.0f - m_lookAhead);
        }
    }
    engine::Quaternion rotation;
    switch (m_mode) {
        case PathMode::Full3D:
            if (glm::length(direction) < 1e-6f) return;
            rotation = engine::Math::LookRotation(direction, m_up);
            break;
        case PathMode::TopDown2D:
        case PathMode::Sidescroller2D: {
            // Only x and y set the heading in the 2D modes; without movement in that plane the
            // rotation is left alone.
            if (std::fabs(direction.x) < 1e-6f && std::fabs(direction.y) < 1e-6f) return;
            // Heading along +Y gives 90 degrees, which turns local +X onto the path; the top-down
            // mode brings that to 0.
            float angle = std::atan2(direction.y, direction.x) * engine::Math::Rad2Deg;
            if (m_mode == PathMode::TopDown2D) angle -= 90.0f;  // local +Y along the path
            rotation = engine::Math::Euler(0, 0, angle);
            break;
        }
        case PathMode::Ignore:
            return;
    }
    // The direction was measured in the space the position is written in, so the rotation has to
    // go to that space too.
    if (m_local) {
        m_transform->SetLocalRotation(rotation);
    } else {
        m_transform->SetRotation(rotation);
    }
}

}  // namespace platform::tween
