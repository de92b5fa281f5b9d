// Moves a cursor along a Curve at a speed, carries a follower Transform with it and reports every point passed.
//
// Each Update the cursor advances Speed × frame time (scaled) world units; a negative speed runs backwards,
// zero pauses. One move raises, in this order: ParameterChanged (sender, distance ratio) once; PointReached for
// each point passed, in the order of travel — a point counts when the cursor moves past it or stops on it,
// not the one it starts on; EndReached when it arrives at the end of travel (the last point going forwards,
// the first going backwards). With EndMode::Clamp the cursor then stays there; with Loop it jumps to the other
// end on its next move and counts the point it lands on. A handler that edits the curve, jumps the cursor
// (SetDistance) or destroys the mover ends the rest of that move's reports.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/spline/Curve.h"

namespace platform::spline {

class CurveCursorMover : public engine::Component {
public:
    enum class EndMode { Clamp, Loop };

    struct PointReachedArgs {
        int index = 0;
        float distance = 0;  // of the point along the curve
    };

    // The curve it runs on; by default the Curve on its own object.
    Curve* GetCurve() const;
    void SetCurve(Curve* curve);

    float Speed() const { return m_speed; }
    void SetSpeed(float unitsPerSecond) { m_speed = unitsPerSecond; }

    // Placed at the cursor every Update while the curve has points; turned to look along the curve (with the
    // curve's up) unless orientation is off.
    engine::Transform* Follower() const { return m_follower.Get(); }
    void SetFollower(engine::Transform* follower);
    bool OrientFollower() const { return m_orientFollower; }
    void SetOrientFollower(bool orient) { m_orientFollower = orient; }

    EndMode GetEndMode() const { return m_endMode; }
    void SetEndMode(EndMode mode) { m_endMode = mode; }

    // World units from the start, within [0, length of the curve].
    float Distance() const;
    // Jumps there (clamped, or wrapped in Loop mode) without reporting points in between.
    void SetDistance(float distance);
    // Distance ÷ length; 0 on a curve without length.
    float DistanceRatio() const;

    // Moves the cursor by `delta` world units now, exactly as an Update does.
    void Advance(float delta);

    engine::EventSink<CurveCursorMover&, const PointReachedArgs&> PointReached() { return m_pointReached.Sink(); }
    engine::EventSink<CurveCursorMover&, float> ParameterChanged() { return m_parameterChanged.Sink(); }
    engine::EventSink<CurveCursorMover&> EndReached() { return m_endReached.Sink(); }

    void Update() override;

private:
    static constexpr int kEndReached = -1;

    // True when the cursor moved (and the reports went out).
    bool Move(double delta);
    void CollectForward(const Curve& curve, double from, double to, bool includeFrom, std::vector<int>& out) const;
    void CollectBackward(const Curve& curve, double from, double to, bool includeFrom, std::vector<int>& out) const;
    void PlaceFollower();

    engine::Ref<Curve> m_curve;
    bool m_curveAssigned = false;
    engine::Ref<engine::Transform> m_follower;
    float m_speed = 0;
    bool m_orientFollower = true;
    EndMode m_endMode = EndMode::Clamp;
    double m_distance = 0;
    uint64_t m_moveSerial = 0;
    // The stops' storage between moves; a move a handler starts takes its own.
    std::vector<int> m_spareStops;
    engine::Event<CurveCursorMover&, const PointReachedArgs&> m_pointReached;
    engine::Event<CurveCursorMover&, float> m_parameterChanged;
    engine::Event<CurveCursorMover&> m_endReached;
};

}  // namespace platform::spline
