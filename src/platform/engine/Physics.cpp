#include "platform/engine/Physics.h"

#include <algorithm>
#include <array>
#include <compare>
#include <deque>
#include <memory>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace platform::engine {

// ---- layer names ----

namespace {

std::array<std::string, 32> BuiltInLayerNames() {
    std::array<std::string, 32> names;
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    return names;
}

std::array<std::string, 32>& LayerNames() {
    static std::array<std::string, 32> s_names = BuiltInLayerNames();
    return s_names;
}

bool ValidLayer(int layer) {
    return layer >= 0 && layer < 32;
}

}  // namespace

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (std::string_view name : names) {
        const int layer = NameToLayer(name);
        if (layer >= 0) mask |= 1 << layer;
    }
    return mask;
}

int LayerMask::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    const auto& names = LayerNames();
    for (int i = 0; i < 32; ++i) {
        if (names[static_cast<size_t>(i)] == name) return i;
    }
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    return ValidLayer(layer) ? LayerNames()[static_cast<size_t>(layer)] : std::string();
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (!ValidLayer(layer)) {
        Log::Error("LayerMask::SetLayerName: layer " + std::to_string(layer) + " is outside 0..31.");
        return;
    }
    LayerNames()[static_cast<size_t>(layer)] = std::move(name);
}

void LayerMask::ResetLayerNames() {
    LayerNames() = BuiltInLayerNames();
}

// ---- the world ----

namespace detail {

class PhysicsWorld {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    bool Destroying() const { return m_destroying; }

    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Step();

    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, RaycastHit* hit,
                 QueryTriggerInteraction triggers) const;
    std::vector<Collider*> OverlapSphere(Vector3 center, float radius, int layerMask,
                                         QueryTriggerInteraction triggers) const;

    void SetIgnoreLayerCollision(int a, int b, bool ignore);
    bool LayersCollide(int a, int b) const {
        return ValidLayer(a) && ValidLayer(b) && ((m_ignore[static_cast<size_t>(a)] >> b) & 1u) == 0;
    }
    bool QueriesHitTriggers() const { return m_queriesHitTriggers; }
    void SetQueriesHitTriggers(bool hit) { m_queriesHitTriggers = hit; }
    bool AutoSimulation() const { return m_autoSimulation; }
    void SetAutoSimulation(bool enabled) { m_autoSimulation = enabled; }
    size_t ColliderCount() const { return m_entries.size(); }
    size_t ContactCount() const { return m_contacts.size(); }

private:
    struct Entry {
        Collider* collider;
        WorldShape shape;
        Vector3 min{0, 0, 0};
        Vector3 max{0, 0, 0};
        GameObject* object = nullptr;
        int layer = 0;
        bool trigger = false;
        bool valid = false;  // live and not on its way out, this step
    };
    // Collider instance ids, lower first: stable across frames and deterministic in order.
    struct PairKey {
        uint64_t lo = 0;
        uint64_t hi = 0;
        friend auto operator<=>(const PairKey&, const PairKey&) = default;
    };
    struct Contact {
        PairKey key;
        Ref<Collider> a;  // the lower id
        Ref<Collider> b;
        bool entered = false;  // its enter has been (or is being) delivered
    };
    struct NewPair {
        PairKey key;
        Collider* a;
        Collider* b;
    };
    enum class EventKind { Enter, Exit };
    struct Pending {
        EventKind kind;
        PairKey key;
        Ref<Collider> a;
        Ref<Collider> b;
    };
    // The enter being delivered: side a hears it first, then side b.
    struct InFlight {
        PairKey key;
        bool bStarted = false;
        bool cancelled = false;
    };

    static PairKey KeyOf(const Collider& x, const Collider& y) {
        const uint64_t i = x.InstanceId();
        const uint64_t j = y.InstanceId();
        return i < j ? PairKey{i, j} : PairKey{j, i};
    }
    // Destroy() was called on the collider or on an object above it: it takes no further part.
    static bool IsGone(const Collider& c);

    void RefreshEntries();
    int ChooseAxis() const;
    void SortOrder(int axis);
    void FindPairs(int axis);
    void Drain();
    void Deliver(const Pending& event);
    void DeliverExit(const Pending& event, bool toB);
    static void Notify(GameObject& target, void (Component::*method)(Collider&), Collider& other);
    Contact* FindContact(const PairKey& key);
    void EraseContact(const PairKey& key);

