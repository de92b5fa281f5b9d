/*
 * Turns a collider's settings and its Transform into a world-space shape, and answers geometric
 * questions about such shapes: bounds, nearest point, overlap and ray entry. A query on a Collider
 * takes the object's placement, lets ShapeAt pick the form by kind and fill a WorldShape, then
 * runs the matching WorldShape method on it. Scale is folded into radii, half extents and segment
 * ends at that point, so the geometry below works in plain world units. The free helpers mostly
 * compare squared distances, which avoids square roots. Enabling and disabling a collider adds it
 * to and removes it from the physics world.
 */
#include "platform/engine/Collider.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/GameObject.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Transform.h"

namespace platform::engine {

namespace {

// One tolerance with several uses: a squared length below which a segment counts as a point, a ray
// direction component too small to divide by, a nearly axial ray against a cylinder, and the
// padding in the box-box test.
constexpr float kParallelEpsilon = 1e-6f;

float LengthSq(Vector3 v) {
    return glm::dot(v, v);
}

// Projects p onto the line through a and b, then clamps the parameter so the result stays between
// the ends. With a = (0,0,0), b = (4,0,0) and p = (6,1,0), t is 24/16 = 1.5, clamped to 1, which
// gives b.
Vector3 ClosestOnSegment(Vector3 p, Vector3 a, Vector3 b) {
    const Vector3 ab = b - a;
    const float len2 = LengthSq(ab);
    // A capsule no taller than its two caps has equal ends; without this the division below would
    // be 0/0.
    if (len2 <= 0) return a;
    const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

// Squared distance between segments p1q1 and p2q2 (Ericson, Real-Time Collision Detection 5.1.9).
float SegmentSegmentDistSq(Vector3 p1, Vector3 q1, Vector3 p2, Vector3 q2) {
    const Vector3 d1 = q1 - p1;
    const Vector3 d2 = q2 - p2;
    const Vector3 r = p1 - p2;
    const float a = LengthSq(d1);
    const float e = LengthSq(d2);
    const float f = glm::dot(d2, r);
    float s = 0;
    float t = 0;
    // Degenerate segments are handled before the general case because a and e are divisors there.
    // Both being points leaves just the distance between the starts.
    if (a <= kParallelEpsilon && e <= kParallelEpsilon) return LengthSq(r);
    if (a <= kParallelEpsilon) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kParallelEpsilon) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            // denom is zero for parallel segments, where many pairs are equally near; s = 0 is
            // then as good a start as any, and t is fitted to it.
            s = denom > 0 ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // Clamping t moves the point on the second segment, so s must be solved again for that
            // end. For (0,0,0)-(2,0,0) against (3,1,0)-(3,3,0), s clamps to 1 and t comes out as
            // -0.5; t becomes 0, s = 6/4 clamps to 1, and the squared distance is 2.
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    return LengthSq((p1 + d1 * s) - (p2 + d2 * t));
}

// A box seen from its own frame: centre at the origin, axes along x, y, z.
struct LocalBox {
    // Held by reference, so the shape must outlive this helper. Only position and rotation are
    // undone: the half extents already contain the scale, so lengths measured in this frame equal
    // world lengths.
    const WorldShape& box;
    Quaternion inverse;
    explicit LocalBox(const WorldShape& b) : box(b), inverse(glm::inverse(b.rotation)) {}
    Vector3 ToLocal(Vector3 p) const { return inverse * (p - box.center); }
    Vector3 ToWorld(Vector3 p) const { return box.center + box.rotation * p; }
    // Zero for a point inside the box, since the clamp then returns the point itself.
    float DistSqLocal(Vector3 p) const {
        const Vector3 c = glm::clamp(p, -box.halfExtents, box.halfExtents);
        return LengthSq(p - c);
    }
};

// Squared distance from a segment to a box. The distance to a convex set along a line is convex, so a
// ternary search on the segment parameter converges to the true minimum; 40 rounds shrink the interval to
// about 1e-7 of the segment.
float SegmentBoxDistSq(Vector3 a, Vector3 b, const WorldShape& box) {
    const LocalBox lb(box);
    const Vector3 la = lb.ToLocal(a);
    const Vector3 lab = lb.ToLocal(b) - la;
    float lo = 0;
    float hi = 1;
    for (int i = 0; i < 40; ++i) {
        const float m1 = lo + (hi - lo) / 3.0f;
        const float m2 = hi - (hi - lo) / 3.0f;
        // The larger of two samples on a convex curve shows which outer third cannot hold the only
        // minimum, so each round keeps two thirds of the interval. On a tie, keeping the lower
        // part still retains a minimum.
        if (lb.DistSqLocal(la + lab * m1) <= lb.DistSqLocal(la + lab * m2)) {
            hi = m2;
        } else {
            lo = m1;
        }
    }
    const float best = lb.DistSqLocal(la + lab * ((lo + hi) * 0.5f));
    // The search closes in on an end of the segment without landing on it, so both ends are
    // measured as well.
    return std::min({best, lb.DistSqLocal(la), lb.DistSqLocal(la + lab)});
}

// Separating-axis test of two oriented boxes (Ericson 4.4.1); the epsilon keeps parallel edges from
// producing a false separating axis.
bool BoxBoxOverlap(const WorldShape& a, const WorldShape& b) {
    const glm::mat3 ra = glm::mat3_cast(a.rotation);
    const glm::mat3 rb = glm::mat3_cast(b.rotation);
    float r[3][3];
    float absR[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // r[i][j] is axis j of b expressed along axis i of a; glm matrices index by column, so
            // ra[i] is a's i-th axis in world space.
            r[i][j] = glm::dot(ra[i], rb[j]);
            absR[i][j] = std::fabs(r[i][j]) + kParallelEpsilon;
        }
    }
    const Vector3 d = b.center - a.center;
    const float t[3] = {glm::dot(d, ra[0]), glm::dot(d, ra[1]), glm::dot(d, ra[2])};
    const Vector3& ea = a.halfExtents;
    const Vector3& eb = b.halfExtents;

