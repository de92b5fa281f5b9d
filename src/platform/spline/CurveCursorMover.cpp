/*
 * Turns a signed distance step into a new cursor position and an ordered list of stops, then
 * reports them. Update and Advance share Move, which gathers the stops of the whole step, settles
 * m_distance, m_moveSerial and the follower, and only then calls handlers. The curve may change
 * length between calls, so the stored distance is clamped to the current length wherever it is
 * read. SetDistance raises the same serial, which is how a jump made by a handler cuts short the
 * move being reported.
 */
#include "platform/spline/CurveCursorMover.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace platform::spline {

namespace {

// A frame's move that wraps a looping curve more often than this is a content error (a speed far beyond the
// curve's length); the rest of it is dropped rather than reporting points for ever.
constexpr int kMaxWrapsPerMove = 64;

}  // namespace

Curve* CurveCursorMover::GetCurve() const {
    // The flag decides, not a null test on m_curve, so an assigned curve that is later lost is not
    // replaced by the Curve on this object.
    return m_curveAssigned ? m_curve.Get() : GetComponent<Curve>();
}

void CurveCursorMover::SetCurve(Curve* curve) {
    m_curve = curve;
    m_curveAssigned = curve != nullptr;
}

void CurveCursorMover::SetFollower(engine::Transform* follower) {
    m_follower = follower;
    PlaceFollower();
}

float CurveCursorMover::Distance() const {
    const Curve* curve = GetCurve();
    const double length = curve ? curve->Length() : 0.0;
    return static_cast<float>(std::clamp(m_distance, 0.0, length));
}

float CurveCursorMover::DistanceRatio() const {
    const Curve* curve = GetCurve();
    const float length = curve ? curve->Length() : 0.0f;
    return length > 0 ? Distance() / length : 0.0f;
}

void CurveCursorMover::SetDistance(float distance) {
    const Curve* curve = GetCurve();
    const double length = curve ? curve->Length() : 0.0;
    double d = distance;
    if (m_endMode == EndMode::Loop && length > 0) {
        // fmod keeps the sign of its input, hence the correction below: on a length of 10, 23
        // becomes 3, -3 becomes 7 and exactly 10 becomes 0.
        d = std::fmod(d, length);
        if (d < 0) d += length;
    }
    d = std::clamp(d, 0.0, length);
    const bool changed = d != std::clamp(m_distance, 0.0, length);
    m_distance = d;
    // Raised even when the distance stays the same, so a jump to the current place still ends an
    // outer move's reports.
    ++m_moveSerial;
    PlaceFollower();
    if (changed) m_parameterChanged.Invoke(*this, DistanceRatio());
}

void CurveCursorMover::Advance(float delta) {
    // Move places the follower itself when it returns true, and its handlers may have destroyed
    // the mover by then, so members are touched only after false.
    if (!Move(delta)) PlaceFollower();
}

void CurveCursorMover::Update() {
    const double delta = static_cast<double>(m_speed) * engine::Time::DeltaTime();
    if (delta == 0 || !Move(delta)) PlaceFollower();
}

void CurveCursorMover::CollectForward(const Curve& curve, double from, double to, bool includeFrom,
                                      std::vector<int>& out) const {
    const int n = curve.PointCount();
    // Point distances never decrease with the index: find the first one past `from`, then walk.
    int lo = 0;
    int hi = n;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const double d = curve.PointDistance(mid);
        // With points at 0, 4, 4 and 10 and `from` 4, the search ends at index 1 when `from` is
        // included and at index 3 when it is not.
        if (includeFrom ? d < from : d <= from) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    // `to` is inclusive and `from` normally is not, so a point the cursor stops on is reported by
    // this move and not again by the next.
    for (int i = lo; i < n && curve.PointDistance(i) <= to; ++i) out.push_back(i);
}

void CurveCursorMover::CollectBackward(const Curve& curve, double from, double to, bool includeFrom,
                                       std::vector<int>& out) const {
    // Travelling down from `from` to `to`: the last point below `from` (or at it), then walk down.
    int lo = 0;
    int hi = curve.PointCount();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const double d = curve.PointDistance(mid);
        // For the same points 0, 4, 4, 10 and `from` 4, the walk starts at index 2 when `from` is
        // included and at index 0 otherwise.
        if (includeFrom ? d <= from : d < from) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    for (int i = lo - 1; i >= 0 && curve.PointDistance(i) >= to; --i) out.push_back(i);
}

