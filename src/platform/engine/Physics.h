// Trigger physics of a world: contact enter/exit in the fixed step, layers and masks, ray and sphere
// queries. Each world has its own colliders, contacts, settings and layer names; the static calls reach the
// current world.
//
// Contacts: in every fixed step (after FixedUpdate) each pair of live colliders on different objects of which
// at least one is a trigger, whose layers collide and whose shapes overlap, is a contact. A new contact calls
// OnTriggerEnter(other) on every live component of both objects, an ended one OnTriggerExit(other); exits of a
// step go before its enters. A collider that is disabled, deactivated or destroyed while in a contact sends the
// exit at that moment (from its OnDisable; on its own object only the components still live then hear it), and
// no further events; one destroyed with Object::Destroy stops taking part at once and sends its exit at the next
// fixed step or at the end of the frame, whichever comes first. Unloading a scene (and tearing the engine down)
// sends exits the same way. Enabling a collider again inside the overlap is a new contact with a new enter.
// Callbacks may destroy, disable or move anything; a collider that leaves from inside a callback sends its exits
// right then, and only to sides that have heard the enter (the rest of an enter on its way is dropped).
//
// Broad phase: sort and sweep along the axis on which the colliders spread most, keeping last step's order (so
// re-sorting is nearly linear); then exact tests: sphere, oriented box (separating axes) and capsule, with the
// capsule-box distance found by a converging search along the capsule's segment. Each collider's world shape
// is kept between steps and placed again only after its Transform, one above it or its own shape changed.
// Ray and sphere queries place what moved since, then test the colliders listed in the cells of a grid
// over x and z that the ray or sphere crosses.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Collider.h"

namespace platform::engine {

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// A bit set of layers 0..31, and the world's table of layer names.
class LayerMask {
public:
    constexpr LayerMask() = default;
    constexpr LayerMask(int value) : m_value(value) {}  // NOLINT: masks convert freely to and from ints
    constexpr int Value() const { return m_value; }
    constexpr void SetValue(int value) { m_value = value; }
    constexpr operator int() const { return m_value; }  // NOLINT
    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && ((m_value >> layer) & 1) != 0; }

    // The mask of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
    template <class... Names>
    static int GetMask(Names... names) {
        return GetMask({std::string_view(names)...});
    }
    // -1 for an unknown name.
    static int NameToLayer(std::string_view name);
    // "" for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // An empty name clears the slot. Layers 0, 1, 2, 4 and 5 start with the engine's built-in names.
    static void SetLayerName(int layer, std::string name);
    static void ResetLayerNames();

private:
    int m_value = 0;
};

namespace detail {
class PhysicsWorld;
// Called by Collider as it becomes live and stops being live, and as it is freed.
void AddCollider(Collider& collider);
void RemoveCollider(Collider& collider);
void ForgetCollider(Collider& collider);
}  // namespace detail

class Physics {
public:
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr int kAllLayers = -1;
    static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest collider hit by the ray within maxDistance (world units along the normalised direction).
    // Colliders the ray starts inside are not hit. Triggers count when the interaction (or the global setting
    // for UseGlobal) says so.
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers, RaycastHit* hit = nullptr,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Live colliders touching the sphere, in the order they became live.
    static std::vector<Collider*> OverlapSphere(Vector3 center, float radius, int layerMask = kAllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // The layer collision matrix; every pair collides until told otherwise.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    // Whether queries with UseGlobal hit triggers (default true).
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    // With auto simulation off, contacts are only updated by Simulate().
    static bool AutoSimulation();
    static void SetAutoSimulation(bool enabled);
    // Updates the contacts now and sends their events.
    static void Simulate();

    // Live colliders and current contacts (diagnostics).
    static size_t ColliderCount();
    static size_t ContactCount();
};

}  // namespace platform::engine