    // Face axes of a: the boxes are apart if the centre distance along the axis exceeds the sum of
    // their projected half sizes. Two aligned unit cubes 1.2 apart on x give 1.2 > 0.5 + 0.5, so
    // they are separate; an exact touch does not separate them.
    for (int i = 0; i < 3; ++i) {
        const float rA = ea[i];
        const float rB = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::fabs(t[i]) > rA + rB) return false;
    }
    // Face axes of b, with the centre offset carried over from a's frame through r.
    for (int j = 0; j < 3; ++j) {
        const float rA = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        const float rB = eb[j];
        if (std::fabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > rA + rB) return false;
    }
    // The nine cross products of an edge of a with an edge of b. They catch boxes that pass each
    // other edge to edge, which no face axis separates.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const float rA = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            const float rB = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            if (std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > rA + rB) return false;
        }
    }
    return true;
}

// Needs a unit d, as the quadratic is solved with a leading coefficient of 1. From (0,0,-3) along
// +Z at a unit sphere on the origin, b = -3, k = 8 and disc = 1, so t = 2. An origin inside yields
// 0, so callers reject that case first.
bool RaySphere(Vector3 o, Vector3 d, Vector3 c, float radius, float* t) {
    const Vector3 m = o - c;
    const float b = glm::dot(m, d);
    const float k = LengthSq(m) - radius * radius;
    if (k >= 0 && b > 0) return false;  // outside (or on it) and pointing away
    const float disc = b * b - k;
    if (disc < 0) return false;
    *t = std::max(0.0f, -b - std::sqrt(disc));
    return true;
}

// Side of the cylinder around segment ab, between its end planes.
bool RayCylinderSide(Vector3 o, Vector3 n, Vector3 a, Vector3 b, float radius, float* t) {
    const Vector3 d = b - a;
    const Vector3 m = o - a;
    const float dd = LengthSq(d);
    const float nd = glm::dot(n, d);
    const float md = glm::dot(m, d);
    const float nn = LengthSq(n);
    const float mn = glm::dot(m, n);
    // The quadratic is scaled by dd, the squared axis length, to avoid normalising the axis. For
    // an axis (0,0,0)-(0,2,0) of radius 1 and a ray from (-3,1,0) along +X, qa = 4, qb = -12 and
    // qc = 32, so the hit is (12 - 4) / 4 = 2.
    const float qa = dd * nn - nd * nd;
    if (dd <= 0 || std::fabs(qa) < kParallelEpsilon * dd) return false;  // along the axis: only the caps count
    const float k = LengthSq(m) - radius * radius;
    const float qb = dd * mn - nd * md;
    const float qc = dd * k - md * md;
    const float disc = qb * qb - qa * qc;
    if (disc < 0) return false;
    const float hit = (-qb - std::sqrt(disc)) / qa;
    if (hit < 0) return false;
    // Position of the hit along the axis, also scaled by dd, so 0..dd spans the segment. Hits
    // beyond it belong to the end spheres, which the capsule test tries separately.
    const float along = md + hit * nd;
    if (along < 0 || along > dd) return false;
    *t = hit;
    return true;
}

