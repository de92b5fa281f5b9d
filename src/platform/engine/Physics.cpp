#include "platform/engine/Physics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <compare>
#include <deque>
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

// The world's table of layer names.
class LayerNameTable final : public WorldService {
public:
    std::array<std::string, 32> names = BuiltInLayerNames();
};

std::array<std::string, 32>& LayerNames() {
    return Engine::Require().Service<LayerNameTable>().names;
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

// The trigger physics of one world. A step allocates nothing once its lists have grown to the scene's size.
class PhysicsWorld final : public WorldService {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void Add(Collider& collider);
    // The colliders of `object` moved or changed shape: placed again before the next step or query.
    static void Moved(const GameObject& object);
    // From the world the collider is live in, with its exits, or (quietly) without any: a collider being
    // freed without having left can no longer be told anything.
    static void Leave(Collider& collider, bool quietly);
    void Step();

    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, RaycastHit* hit,
                 QueryTriggerInteraction triggers);
    std::vector<Collider*> OverlapSphere(Vector3 center, float radius, int layerMask, QueryTriggerInteraction triggers);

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
    // The cells of the query grid an entry is listed in: a box of cells on x and z, or the list of the
    // large entries.
    struct Cells {
        int32_t x0 = 0;
        int32_t z0 = 0;
        int32_t x1 = -1;
        int32_t z1 = -1;
        bool large = false;
        bool listed = false;
    };
    struct Entry {
        Collider* collider = nullptr;
        const GameObject* object = nullptr;  // the collider's: fixed for its lifetime
        WorldShape shape;                    // as of the last placing, which follows every move and shape change
        Vector3 min{0, 0, 0};                // the shape's bounds
        Vector3 max{0, 0, 0};
        Cells cells;
        uint32_t queryStamp = 0;  // the last query that met it
        bool moved = true;        // listed in m_moved, to be placed again
        bool gridStale = false;   // listed in m_gridStale: placed since its cells were last worked out
    };
    // What the sweep reads, packed apart from the shapes so that it stays in cache.
    struct SweepBox {
        Vector3 min{0, 0, 0};
        Vector3 max{0, 0, 0};
        const GameObject* object = nullptr;
        int32_t layer = 0;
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

    static bool Involves(const PairKey& k, uint64_t id) { return k.lo == id || k.hi == id; }
    // Destroy() was called on the collider or on an object above it: it takes no further part.
    static bool IsGone(const Collider& c);

    void Remove(Collider& collider);
    void Forget(Collider& collider);
    void Unlist(Collider& collider);
    // Places the entries moved since they were last placed.
    void PlaceMoved();
    // Lists the entries placed since the last query in the cells they cover now: only queries read the grid.
    void UpdateGrid();
    Cells CellsOf(Vector3 min, Vector3 max) const;
    std::vector<int32_t>& Bucket(int32_t x, int32_t z) {
        const auto key = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(z) * 19349663u;
        return m_buckets[key & (kBuckets - 1)];
    }
    void ListInGrid(int32_t slot);
    void UnlistFromGrid(int32_t slot);
    // Calls f(slot) once for each entry whose cells may meet the box, or for every entry when the box spans
    // too many cells.
    template <class F>
    void ForEachNear(Vector3 min, Vector3 max, F&& f);
    void RefreshEntries();
    int ChooseAxis();
    void SortOrder(int axis);
    void FindPairs(int axis);
    template <int kAxis>
    void Sweep();
    void MergeContacts();
    void Drain();
    void Deliver(const Pending& event);
    void DeliverExit(const Pending& event, bool toB);
    void Notify(GameObject& target, void (Component::*method)(Collider&), Collider& other);
    Contact* FindContact(const PairKey& key);
    void EraseContact(const PairKey& key);

    // The query grid: square cells on x and z, hashed into a fixed table of buckets of slots. Entries
    // spanning more cells than a query would visit sit in one list that every query reads.
    static constexpr float kCellSize = 8.0f;
    static constexpr size_t kBuckets = 1024;
    static constexpr int64_t kMaxCells = 64;

    Connection m_fixedStep;
    std::vector<Entry> m_entries;   // index == Collider::m_slot
    std::vector<SweepBox> m_boxes;  // index == Collider::m_slot
    std::vector<int32_t> m_order;   // slots sorted by min on the sweep axis, kept between steps
    bool m_orderDirty = true;       // m_order must be rebuilt from scratch
    size_t m_unsortedAdds = 0;      // slots appended to m_order since it was last sorted
    int m_lastAxis = -1;
    int m_stepsSinceAxis = 0;
    std::vector<Collider*> m_moved;
    std::vector<Collider*> m_gridStale;
    std::vector<std::vector<int32_t>> m_buckets = std::vector<std::vector<int32_t>>(kBuckets);
    std::vector<int32_t> m_large;
    uint32_t m_queryStamp = 0;
    std::vector<NewPair> m_pairs;
    std::vector<Contact> m_contacts;  // sorted by key
    std::vector<Contact> m_nextContacts;
    std::vector<size_t> m_started;  // indexes into m_nextContacts of this step's new contacts
    std::vector<Pending> m_queue;   // events still to deliver, from m_queueHead on
    std::vector<Pending> m_spareExits;
    size_t m_queueHead = 0;
    // Component snapshots of Notify, one per nesting level (a callback may cause another event).
    std::deque<std::vector<Ref<Component>>> m_snapshots;
    size_t m_notifyDepth = 0;
    bool m_stepping = false;
    bool m_dispatching = false;
    InFlight* m_inFlight = nullptr;
    std::array<uint32_t, 32> m_ignore{};
    bool m_queriesHitTriggers = true;
    bool m_autoSimulation = true;
};

namespace {

PhysicsWorld& RequireWorld() {
    return Engine::Require().Service<PhysicsWorld>();
}

bool HitsTriggers(QueryTriggerInteraction triggers, bool global) {
    return triggers == QueryTriggerInteraction::Collide || (triggers == QueryTriggerInteraction::UseGlobal && global);
}

}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine) {
    m_fixedStep = engine.AddPhaseCallback(EnginePhase::FixedStep, [this] {
        if (m_autoSimulation) Step();
    });
}