    Connection m_fixedStep;
    bool m_destroying = false;
    std::vector<Entry> m_entries;  // index == Collider::m_slot
    std::vector<int32_t> m_order;  // entries sorted by min on the sweep axis, kept between steps
    bool m_orderDirty = true;
    int m_lastAxis = -1;
    std::vector<NewPair> m_pairs;
    std::vector<Contact> m_contacts;  // sorted by key
    std::deque<Pending> m_queue;
    bool m_stepping = false;
    bool m_dispatching = false;
    InFlight* m_inFlight = nullptr;
    std::array<uint32_t, 32> m_ignore{};
    bool m_queriesHitTriggers = true;
    bool m_autoSimulation = true;
};

namespace {

std::unique_ptr<PhysicsWorld> s_world;

// Rides in the engine's fixed-step callback, so it dies with the engine and takes the world with it.
struct EngineLifeToken {
    PhysicsWorld* world;
    ~EngineLifeToken() {
        if (s_world.get() == world && !world->Destroying()) {
            auto dying = std::move(s_world);
        }
    }
};

PhysicsWorld& RequireWorld() {
    Engine& engine = Engine::Require();
    if (!s_world) s_world = std::make_unique<PhysicsWorld>(engine);
    return *s_world;
}

}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine) {
    auto token = std::make_shared<EngineLifeToken>(EngineLifeToken{this});
    m_fixedStep = engine.AddPhaseCallback(EnginePhase::FixedStep, [this, token] {
        if (m_autoSimulation) Step();
    });
}

PhysicsWorld::~PhysicsWorld() {
    m_destroying = true;
    m_fixedStep.Disconnect();  // while the flag above is still a live member for the token to read
    for (Entry& e : m_entries) e.collider->m_slot = -1;
}

bool PhysicsWorld::IsGone(const Collider& c) {
    if (c.IsDestroyPending()) return true;
    for (const GameObject* go = &c.GetGameObject(); go; go = go->Parent()) {
        if (go->IsDestroyPending()) return true;
    }
    return false;
}

void PhysicsWorld::Add(Collider& collider) {
    if (collider.m_slot >= 0) return;
    collider.m_slot = static_cast<int32_t>(m_entries.size());
    m_entries.push_back(Entry{&collider, {}, {}, {}, nullptr, 0, false, false});
    m_orderDirty = true;
}