// Most colliders sit at their object's origin, where the position alone is cheaper than the full matrix.
Vector3 WorldCenter(const WorldPlacement& p, Vector3 localCenter) {
    if (localCenter == Vector3(0, 0, 0)) return p.Position();
    return p.TransformPoint(localCenter);
}

}  // namespace

// ---- WorldPlacement ----

bool WorldPlacement::OfLive(const GameObject& object, WorldPlacement& out) {
    // Starts at the object itself and climbs to the root, because a pending destroy may be marked
    // on an ancestor alone. `out` is written only after the whole chain passes.
    for (const GameObject* go = &object; go; go = go->Parent()) {
        if (go->IsDestroyPending()) return false;
    }
    out = Of(object.GetTransform());
    return true;
}

// ---- WorldShape ----

Bounds WorldShape::ComputeBounds() const {
    switch (kind) {
        case Kind::Sphere:
            return Bounds(center, Vector3(2 * radius));
        case Kind::Box: {
            const glm::mat3 r = glm::mat3_cast(rotation);
            // Each rotated axis adds its absolute share to every world axis. Half extents of 1
            // turned 45 degrees about Y reach 0.707 + 0.707 = 1.414 along x and z.
            const Vector3 e =
                glm::abs(r[0]) * halfExtents.x + glm::abs(r[1]) * halfExtents.y + glm::abs(r[2]) * halfExtents.z;
            return Bounds(center, 2.0f * e);
        }
        case Kind::Capsule: {
            Bounds b;
            b.SetMinMax(glm::min(segmentA, segmentB) - Vector3(radius), glm::max(segmentA, segmentB) + Vector3(radius));
            return b;
        }
    }
    return {};
}

Vector3 WorldShape::ClosestPoint(Vector3 point) const {
    switch (kind) {
        case Kind::Sphere: {
            const Vector3 d = point - center;
            const float len = glm::length(d);
            // The `<=` also covers a point exactly at the centre, so len is never zero in the
            // division.
            return len <= radius ? point : center + d * (radius / len);
        }
        case Kind::Box: {
            const LocalBox lb(*this);
            return lb.ToWorld(glm::clamp(lb.ToLocal(point), -halfExtents, halfExtents));
        }
        case Kind::Capsule: {
            const Vector3 axis = ClosestOnSegment(point, segmentA, segmentB);
            const Vector3 d = point - axis;
            const float len = glm::length(d);
            return len <= radius ? point : axis + d * (radius / len);
        }
    }
    return point;
}

bool WorldShape::Overlaps(const WorldShape& other) const {
    // Order the pair so that each combination is handled once: sphere < box < capsule.
    const WorldShape* a = this;
    const WorldShape* b = &other;
    // Relies on the declaration order of Kind; reordering the enum would send pairs to the wrong
    // branch below.
    if (a->kind > b->kind) std::swap(a, b);
    // Meaningful only when neither shape is a box: ShapeAt does not write a box's radius, so the
    // box cases use the other shape's radius alone.
    const float sumR = a->radius + b->radius;
    switch (a->kind) {
        case Kind::Sphere:
            switch (b->kind) {
                case Kind::Sphere:
                    return LengthSq(a->center - b->center) <= sumR * sumR;
                case Kind::Box: {
                    const LocalBox lb(*b);
                    return lb.DistSqLocal(lb.ToLocal(a->center)) <= a->radius * a->radius;
                }
                case Kind::Capsule:
                    return LengthSq(a->center - ClosestOnSegment(a->center, b->segmentA, b->segmentB)) <= sumR * sumR;
            }
            break;
        case Kind::Box:
            if (b->kind == Kind::Box) return BoxBoxOverlap(*a, *b);
            return SegmentBoxDistSq(b->segmentA, b->segmentB, *a) <= b->radius * b->radius;
        case Kind::Capsule:
            return SegmentSegmentDistSq(a->segmentA, a->segmentB, b->segmentA, b->segmentB) <= sumR * sumR;
    }
    return false;
}