PhysicsWorld::~PhysicsWorld() {
    m_fixedStep.Disconnect();
    for (Entry& e : m_entries) {
        e.collider->m_world = nullptr;
        e.collider->m_slot = -1;
    }
}

bool PhysicsWorld::IsGone(const Collider& c) {
    if (c.IsDestroyPending()) return true;
    for (const GameObject* go = &c.GetGameObject(); go; go = go->Parent()) {
        if (go->IsDestroyPending()) return true;
    }
    return false;
}

void PhysicsWorld::Add(Collider& collider) {
    if (collider.m_world) return;
    const auto slot = static_cast<int32_t>(m_entries.size());
    collider.m_world = this;
    collider.m_slot = slot;
    Entry& entry = m_entries.emplace_back();
    entry.collider = &collider;
    entry.object = &collider.GetGameObject();
    m_boxes.emplace_back();
    m_moved.push_back(&collider);
    ++collider.GetTransform().m_listedColliders;
    if (m_orderDirty) return;
    // Insertion sort moves it into place at the next step; a crowd of newcomers is cheaper to sort afresh.
    m_order.push_back(slot);
    if (++m_unsortedAdds > 8 + m_order.size() / 8) m_orderDirty = true;
}

void PhysicsWorld::Unlist(Collider& collider) {
    const int32_t slot = collider.m_slot;
    const auto last = static_cast<int32_t>(m_entries.size() - 1);
    UnlistFromGrid(slot);
    const Entry& leaving = m_entries[static_cast<size_t>(slot)];
    if (leaving.moved) m_moved.erase(std::find(m_moved.begin(), m_moved.end(), &collider));
    if (leaving.gridStale) m_gridStale.erase(std::find(m_gridStale.begin(), m_gridStale.end(), &collider));
    if (slot != last) {
        // The last entry takes the freed slot, under its new number in the grid too.
        const bool listed = m_entries.back().cells.listed;
        UnlistFromGrid(last);
        m_entries[static_cast<size_t>(slot)] = m_entries.back();
        m_boxes[static_cast<size_t>(slot)] = m_boxes.back();
        m_entries[static_cast<size_t>(slot)].collider->m_slot = slot;
        if (listed) ListInGrid(slot);
    }
    m_entries.pop_back();
    m_boxes.pop_back();
    collider.m_world = nullptr;
    collider.m_slot = -1;
    if (m_orderDirty) return;
    // Keep the order: drop the slot and rename the one that moved into it.
    m_order.erase(std::find(m_order.begin(), m_order.end(), slot));
    if (slot != last) *std::find(m_order.begin(), m_order.end(), last) = slot;
}