void PhysicsWorld::Remove(Collider& collider) {
    const int32_t slot = collider.m_slot;
    if (slot < 0) return;
    if (static_cast<size_t>(slot) + 1 != m_entries.size()) {
        m_entries[static_cast<size_t>(slot)] = m_entries.back();
        m_entries[static_cast<size_t>(slot)].collider->m_slot = slot;
    }
    m_entries.pop_back();
    collider.m_slot = -1;
    m_orderDirty = true;

    const uint64_t id = collider.InstanceId();
    auto involves = [id](const PairKey& k) { return k.lo == id || k.hi == id; };
    std::vector<Pending> exits;
    std::erase_if(m_contacts, [&](Contact& c) {
        if (!involves(c.key)) return false;
        // An enter still waiting in the queue finds no contact and is dropped: nothing to balance.
        if (c.entered) exits.push_back({EventKind::Exit, c.key, c.a, c.b});
        return true;
    });

    if (!m_dispatching) {
        for (auto& e : exits) m_queue.push_back(std::move(e));
        Drain();
        return;
    }
    if (!IsGone(collider)) {
        // Behind the event being delivered, so nobody hears an exit before its enter has gone round.
        for (auto& e : exits) m_queue.push_back(std::move(e));
        return;
    }
    // Torn down right now from inside a callback (DestroyImmediate): this is the last moment it exists, so
    // its exits go now, including any already queued, and only to sides that have heard the enter.
    for (auto it = m_queue.begin(); it != m_queue.end();) {
        if (it->kind == EventKind::Exit && involves(it->key)) {
            exits.push_back(std::move(*it));
            it = m_queue.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& e : exits) {
        bool toB = true;
        if (m_inFlight && m_inFlight->key == e.key) {
            toB = m_inFlight->bStarted;
            m_inFlight->cancelled = true;
        }
        DeliverExit(e, toB);
    }
}

void PhysicsWorld::RefreshEntries() {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    for (Entry& e : m_entries) {
        Collider& c = *e.collider;
        e.valid = !IsGone(c);
        if (!e.valid) {
            // Parked past every live entry, so the sweep never pairs it.
            e.min = e.max = Vector3(kInf);
            continue;
        }
        e.shape = c.ComputeWorldShape();
        const Bounds b = e.shape.ComputeBounds();
        e.min = b.Min();
        e.max = b.Max();
        e.object = &c.GetGameObject();
        e.layer = e.object->Layer();
        e.trigger = c.IsTrigger();
    }
}

int PhysicsWorld::ChooseAxis() const {
    // The axis along which the centres spread most separates the most pairs (a runner's track is long in z).
    Vector3 sum{0, 0, 0};
    Vector3 sumSq{0, 0, 0};
    float count = 0;
    for (const Entry& e : m_entries) {
        if (!e.valid) continue;
        const Vector3 c = (e.min + e.max) * 0.5f;
        sum += c;
        sumSq += c * c;
        count += 1;
    }
    if (count < 2) return m_lastAxis < 0 ? 0 : m_lastAxis;
    const Vector3 variance = sumSq / count - (sum / count) * (sum / count);
    int axis = 0;
    if (variance.y > variance[axis]) axis = 1;
    if (variance.z > variance[axis]) axis = 2;
    return axis;
}

void PhysicsWorld::SortOrder(int axis) {
    auto key = [&](int32_t slot) { return m_entries[static_cast<size_t>(slot)].min[axis]; };
    if (m_orderDirty || axis != m_lastAxis) {
        m_order.resize(m_entries.size());
        for (size_t i = 0; i < m_order.size(); ++i) m_order[i] = static_cast<int32_t>(i);
        std::sort(m_order.begin(), m_order.end(), [&](int32_t x, int32_t y) { return key(x) < key(y); });
        m_orderDirty = false;
        m_lastAxis = axis;
        return;
    }
    // Things move little between steps: the previous order is nearly sorted and insertion sort is linear.
    for (size_t i = 1; i < m_order.size(); ++i) {
        const int32_t slot = m_order[i];
        const float k = key(slot);
        size_t j = i;
        while (j > 0 && key(m_order[j - 1]) > k) {
            m_order[j] = m_order[j - 1];
            --j;
        }
        m_order[j] = slot;
    }
}

void PhysicsWorld::FindPairs(int axis) {
    m_pairs.clear();
    const int axis1 = (axis + 1) % 3;
    const int axis2 = (axis + 2) % 3;
    const size_t n = m_order.size();
    for (size_t oi = 0; oi < n; ++oi) {
        const Entry& a = m_entries[static_cast<size_t>(m_order[oi])];
        if (!a.valid) break;  // the rest are parked
        for (size_t oj = oi + 1; oj < n; ++oj) {
            const Entry& b = m_entries[static_cast<size_t>(m_order[oj])];
            if (b.min[axis] > a.max[axis]) break;
            if (!a.trigger && !b.trigger) continue;
            if (b.min[axis1] > a.max[axis1] || a.min[axis1] > b.max[axis1]) continue;
            if (b.min[axis2] > a.max[axis2] || a.min[axis2] > b.max[axis2]) continue;
            if (a.object == b.object) continue;
            if (!LayersCollide(a.layer, b.layer)) continue;
            if (!a.shape.Overlaps(b.shape)) continue;
            const PairKey key = KeyOf(*a.collider, *b.collider);
            const bool aLower = a.collider->InstanceId() == key.lo;
            m_pairs.push_back({key, aLower ? a.collider : b.collider, aLower ? b.collider : a.collider});
        }
    }
    std::sort(m_pairs.begin(), m_pairs.end(), [](const NewPair& x, const NewPair& y) { return x.key < y.key; });
}

void PhysicsWorld::Step() {
    if (m_stepping || m_dispatching) {
        Log::Error("Physics::Simulate was called from a trigger callback; ignored.");
        return;
    }
    m_stepping = true;
    RefreshEntries();
    const int axis = ChooseAxis();
    SortOrder(axis);
    FindPairs(axis);

    // Merge the sorted old contacts with the sorted new pairs: old-only ended, new-only started.
    std::vector<Contact> next;
    next.reserve(m_pairs.size());
    std::vector<Pending> enters;
    size_t i = 0;
    size_t j = 0;
    while (i < m_contacts.size() || j < m_pairs.size()) {
        if (j == m_pairs.size() || (i < m_contacts.size() && m_contacts[i].key < m_pairs[j].key)) {
            Contact& ended = m_contacts[i++];
            if (ended.entered) m_queue.push_back({EventKind::Exit, ended.key, ended.a, ended.b});
        } else if (i == m_contacts.size() || m_pairs[j].key < m_contacts[i].key) {
            const NewPair& p = m_pairs[j++];
            next.push_back({p.key, Ref<Collider>(p.a), Ref<Collider>(p.b), false});
            enters.push_back({EventKind::Enter, p.key, next.back().a, next.back().b});
        } else {
            next.push_back(std::move(m_contacts[i++]));
            ++j;
        }
    }
    m_contacts = std::move(next);
    for (auto& e : enters) m_queue.push_back(std::move(e));
    m_stepping = false;
    Drain();
}

PhysicsWorld::Contact* PhysicsWorld::FindContact(const PairKey& key) {
    auto it = std::lower_bound(m_contacts.begin(), m_contacts.end(), key,
                               [](const Contact& c, const PairKey& k) { return c.key < k; });
    return it != m_contacts.end() && it->key == key ? &*it : nullptr;
}

void PhysicsWorld::EraseContact(const PairKey& key) {
    auto it = std::lower_bound(m_contacts.begin(), m_contacts.end(), key,
                               [](const Contact& c, const PairKey& k) { return c.key < k; });
    if (it != m_contacts.end() && it->key == key) m_contacts.erase(it);
}

void PhysicsWorld::Drain() {
    m_dispatching = true;
    while (!m_queue.empty()) {
        Pending event = std::move(m_queue.front());
        m_queue.pop_front();
        if (event.kind == EventKind::Enter) {
            Contact* contact = FindContact(event.key);
            if (!contact || contact->entered) continue;  // ended before its turn came
            Collider* a = event.a.Get();
            Collider* b = event.b.Get();
            if (!a || !b || IsGone(*a) || IsGone(*b)) {
                EraseContact(event.key);
                continue;
            }
            contact->entered = true;
        }
        Deliver(event);
    }
    m_dispatching = false;
}

void PhysicsWorld::Deliver(const Pending& event) {
    if (event.kind == EventKind::Exit) {
        DeliverExit(event, true);
        return;
    }
    InFlight flight{event.key};
    InFlight* outer = std::exchange(m_inFlight, &flight);
    if (event.a && event.b) Notify(event.a->GetGameObject(), &Component::OnTriggerEnter, *event.b.Get());
    flight.bStarted = true;
    if (!flight.cancelled && event.a && event.b) {
        Notify(event.b->GetGameObject(), &Component::OnTriggerEnter, *event.a.Get());
    }
    m_inFlight = outer;
}

void PhysicsWorld::DeliverExit(const Pending& event, bool toB) {
    if (event.a && event.b) Notify(event.a->GetGameObject(), &Component::OnTriggerExit, *event.b.Get());
    if (toB && event.a && event.b) Notify(event.b->GetGameObject(), &Component::OnTriggerExit, *event.a.Get());
}

void PhysicsWorld::Notify(GameObject& target, void (Component::*method)(Collider&), Collider& other) {
    // Snapshot: a callback may add, remove or disable components.
    std::vector<Ref<Component>> live;
    live.reserve(target.ComponentCount());
    for (size_t i = 0; i < target.ComponentCount(); ++i) {
        Component& c = target.ComponentAt(i);
        if (c.IsActiveAndEnabled()) live.emplace_back(c);
    }
    const Ref<Collider> otherRef(other);
    for (const auto& ref : live) {
        if (!otherRef) return;
        Component* c = ref.Get();
        if (c && c->IsActiveAndEnabled()) (c->*method)(other);
    }
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, RaycastHit* hit,
                           QueryTriggerInteraction triggers) const {
    const float len = glm::length(direction);
    if (!(len > 0) || maxDistance < 0) return false;
    const Vector3 dir = direction / len;
    const bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                             (triggers == QueryTriggerInteraction::UseGlobal && m_queriesHitTriggers);
    const LayerMask mask(layerMask);
    const Collider* best = nullptr;
    float bestDistance = maxDistance;
    Vector3 bestNormal{0, 0, 0};
    for (const Entry& e : m_entries) {
        const Collider& c = *e.collider;
        if (!mask.Contains(c.GetGameObject().Layer())) continue;
        if (c.IsTrigger() && !hitTriggers) continue;
        if (IsGone(c)) continue;
        float t = 0;
        Vector3 n{0, 0, 0};
        if (!c.ComputeWorldShape().Raycast(origin, dir, bestDistance, &t, &n)) continue;
        // Equal distances go to the older collider, so the answer does not depend on list order.
        if (best && (t > bestDistance || (t == bestDistance && c.InstanceId() > best->InstanceId()))) continue;
        best = &c;
        bestDistance = t;
        bestNormal = n;
    }
    if (!best) return false;
    if (hit) {
        hit->point = origin + dir * bestDistance;
        hit->normal = bestNormal;
        hit->distance = bestDistance;
        hit->collider = const_cast<Collider*>(best);
    }
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 center, float radius, int layerMask,
                                                   QueryTriggerInteraction triggers) const {
    const bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                             (triggers == QueryTriggerInteraction::UseGlobal && m_queriesHitTriggers);
    WorldShape probe;
    probe.kind = WorldShape::Kind::Sphere;
    probe.center = center;
    probe.radius = std::max(0.0f, radius);
    const LayerMask mask(layerMask);
    std::vector<Collider*> out;
    for (const Entry& e : m_entries) {
        Collider& c = *e.collider;
        if (!mask.Contains(c.GetGameObject().Layer())) continue;
        if (c.IsTrigger() && !hitTriggers) continue;
        if (IsGone(c)) continue;
        if (probe.Overlaps(c.ComputeWorldShape())) out.push_back(&c);
    }
    std::sort(out.begin(), out.end(), [](Collider* x, Collider* y) { return x->InstanceId() < y->InstanceId(); });
    return out;
}

void PhysicsWorld::SetIgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Log::Error("Physics::IgnoreLayerCollision: layers must be within 0..31 (got " + std::to_string(a) + ", " +
                   std::to_string(b) + ").");
        return;
    }
    const auto ua = static_cast<size_t>(a);
    const auto ub = static_cast<size_t>(b);
    if (ignore) {
        m_ignore[ua] |= 1u << b;
        m_ignore[ub] |= 1u << a;
    } else {
        m_ignore[ua] &= ~(1u << b);
        m_ignore[ub] &= ~(1u << a);
    }
}