bool WorldShape::Raycast(Vector3 origin, Vector3 dir, float maxDistance, float* distance, Vector3* normal) const {
    float t = 0;
    Vector3 n{0, 0, 0};
    switch (kind) {
        case Kind::Sphere: {
            // Strictly less, so an origin exactly on the surface can still hit at distance 0.
            if (LengthSq(origin - center) < radius * radius) return false;
            if (!RaySphere(origin, dir, center, radius, &t)) return false;
            // A sphere of zero radius has no surface direction, so the normal faces back along the
            // ray instead of dividing by zero.
            n = radius > 0 ? (origin + dir * t - center) / radius : -dir;
            break;
        }
        case Kind::Box: {
            const LocalBox lb(*this);
            const Vector3 o = lb.ToLocal(origin);
            const Vector3 d = lb.inverse * dir;
            const Vector3& h = halfExtents;
            if (std::fabs(o.x) < h.x && std::fabs(o.y) < h.y && std::fabs(o.z) < h.z) return false;
            float tMin = 0;
            float tMax = maxDistance;
            int entryAxis = -1;
            // Slab test: the ray is inside the box where its intervals between all three face
            // pairs overlap. From (0,0,-3) along +Z at half extents of 1, the z slab gives 2..4,
            // so the ray enters at 2 through the -Z face.
            for (int i = 0; i < 3; ++i) {
                if (std::fabs(d[i]) < kParallelEpsilon) {
                    // A ray parallel to this pair of faces never crosses them, so it must already
                    // lie between them.
                    if (o[i] < -h[i] || o[i] > h[i]) return false;
                    continue;
                }
                float t1 = (-h[i] - o[i]) / d[i];
                float t2 = (h[i] - o[i]) / d[i];
                if (t1 > t2) std::swap(t1, t2);
                if (t1 > tMin) {
                    tMin = t1;
                    entryAxis = i;
                }
                tMax = std::min(tMax, t2);
                if (tMin > tMax) return false;
            }
            t = tMin;
            Vector3 local{0, 0, 0};
            if (entryAxis >= 0) {
                // The entry face looks against the ray's travel on that axis.
                local[entryAxis] = d[entryAxis] > 0 ? -1.0f : 1.0f;
            } else {
                // Starting on the surface: the face the origin lies on.
                int best = 0;
                for (int i = 1; i < 3; ++i) {
                    if (std::fabs(std::fabs(o[i]) - h[i]) < std::fabs(std::fabs(o[best]) - h[best])) best = i;
                }
                local[best] = o[best] < 0 ? -1.0f : 1.0f;
            }
            n = rotation * local;
            break;
        }
        case Kind::Capsule: {
            // The capsule is solid around its segment, so this one distance check covers both caps
            // and the middle before the parts are tested one by one.
            if (LengthSq(origin - ClosestOnSegment(origin, segmentA, segmentB)) < radius * radius) return false;
            bool found = false;
            float best = 0;
            float candidate = 0;
            if (RaySphere(origin, dir, segmentA, radius, &candidate)) {
                best = candidate;
                found = true;
            }
            if (RaySphere(origin, dir, segmentB, radius, &candidate) && (!found || candidate < best)) {
                best = candidate;
                found = true;
            }
            // The nearest of the three candidates is the true entry, since a part's surface buried
            // inside another part is reached later than the outer surface.
            if (RayCylinderSide(origin, dir, segmentA, segmentB, radius, &candidate) && (!found || candidate < best)) {
                best = candidate;
                found = true;
            }
            if (!found) return false;
            t = best;
            const Vector3 p = origin + dir * t;
            const Vector3 axis = ClosestOnSegment(p, segmentA, segmentB);
            n = radius > 0 ? (p - axis) / radius : -dir;
            break;
        }
    }
    // The sphere and capsule tests ignore the limit, so it is applied here; a hit at exactly
    // maxDistance counts. Both outputs are optional and stay untouched on a miss.
    if (t > maxDistance) return false;
    if (distance) *distance = t;
    if (normal) *normal = n;
    return true;
}