void PhysicsWorld::Remove(Collider& collider) {
    if (collider.m_world != this) return;
    // Only here, from OnDisable, is the Transform sure to be alive; a collider freed without leaving leaves
    // a count too high on it, which costs a look at its components on each move.
    --collider.GetTransform().m_listedColliders;
    Unlist(collider);

    const uint64_t id = collider.InstanceId();
    // The exits' storage is kept between removals; one made by a callback of these exits takes its own.
    std::vector<Pending> exits = std::move(m_spareExits);
    exits.clear();
    auto keep = [this](std::vector<Pending>& used) {
        used.clear();
        if (used.capacity() > m_spareExits.capacity()) m_spareExits = std::move(used);
    };
    std::erase_if(m_contacts, [&](Contact& c) {
        if (!Involves(c.key, id)) return false;
        // An enter still waiting in the queue finds no contact and is dropped: nothing to balance.
        if (c.entered) exits.push_back({EventKind::Exit, c.key, std::move(c.a), std::move(c.b)});
        return true;
    });

    if (!m_dispatching) {
        for (auto& e : exits) m_queue.push_back(std::move(e));
        Drain();
        keep(exits);
        return;
    }
    // Left from inside a callback: its exits go now, including any already queued, and only to sides that
    // have heard the enter; the other side of an enter still on its way does not hear it. Held back, an exit
    // would reach its own object after that object had gone quiet or had come back with a new collider
    // life, or never reach the other side if the collider were freed first.
    for (size_t i = m_queueHead; i < m_queue.size();) {
        if (m_queue[i].kind == EventKind::Exit && Involves(m_queue[i].key, id)) {
            exits.push_back(std::move(m_queue[i]));
            m_queue.erase(m_queue.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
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
    keep(exits);
}

void PhysicsWorld::Forget(Collider& collider) {
    if (collider.m_world != this) return;
    Unlist(collider);
    const uint64_t id = collider.InstanceId();
    std::erase_if(m_contacts, [id](const Contact& c) { return Involves(c.key, id); });
}

void PhysicsWorld::Moved(const GameObject& object) {
    for (size_t i = 1; i < object.ComponentCount(); ++i) {  // after the Transform, which comes first
        auto* c = object.ComponentAt(i).As<Collider>();
        if (!c || !c->m_world) continue;
        Entry& e = c->m_world->m_entries[static_cast<size_t>(c->m_slot)];
        if (e.moved) continue;
        e.moved = true;
        c->m_world->m_moved.push_back(c);
    }
}

PhysicsWorld::Cells PhysicsWorld::CellsOf(Vector3 min, Vector3 max) const {
    // Far out, unbounded or not a number: too many cells to list.
    constexpr float kFar = 1e9f;
    Cells cells;
    if (!(min.x >= -kFar && min.z >= -kFar && max.x <= kFar && max.z <= kFar)) {
        cells.large = true;
        return cells;
    }
    // The cell size is a power of two, so the product is exact; flooring by hand spares a library call.
    auto cell = [](float v) {
        const float scaled = v * (1.0f / kCellSize);
        const auto truncated = static_cast<int32_t>(scaled);
        return truncated - (scaled < static_cast<float>(truncated) ? 1 : 0);
    };
    cells.x0 = cell(min.x);
    cells.z0 = cell(min.z);
    cells.x1 = cell(max.x);
    cells.z1 = cell(max.z);
    const int64_t count = (int64_t{cells.x1} - cells.x0 + 1) * (int64_t{cells.z1} - cells.z0 + 1);
    cells.large = count > kMaxCells;
    return cells;
}

void PhysicsWorld::ListInGrid(int32_t slot) {
    Entry& e = m_entries[static_cast<size_t>(slot)];
    if (e.cells.large) {
        m_large.push_back(slot);
    } else {
        for (int32_t x = e.cells.x0; x <= e.cells.x1; ++x) {
            for (int32_t z = e.cells.z0; z <= e.cells.z1; ++z) Bucket(x, z).push_back(slot);
        }
    }
    e.cells.listed = true;
}

void PhysicsWorld::UnlistFromGrid(int32_t slot) {
    Entry& e = m_entries[static_cast<size_t>(slot)];
    if (!e.cells.listed) return;
    // One copy per cell visited: two cells of one entry may share a bucket.
    auto drop = [slot](std::vector<int32_t>& list) {
        auto it = std::find(list.begin(), list.end(), slot);
        *it = list.back();
        list.pop_back();
    };
    if (e.cells.large) {
        drop(m_large);
    } else {
        for (int32_t x = e.cells.x0; x <= e.cells.x1; ++x) {
            for (int32_t z = e.cells.z0; z <= e.cells.z1; ++z) drop(Bucket(x, z));
        }
    }
    e.cells.listed = false;
}

void PhysicsWorld::PlaceMoved() {
    // By index: placing reads Transforms, which call nothing back.
    for (size_t i = 0; i < m_moved.size(); ++i) {
        Collider& c = *m_moved[i];
        Entry& e = m_entries[static_cast<size_t>(c.m_slot)];
        e.moved = false;
        // Destruction is asked of each step and query: the shape is the Transform's either way.
        c.ShapeAt(WorldPlacement::Of(c.GetTransform()), e.shape);
        if (e.shape.kind == WorldShape::Kind::Sphere) {
            e.min = e.shape.center - Vector3(e.shape.radius);
            e.max = e.shape.center + Vector3(e.shape.radius);
        } else {
            const Bounds b = e.shape.ComputeBounds();
            e.min = b.Min();
            e.max = b.Max();
        }
        if (!e.gridStale) {
            e.gridStale = true;
            m_gridStale.push_back(&c);
        }
    }
    m_moved.clear();
}

void PhysicsWorld::UpdateGrid() {
    for (Collider* c : m_gridStale) {
        const int32_t slot = c->m_slot;
        Entry& e = m_entries[static_cast<size_t>(slot)];
        e.gridStale = false;
        const Cells cells = CellsOf(e.min, e.max);
        if (e.cells.listed && cells.large == e.cells.large && cells.x0 == e.cells.x0 && cells.z0 == e.cells.z0 &&
            cells.x1 == e.cells.x1 && cells.z1 == e.cells.z1) {
            continue;
        }
        UnlistFromGrid(slot);
        e.cells = cells;
        ListInGrid(slot);
    }
    m_gridStale.clear();
}

template <class F>
void PhysicsWorld::ForEachNear(Vector3 min, Vector3 max, F&& f) {
    // A margin against the rounding of a shape's bounds: more candidates, never fewer.
    const Vector3 pad = Vector3(1e-3f) + glm::abs(min) * 1e-5f;
    const Vector3 padMax = Vector3(1e-3f) + glm::abs(max) * 1e-5f;
    const Cells cells = CellsOf(min - pad, max + padMax);
    if (cells.large) {
        for (size_t i = 0; i < m_entries.size(); ++i) f(static_cast<int32_t>(i));
        return;
    }
    if (++m_queryStamp == 0) {
        for (Entry& e : m_entries) e.queryStamp = 0;
        m_queryStamp = 1;
    }
    auto visit = [&](int32_t slot) {
        Entry& e = m_entries[static_cast<size_t>(slot)];
        if (e.queryStamp == m_queryStamp) return;
        e.queryStamp = m_queryStamp;
        f(slot);
    };
    for (int32_t x = cells.x0; x <= cells.x1; ++x) {
        for (int32_t z = cells.z0; z <= cells.z1; ++z) {
            for (int32_t slot : Bucket(x, z)) visit(slot);
        }
    }
    for (int32_t slot : m_large) visit(slot);
}

void PhysicsWorld::RefreshEntries() {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    PlaceMoved();
    const size_t n = m_entries.size();
    for (size_t i = 0; i < n; ++i) {
        const Entry& e = m_entries[i];
        SweepBox& box = m_boxes[i];
        const Collider& c = *e.collider;
        box.valid = !IsGone(c);
        if (!box.valid) {
            // Parked past every live entry, so the sweep never pairs it.
            box.min = box.max = Vector3(kInf);
            continue;
        }
        box.min = e.min;
        box.max = e.max;
        box.object = e.object;
        box.layer = e.object->Layer();
        box.trigger = c.IsTrigger();
    }
}

int PhysicsWorld::ChooseAxis() {
    // Which axis separates most only changes as the scene changes shape: look again now and then, or at once
    // when the order is rebuilt anyway.
    constexpr int kStepsPerLook = 16;
    if (m_lastAxis >= 0 && !m_orderDirty && ++m_stepsSinceAxis < kStepsPerLook) return m_lastAxis;
    m_stepsSinceAxis = 0;
    // The axis along which the centres spread most separates the most pairs (a runner's track is long in z).
    Vector3 sum{0, 0, 0};
    Vector3 sumSq{0, 0, 0};
    float count = 0;
    for (const SweepBox& box : m_boxes) {
        if (!box.valid) continue;
        const Vector3 centre = (box.min + box.max) * 0.5f;
        sum += centre;
        sumSq += centre * centre;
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
    const SweepBox* boxes = m_boxes.data();
    auto key = [boxes, axis](int32_t slot) { return boxes[slot].min[axis]; };
    m_unsortedAdds = 0;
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
    switch (axis) {
        case 0:
            Sweep<0>();
            break;
        case 1:
            Sweep<1>();
            break;
        default:
            Sweep<2>();
            break;
    }
    std::sort(m_pairs.begin(), m_pairs.end(), [](const NewPair& x, const NewPair& y) { return x.key < y.key; });
}

template <int kAxis>
void PhysicsWorld::Sweep() {
    constexpr int kAxis1 = (kAxis + 1) % 3;
    constexpr int kAxis2 = (kAxis + 2) % 3;
    const SweepBox* boxes = m_boxes.data();
    const int32_t* order = m_order.data();
    const size_t n = m_order.size();
    for (size_t oi = 0; oi < n; ++oi) {
        const int32_t ia = order[oi];
        const SweepBox& a = boxes[ia];
        if (!a.valid) break;  // the rest are parked
        for (size_t oj = oi + 1; oj < n; ++oj) {
            const int32_t ib = order[oj];
            const SweepBox& b = boxes[ib];
            if (b.min[kAxis] > a.max[kAxis]) break;
            if (b.min[kAxis1] > a.max[kAxis1] || a.min[kAxis1] > b.max[kAxis1]) continue;
            if (b.min[kAxis2] > a.max[kAxis2] || a.min[kAxis2] > b.max[kAxis2]) continue;
            if (!a.trigger && !b.trigger) continue;
            if (a.object == b.object) continue;
            if (!LayersCollide(a.layer, b.layer)) continue;
            const Entry& ea = m_entries[static_cast<size_t>(ia)];
            const Entry& eb = m_entries[static_cast<size_t>(ib)];
            if (!ea.shape.Overlaps(eb.shape)) continue;
            const uint64_t idA = ea.collider->InstanceId();
            const uint64_t idB = eb.collider->InstanceId();
            if (idA < idB) {
                m_pairs.push_back({{idA, idB}, ea.collider, eb.collider});
            } else {
                m_pairs.push_back({{idB, idA}, eb.collider, ea.collider});
            }
        }
    }
}

void PhysicsWorld::MergeContacts() {
    // Merge the sorted old contacts with the sorted new pairs: old-only ended, new-only started.
    m_nextContacts.clear();
    m_started.clear();
    size_t i = 0;
    size_t j = 0;
    while (i < m_contacts.size() || j < m_pairs.size()) {
        if (j == m_pairs.size() || (i < m_contacts.size() && m_contacts[i].key < m_pairs[j].key)) {
            Contact& ended = m_contacts[i++];
            if (ended.entered) m_queue.push_back({EventKind::Exit, ended.key, std::move(ended.a), std::move(ended.b)});
        } else if (i == m_contacts.size() || m_pairs[j].key < m_contacts[i].key) {
            const NewPair& p = m_pairs[j++];
            m_started.push_back(m_nextContacts.size());
            m_nextContacts.push_back({p.key, Ref<Collider>(p.a), Ref<Collider>(p.b), false});
        } else {
            m_nextContacts.push_back(std::move(m_contacts[i++]));
            ++j;
        }
    }
    std::swap(m_contacts, m_nextContacts);
    m_nextContacts.clear();
    // Exits of a step go before its enters.
    for (size_t k : m_started) {
        const Contact& c = m_contacts[k];
        m_queue.push_back({EventKind::Enter, c.key, c.a, c.b});
    }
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
    MergeContacts();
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
    // By index: callbacks append to the queue, and a collider torn down at once takes its exits out of it.
    while (m_queueHead < m_queue.size()) {
        Pending event = std::move(m_queue[m_queueHead++]);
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
    m_queue.clear();
    m_queueHead = 0;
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
    // Snapshot: a callback may add, remove or disable components. The buffer of each nesting level is
    // kept (a deque does not move it as deeper levels are added), so events allocate nothing.
    if (m_notifyDepth == m_snapshots.size()) m_snapshots.emplace_back();
    std::vector<Ref<Component>>& live = m_snapshots[m_notifyDepth];
    struct Level {
        size_t& depth;
        std::vector<Ref<Component>>& snapshot;
        ~Level() {
            snapshot.clear();
            --depth;
        }
    } level{++m_notifyDepth, live};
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
                           QueryTriggerInteraction triggers) {
    const float len = glm::length(direction);
    if (!(len > 0) || maxDistance < 0) return false;
    const Vector3 dir = direction / len;
    const bool hitTriggers = HitsTriggers(triggers, m_queriesHitTriggers);
    const LayerMask mask(layerMask);
    // Placed now, not as of the last step: the query sees what callers moved since.
    PlaceMoved();
    UpdateGrid();
    const Collider* best = nullptr;
    float bestDistance = maxDistance;
    Vector3 bestNormal{0, 0, 0};
    Vector3 lo(-Physics::kInfinity);  // an endless ray visits every entry
    Vector3 hi(Physics::kInfinity);
    if (std::isfinite(maxDistance)) {
        const Vector3 end = origin + dir * maxDistance;
        lo = glm::min(origin, end);
        hi = glm::max(origin, end);
    }
    ForEachNear(lo, hi, [&](int32_t slot) {
        const Entry& e = m_entries[static_cast<size_t>(slot)];
        const Collider& c = *e.collider;
        if (!mask.Contains(e.object->Layer())) return;
        if (c.IsTrigger() && !hitTriggers) return;
        if (IsGone(c)) return;
        float t = 0;
        Vector3 n{0, 0, 0};
        if (!e.shape.Raycast(origin, dir, bestDistance, &t, &n)) return;
        // Equal distances go to the older collider, so the answer does not depend on the order met.
        if (best && (t > bestDistance || (t == bestDistance && c.InstanceId() > best->InstanceId()))) return;
        best = &c;
        bestDistance = t;
        bestNormal = n;
    });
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
                                                   QueryTriggerInteraction triggers) {
    const bool hitTriggers = HitsTriggers(triggers, m_queriesHitTriggers);
    WorldShape probe;
    probe.kind = WorldShape::Kind::Sphere;
    probe.center = center;
    probe.radius = std::max(0.0f, radius);
    const LayerMask mask(layerMask);
    PlaceMoved();
    UpdateGrid();
    std::vector<Collider*> out;
    ForEachNear(center - Vector3(probe.radius), center + Vector3(probe.radius), [&](int32_t slot) {
        const Entry& e = m_entries[static_cast<size_t>(slot)];
        Collider& c = *e.collider;
        if (!mask.Contains(e.object->Layer())) return;
        if (c.IsTrigger() && !hitTriggers) return;
        if (!IsGone(c) && probe.Overlaps(e.shape)) out.push_back(&c);
    });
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

void PhysicsWorld::Leave(Collider& collider, bool quietly) {
    // The world it joined, which need not be the current one.
    PhysicsWorld* world = collider.m_world;
    if (!world) return;
    if (quietly) {
        world->Forget(collider);
    } else {
        world->Remove(collider);
    }
}

void CollidersMoved(const GameObject& object) {
    PhysicsWorld::Moved(object);
}

void AddCollider(Collider& collider) {
    RequireWorld().Add(collider);
}

void RemoveCollider(Collider& collider) {
    PhysicsWorld::Leave(collider, false);
}

void ForgetCollider(Collider& collider) {
    PhysicsWorld::Leave(collider, true);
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