bool CurveCursorMover::Move(double delta) {
    Curve* curve = GetCurve();
    if (!curve || curve->PointCount() == 0) return false;
    const double length = curve->Length();
    double d = std::clamp(m_distance, 0.0, length);
    if (length <= 0) {
        m_distance = 0;
        return false;
    }

    std::vector<int> stops = std::move(m_spareStops);
    stops.clear();
    const double start = d;
    int wraps = 0;
    if (delta > 0) {
        double target = d + delta;
        bool includeFrom = false;
        // Each pass covers one stretch up to the curve's end. On a length of 10, from 8 by 5:
        // target 13 stops at 10 and records the end, then target becomes 3 and the walk resumes
        // from 0, counting a point there. Landing exactly on 10 leaves the wrap to the next move.
        while (target > d) {
            if (d >= length) {
                if (m_endMode == EndMode::Clamp || ++wraps > kMaxWrapsPerMove) break;
                target -= length;
                d = 0;
                includeFrom = true;
            }
            const double stop = std::min(target, length);
            CollectForward(*curve, d, stop, includeFrom, stops);
            d = stop;
            includeFrom = false;
            // Added after the points of this stretch, so the last point is reported before the
            // end.
            if (d >= length) stops.push_back(kEndReached);
        }
    } else if (delta < 0) {
        double target = d + delta;
        bool includeFrom = false;
        // The mirror case: on a length of 10, from 2 by -5, target -3 stops at 0, then becomes 7
        // and the walk goes down from 10.
        while (target < d) {
            if (d <= 0) {
                if (m_endMode == EndMode::Clamp || ++wraps > kMaxWrapsPerMove) break;
                target += length;
                d = length;
                includeFrom = true;
            }
            const double stop = std::max(target, 0.0);
            CollectBackward(*curve, d, stop, includeFrom, stops);
            d = stop;
            includeFrom = false;
            if (d <= 0) stops.push_back(kEndReached);
        }
    }
    // A clamped cursor resting at its end leaves here, so the end is not reported again every
    // frame. The wrap count matters because a full lap ends where it began: 4 plus 10 on a length
    // of 10 is 4 again.
    if (d == start && wraps == 0) {
        m_distance = d;
        m_spareStops = std::move(stops);
        return false;
    }

    m_distance = d;
    const uint64_t serial = ++m_moveSerial;
    const uint64_t version = curve->Version();
    PlaceFollower();

    // Handlers may do anything; after each one make sure this move is still the one being reported.
    const engine::Ref<CurveCursorMover> self(this);
    auto stillCurrent = [&] {
        // `self` has to be tested first, as the other terms read members of the mover; the curve
        // is compared before its version is read.
        return self && m_moveSerial == serial && GetCurve() == curve && curve->Version() == version;
    };
    m_parameterChanged.Invoke(*this, DistanceRatio());
    for (const int stop : stops) {
        if (!stillCurrent()) break;
        if (stop == kEndReached) {
            m_endReached.Invoke(*this);
        } else {
            m_pointReached.Invoke(*this, PointReachedArgs{stop, curve->PointDistance(stop)});
        }
    }
    // The handlers may have destroyed the mover.
    if (self) m_spareStops = std::move(stops);
    return true;
}

void CurveCursorMover::PlaceFollower() {
    engine::Transform* follower = m_follower.Get();
    const Curve* curve = GetCurve();
    if (!follower || !curve || curve->PointCount() == 0) return;
    const CurveSample sample = curve->Evaluate(Distance());
    follower->SetPosition(sample.position);
    // A zero tangent gives no heading, so the follower keeps the rotation it has.
    if (m_orientFollower && glm::dot(sample.tangent, sample.tangent) > 0) {
        follower->SetRotation(engine::Math::LookRotation(sample.tangent, curve->GetTransform().Up()));
    }
}

}  // namespace platform::spline