void AddCollider(Collider& collider) {
    RequireWorld().Add(collider);
}

void RemoveCollider(Collider& collider) {
    if (s_world) s_world->Remove(collider);
}

}  // namespace detail

// ---- Physics ----

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, RaycastHit* hit,
                      QueryTriggerInteraction triggers) {
    return detail::RequireWorld().Raycast(origin, direction, maxDistance, layerMask, hit, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    return detail::RequireWorld().OverlapSphere(center, radius, layerMask, triggers);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    detail::RequireWorld().SetIgnoreLayerCollision(layerA, layerB, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    return !detail::RequireWorld().LayersCollide(layerA, layerB);
}

bool Physics::QueriesHitTriggers() {
    return detail::RequireWorld().QueriesHitTriggers();
}

void Physics::SetQueriesHitTriggers(bool hit) {
    detail::RequireWorld().SetQueriesHitTriggers(hit);
}

bool Physics::AutoSimulation() {
    return detail::RequireWorld().AutoSimulation();
}

void Physics::SetAutoSimulation(bool enabled) {
    detail::RequireWorld().SetAutoSimulation(enabled);
}

void Physics::Simulate() {
    detail::RequireWorld().Step();
}

size_t Physics::ColliderCount() {
    return detail::RequireWorld().ColliderCount();
}

size_t Physics::ContactCount() {
    return detail::RequireWorld().ContactCount();
}

}  // namespace platform::engine