// ---- Collider ----

void Collider::OnEnable() {
    detail::AddCollider(*this);
}

void Collider::OnDisable() {
    detail::RemoveCollider(*this);
}

// The casts depend on m_kind, which each derived constructor passes in, matching the real type. A
// new shape needs its own case here and its own ShapeAt, or `out` is left as it was.
void Collider::ShapeAt(const WorldPlacement& placement, WorldShape& out) const {
    switch (m_kind) {
        case WorldShape::Kind::Sphere:
            static_cast<const SphereCollider&>(*this).ShapeAt(placement, out);
            return;
        case WorldShape::Kind::Box:
            static_cast<const BoxCollider&>(*this).ShapeAt(placement, out);
            return;
        case WorldShape::Kind::Capsule:
            static_cast<const CapsuleCollider&>(*this).ShapeAt(placement, out);
            return;
    }
}

WorldShape Collider::ComputeWorldShape() const {
    WorldShape shape;
    ShapeAt(WorldPlacement::Of(GetTransform()), shape);
    return shape;
}

bool Collider::ComputeLiveWorldShape(WorldShape& out) const {
    // The collider may be pending destruction by itself while its object lives on, so it is
    // checked apart from the object chain.
    if (IsDestroyPending()) return false;
    WorldPlacement placement;
    if (!WorldPlacement::OfLive(GetGameObject(), placement)) return false;
    ShapeAt(placement, out);
    return true;
}

// Normally gone from the world since its OnDisable; if it is freed without one, the world must not keep it.
Collider::~Collider() {
    detail::ForgetCollider(*this);
}

bool Collider::Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit* hit) const {
    const float len = glm::length(direction);
    if (len <= 0 || maxDistance < 0) return false;
    // Normalised so that maxDistance and the reported distance are world units whatever the length
    // passed in: direction (0,0,10) with maxDistance 5 reaches 5 units, not 50.
    const Vector3 dir = direction / len;
    float t = 0;
    Vector3 n{0, 0, 0};
    if (!ComputeWorldShape().Raycast(origin, dir, maxDistance, &t, &n)) return false;
    if (hit) {
        hit->point = origin + dir * t;
        hit->normal = n;
        hit->distance = t;
        hit->collider = const_cast<Collider*>(this);
    }
    return true;
}

void SphereCollider::ShapeAt(const WorldPlacement& p, WorldShape& s) const {
    const Placed placed = PlacedAt(p);
    s.kind = WorldShape::Kind::Sphere;
    s.center = placed.center;
    s.radius = placed.radius;
}

void BoxCollider::ShapeAt(const WorldPlacement& p, WorldShape& s) const {
    s.kind = WorldShape::Kind::Box;
    s.center = WorldCenter(p, m_center);
    s.rotation = p.Rotation();
    // The absolute value keeps half extents non-negative under a mirrored scale, as the clamps to
    // -halfExtents..halfExtents require. Size (1,2,1) at scale (-2,1,1) gives (1,1,0.5).
    s.halfExtents = glm::abs(p.LossyScale() * m_size) * 0.5f;
}

void CapsuleCollider::ShapeAt(const WorldPlacement& p, WorldShape& s) const {
    const Vector3 scale = glm::abs(p.LossyScale());
    const int axis = static_cast<int>(m_direction);
    // The modulo picks the two axes other than the capsule's own: for Y (1) they are 2 and 0.
    const float crossScale = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    s.kind = WorldShape::Kind::Capsule;
    s.center = WorldCenter(p, m_center);
    s.radius = m_radius * crossScale;
    // The caps are part of the height, so the radius is taken off each half: height 2 and radius
    // 0.5 at scale 1 leave 0.5 either side of the centre. When the height is less than the
    // diameter this stops at 0, and the capsule becomes a sphere of its radius.
    const float halfSegment = std::max(0.0f, m_height * scale[axis] * 0.5f - s.radius);
    Vector3 localAxis{0, 0, 0};
    localAxis[axis] = 1.0f;
    const Quaternion rotation = p.Rotation();
    const Vector3 offset = rotation * localAxis * halfSegment;
    s.segmentA = s.center - offset;
    s.segmentB = s.center + offset;
    s.rotation = rotation;
}

}  // namespace platform::engine
