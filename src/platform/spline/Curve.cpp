/*
 * Turns an ordered list of local control points into a world-space path that can be queried by
 * distance. Length, PointDistance and Evaluate work from a shared cache, which Measured rebuilds
 * when the points, the interpolation or the transform have changed. The cache holds a polyline of
 * samples with running lengths; Evaluate searches those lengths for a span, then computes the
 * place within it. CatmullRom and SegmentDirection read the cached world points directly, so
 * Measured has to run before them.
 */
#include "platform/spline/Curve.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"

namespace platform::spline {

namespace {

// Enough for the distance along a Catmull-Rom segment to be within a fraction of a percent of its arc.
constexpr int kCatmullRomSamples = 16;

// With a count of 0 every index fails, so callers return their fallback before indexing an empty
// vector.
bool CheckIndex(int index, int count, const char* what) {
    if (index >= 0 && index < count) return true;
    engine::Log::Error(std::string("Curve::") + what + ": point index " + std::to_string(index) + " is outside 0.." +
                       std::to_string(count - 1) + ".");
    return false;
}

}  // namespace

Vector3 Curve::Point(int index) const {
    return CheckIndex(index, PointCount(), "Point") ? m_points[static_cast<size_t>(index)] : Vector3{0, 0, 0};
}

Vector3 Curve::WorldPoint(int index) const {
    return CheckIndex(index, PointCount(), "WorldPoint") ? Measured().worldPoints[static_cast<size_t>(index)]
                                                         : Vector3{0, 0, 0};
}

void Curve::SetPoints(std::vector<Vector3> localPoints) {
    m_points = std::move(localPoints);
    // Even an identical list counts as an edit: the new version forces a rebuild of the cache and
    // ends the reports of a cursor move in progress.
    ++m_version;
}

void Curve::AddPoint(Vector3 localPoint) {
    m_points.push_back(localPoint);
    ++m_version;
}

void Curve::Clear() {
    m_points.clear();
    ++m_version;
}

void Curve::SetInterpolation(Interpolation interpolation) {
    // Setting the same mode again must not raise the version, or it would discard the cache and
    // interrupt a cursor for nothing.
    if (m_interpolation == interpolation) return;
    m_interpolation = interpolation;
    ++m_version;
}

const Curve::Cache& Curve::Measured() const {
    const engine::Matrix4x4 m = GetTransform().LocalToWorldMatrix();
    Cache& c = m_cache;
    // The matrix is compared as well because moving the transform does not raise m_version. The
    // cache's initial version is the largest uint64_t, so the first call builds it.
    if (c.version == m_version && c.localToWorld == m) return c;
    c.version = m_version;
    c.localToWorld = m;
    c.worldPoints.clear();
    for (const Vector3& p : m_points) c.worldPoints.push_back(Vector3(m * engine::Vector4(p, 1.0f)));

    const int n = PointCount();
    c.samples.clear();
    if (m_interpolation == Interpolation::CatmullRom && n > 2) {
        c.samplesPerSegment = kCatmullRomSamples;
        for (int s = 0; s + 1 < n; ++s) {
            for (int k = 0; k < kCatmullRomSamples; ++k) {
                c.samples.push_back(CatmullRom(s, static_cast<float>(k) / kCatmullRomSamples, nullptr));
            }
        }
        // The loops stop at t = 15/16 of the last segment, so the final point is added here. Three
        // points give 2 × 16 + 1 = 33 samples, and control point i is always sample i × 16.
        c.samples.push_back(c.worldPoints.back());
    } else {
        // Two points make a straight line either way.
        c.samplesPerSegment = 1;
        c.samples = c.worldPoints;
    }
    c.cumulative.assign(c.samples.size(), 0.0);
    for (size_t i = 1; i < c.samples.size(); ++i) {
        c.cumulative[i] = c.cumulative[i - 1] + static_cast<double>(glm::length(c.samples[i] - c.samples[i - 1]));
    }
    return c;
}

// Needs segment + 1 to be a valid point index. At t = 0 the terms reduce to p1 and at t = 1 to p2,
// so neighbouring segments meet at the control points. The derivative is taken by t, not by
// distance, so its length is not 1.
Vector3 Curve::CatmullRom(int segment, float t, Vector3* derivative) const {
    const auto& w = m_cache.worldPoints;
    const int last = static_cast<int>(w.size()) - 1;
    const Vector3 p0 = w[static_cast<size_t>(std::max(segment - 1, 0))];
    const Vector3 p1 = w[static_cast<size_t>(segment)];
    const Vector3 p2 = w[static_cast<size_t>(segment + 1)];
    const Vector3 p3 = w[static_cast<size_t>(std::min(segment + 2, last))];
    const Vector3 a = -p0 + p2;
    const Vector3 b = 2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3;
    const Vector3 c = -p0 + 3.0f * p1 - 3.0f * p2 + p3;
    if (derivative) *derivative = 0.5f * (a + 2.0f * b * t + 3.0f * c * t * t);
    return 0.5f * (2.0f * p1 + a * t + b * t * t + c * t * t * t);
}

Vector3 Curve::SegmentDirection(int segment) const {
    // A zero-length segment borrows the direction of the nearest segment that has one, ahead first.
    const auto& w = m_cache.worldPoints;
    const int segments = static_cast<int>(w.size()) - 1;
    auto dir = [&](int s) { return w[static_cast<size_t>(s + 1)] - w[static_cast<size_t>(s)]; };
    for (int s = segment; s < segments; ++s) {
        const Vector3 d = dir(s);
        if (glm::dot(d, d) > 0) return glm::normalize(d);
    }
    // Reached only when nothing from this segment onwards has length, as when the last points
    // coincide.
    for (int s = segment - 1; s >= 0; --s) {
        const Vector3 d = dir(s);
        if (glm::dot(d, d) > 0) return glm::normalize(d);
    }
    return {0, 0, 0};
}

float Curve::Length() const {
    const Cache& c = Measured();
    return c.cumulative.empty() ? 0.0f : static_cast<float>(c.cumulative.back());
}

float Curve::PointDistance(int index) const {
    if (!CheckIndex(index, PointCount(), "PointDistance")) return 0.0f;
    const Cache& c = Measured();
    // Relies on control points falling on whole multiples of samplesPerSegment: with 16 per
    // segment, point 2 reads sample 32.
    return static_cast<float>(c.cumulative[static_cast<size_t>(index * c.samplesPerSegment)]);
}

CurveSample Curve::Evaluate(float distance) const {
    const Cache& c = Measured();
    const int n = PointCount();
    if (n == 0) return {GetTransform().Position(), {0, 0, 0}};
    if (n == 1) return {c.worldPoints[0], {0, 0, 0}};

    const double d = std::clamp(static_cast<double>(distance), 0.0, c.cumulative.back());
    // The sample span that ends at or after d; at a joint that is the span arriving there.
    const auto it = std::lower_bound(c.cumulative.begin() + 1, c.cumulative.end(), d);
    // The search skips element 0, so j cannot drop below 0. With running lengths 0, 3, 7 and d = 3
    // it finds element 1, giving j = 0 and f = 1: the end of the first span, not the start of the
    // second.
    const size_t j = std::min(static_cast<size_t>(it - c.cumulative.begin()), c.cumulative.size() - 1) - 1;
    const double span = c.cumulative[j + 1] - c.cumulative[j];
    const float f = span > 0 ? static_cast<float>((d - c.cumulative[j]) / span) : 0.0f;
    const int segment = static_cast<int>(j) / c.samplesPerSegment;

    CurveSample out;
    if (c.samplesPerSegment == 1) {
        out.position = c.samples[j] + (c.samples[j + 1] - c.samples[j]) * f;
        out.tangent = SegmentDirection(segment);
        return out;
    }
    const int k = static_cast<int>(j) % c.samplesPerSegment;
    // Converts the sample span back to the segment's own parameter: j = 20 with f = 0.5 is segment
    // 1, k = 4, t = 4.5 / 16 = 0.28125.
    const float t = (static_cast<float>(k) + f) / static_cast<float>(c.samplesPerSegment);
    Vector3 derivative{0, 0, 0};
    out.position = CatmullRom(segment, t, &derivative);
    // The derivative can vanish where control points coincide; normalizing it there would divide
    // by zero, so the straight direction between points is used.
    out.tangent = glm::dot(derivative, derivative) > 1e-12f ? glm::normalize(derivative) : SegmentDirection(segment);
    return out;
}

}  // namespace platform::spline
