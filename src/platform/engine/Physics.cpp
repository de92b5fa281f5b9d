// Physics: layer names; the world (the collider list, the broad-phase grid and sweep, contacts and their
// enter/exit delivery, raycasts and overlaps, layer collisions); the hooks the object model calls.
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
    // The layer or trigger flag of the colliders of `object` changed.
    static void Changed(const GameObject& object);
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
    // The layers `layer` collides with, as a bit set; none for a layer outside 0..31.
    uint32_t CollidesWith(int layer) const { return ValidLayer(layer) ? ~m_ignore[static_cast<size_t>(layer)] : 0u; }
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
        const Transform* transform = nullptr;
        WorldShape shape;      // as of the last placing, which follows every move and shape change
        Vector3 min{0, 0, 0};  // the shape's bounds
        Vector3 max{0, 0, 0};
        Cells cells;
        int32_t layer = 0;        // its object's, as of the last placing (a layer change places it again)
        uint32_t queryStamp = 0;  // the last query that met it
        bool gridStale = false;   // listed in m_gridStale: placed since its cells were last worked out
    };
    // All that the step and the queries read of a collider short of its exact shape, kept here as it
    // changes (placing follows moves, shape, layer and trigger changes; being destroyed is looked at again
    // whenever the engine has marked something for destruction), so that a collider that did not change
    // costs no read of its own memory or its object's.
    struct SweepBox {
        Vector3 min{0, 0, 0};  // the bounds, or parked past every live box when not valid
        Vector3 max{0, 0, 0};
        const GameObject* object = nullptr;
        uint64_t id = 0;        // the collider's instance id
        uint32_t layerBit = 0;  // its layer as a bit; none outside 0..31
        uint32_t collides = 0;  // the layers it collides with
        bool trigger = false;
        bool valid = false;  // live and not on its way out
        bool moved = true;   // listed in m_moved, to be placed again (kept here, where a move looks)
    };
    // The sweep's order: slots by the minimum of their bounds on the sweep axis, the key beside the slot.
    struct OrderItem {
        float key = 0;
        int32_t slot = 0;
    };
    // Collider instance ids, lower first: stable across frames and deterministic in order.
    struct PairKey {
        uint64_t lo = 0;
        uint64_t hi = 0;
        friend auto operator<=>(const PairKey&, const PairKey&) = default;
    };
    // Both colliders are listed while the contact lasts: a collider that leaves takes its contacts along.
    struct Contact {
        PairKey key;
        Collider* a = nullptr;  // the lower id
        Collider* b = nullptr;
        bool entered = false;  // its enter has been (or is being) delivered
    };
    struct NewPair {
        PairKey key;
        int32_t a;  // slots, the lower id first
        int32_t b;
    };
    enum class EventKind { Enter, Exit };
    // An enter finds its colliders in its contact (where `hint` was its place when queued); an exit, whose
    // contact is over, holds them.
    struct Pending {
        EventKind kind;
        PairKey key;
        Ref<Collider> a;
        Ref<Collider> b;
        size_t hint = 0;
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
    static Collider* ListedCollider(Component& component);
    // Whether a live component of `object` overrides the callback of `bit`: an event nobody hears costs no
    // handles and no snapshot.
    static bool Hears(const GameObject& object, uint8_t bit);

    void Remove(Collider& collider);
    void Forget(Collider& collider);
    void Unlist(Collider& collider);
    // Places the entries moved since they were last placed.
    void PlaceMoved();
    // Looks again at which colliders are being destroyed, if the engine has marked anything since.
    void RefreshAlive();
    void SetValid(size_t slot, bool valid);
    static void SetValid(SweepBox& box, bool valid, Vector3 min, Vector3 max);
    void Pack(size_t slot);
    // Lists the entries placed since the last query in the cells they cover now: only queries read the grid.
    void UpdateGrid();
    Cells CellsOf(Vector3 min, Vector3 max) const;
    // The first node of the bucket of cell (x, z).
    int32_t& Bucket(int32_t x, int32_t z) {
        const auto key = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(z) * 19349663u;
        return m_buckets[key & (kBuckets - 1)];
    }
    void Link(int32_t& head, int32_t slot);
    void Unlink(int32_t& head, int32_t slot);
    template <class F>
    void ForEachIn(int32_t head, F&& f) const {
        for (int32_t node = head; node >= 0; node = m_nodes[static_cast<size_t>(node)].next) {
            f(m_nodes[static_cast<size_t>(node)].slot);
        }
    }
    void ListInGrid(int32_t slot);
    void UnlistFromGrid(int32_t slot);
    // Calls f(slot) once for each entry whose cells may meet the box, or for every entry when the box spans
    // too many cells.
    template <class F>
    void ForEachNear(Vector3 min, Vector3 max, F&& f);
    int ChooseAxis();
    template <int kAxis>
    void SortOrder();
    template <int kAxis>
    void Sweep();
    void MergeContacts();
    void Drain();
    void DeliverEnter(const PairKey& key, Collider& a, Collider& b);
    void DeliverExit(const Pending& event, bool toB);
    void Notify(GameObject& target, void (Component::*method)(Collider&), uint8_t bit, Collider& other);
    Contact* FindContact(const PairKey& key, size_t hint);
    void EraseContact(const PairKey& key);

    // The query grid: square cells on x and z, hashed into a fixed table of buckets of slots. Entries
    // spanning more cells than a query would visit sit in one list that every query reads. The lists are
    // linked through one table of nodes, whose size follows the number of listings in all, not the most that
    // ever met in one bucket: entries moving into cells of their own take no new memory.
    static constexpr float kCellSize = 8.0f;
    static constexpr size_t kBuckets = 1024;
    static constexpr int64_t kMaxCells = 64;

    Engine& m_engine;
    uint64_t m_destroyMarks = ~uint64_t{0};  // the engine's count as of the last look at who is being destroyed
    Connection m_fixedStep;
    std::vector<Entry> m_entries;    // index == Collider::m_slot
    std::vector<SweepBox> m_boxes;   // index == Collider::m_slot
    std::vector<OrderItem> m_order;  // sorted by key, kept between steps
    bool m_orderDirty = true;        // m_order must be rebuilt from scratch
    size_t m_unsortedAdds = 0;       // slots appended to m_order since it was last sorted
    int m_lastAxis = -1;
    int m_stepsSinceAxis = 0;
    std::vector<Collider*> m_moved;
    std::vector<Collider*> m_gridStale;
    struct GridNode {
        int32_t slot;
        int32_t next;  // -1 ends the list
    };
    std::vector<int32_t> m_buckets = std::vector<int32_t>(kBuckets, -1);
    int32_t m_large = -1;
    std::vector<GridNode> m_nodes;
    int32_t m_freeNodes = -1;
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

PhysicsWorld::PhysicsWorld(Engine& engine) : m_engine(engine) {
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
    entry.transform = &collider.GetTransform();
    SweepBox& box = m_boxes.emplace_back();
    box.object = entry.object;
    box.id = collider.InstanceId();
    Pack(static_cast<size_t>(slot));
    box.valid = !IsGone(collider);  // its bounds follow when it is placed
    m_moved.push_back(&collider);
    ++collider.GetTransform().m_listedColliders;
    if (m_orderDirty) return;
    // Insertion sort moves it into place at the next step; a crowd of newcomers is cheaper to sort afresh.
    m_order.push_back({0, slot});
    if (++m_unsortedAdds > 8 + m_order.size() / 8) m_orderDirty = true;
}

void PhysicsWorld::Unlist(Collider& collider) {
    const int32_t slot = collider.m_slot;
    const auto last = static_cast<int32_t>(m_entries.size() - 1);
    UnlistFromGrid(slot);
    const Entry& leaving = m_entries[static_cast<size_t>(slot)];
    if (m_boxes[static_cast<size_t>(slot)].moved) m_moved.erase(std::find(m_moved.begin(), m_moved.end(), &collider));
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
    auto at = [this](int32_t s) {
        return std::find_if(m_order.begin(), m_order.end(), [s](const OrderItem& item) { return item.slot == s; });
    };
    m_order.erase(at(slot));
    if (slot != last) at(last)->slot = slot;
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
    std::erase_if(m_contacts, [&](const Contact& c) {
        if (!Involves(c.key, id)) return false;
        // An enter still waiting in the queue finds no contact and is dropped: nothing to balance.
        if (c.entered) exits.push_back({EventKind::Exit, c.key, Ref<Collider>(c.a), Ref<Collider>(c.b)});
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

Collider* PhysicsWorld::ListedCollider(Component& component) {
    // The three shapes are the only colliders there are (a shape is placed by its kind), so three compares
    // of the class tag say it; a look-up of the cast would cost more than the rest of a move.
    const void* tag = component.m_class->tag;
    if (tag != &kClassTag<SphereCollider> && tag != &kClassTag<BoxCollider> && tag != &kClassTag<CapsuleCollider>) {
        return nullptr;
    }
    auto& c = static_cast<Collider&>(component);
    return c.m_world ? &c : nullptr;
}

void PhysicsWorld::Moved(const GameObject& object) {
    for (size_t i = 1; i < object.ComponentCount(); ++i) {  // after the Transform, which comes first
        Collider* c = ListedCollider(object.ComponentAt(i));
        if (!c) continue;
        SweepBox& box = c->m_world->m_boxes[static_cast<size_t>(c->m_slot)];
        if (box.moved) continue;
        box.moved = true;
        c->m_world->m_moved.push_back(c);
    }
}

void PhysicsWorld::Changed(const GameObject& object) {
    for (size_t i = 1; i < object.ComponentCount(); ++i) {
        if (Collider* c = ListedCollider(object.ComponentAt(i))) c->m_world->Pack(static_cast<size_t>(c->m_slot));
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

void PhysicsWorld::Link(int32_t& head, int32_t slot) {
    int32_t node = m_freeNodes;
    if (node >= 0) {
        m_freeNodes = m_nodes[static_cast<size_t>(node)].next;
    } else {
        node = static_cast<int32_t>(m_nodes.size());
        m_nodes.emplace_back();
    }
    m_nodes[static_cast<size_t>(node)] = {slot, head};
    head = node;
}

void PhysicsWorld::Unlink(int32_t& head, int32_t slot) {
    int32_t* link = &head;
    while (m_nodes[static_cast<size_t>(*link)].slot != slot) link = &m_nodes[static_cast<size_t>(*link)].next;
    const int32_t node = *link;
    *link = m_nodes[static_cast<size_t>(node)].next;
    m_nodes[static_cast<size_t>(node)].next = m_freeNodes;
    m_freeNodes = node;
}

void PhysicsWorld::ListInGrid(int32_t slot) {
    Entry& e = m_entries[static_cast<size_t>(slot)];
    if (e.cells.large) {
        Link(m_large, slot);
    } else {
        for (int32_t x = e.cells.x0; x <= e.cells.x1; ++x) {
            for (int32_t z = e.cells.z0; z <= e.cells.z1; ++z) Link(Bucket(x, z), slot);
        }
    }
    e.cells.listed = true;
}

void PhysicsWorld::UnlistFromGrid(int32_t slot) {
    Entry& e = m_entries[static_cast<size_t>(slot)];
    if (!e.cells.listed) return;
    // One node per cell visited: two cells of one entry may share a bucket.
    if (e.cells.large) {
        Unlink(m_large, slot);
    } else {
        for (int32_t x = e.cells.x0; x <= e.cells.x1; ++x) {
            for (int32_t z = e.cells.z0; z <= e.cells.z1; ++z) Unlink(Bucket(x, z), slot);
        }
    }
    e.cells.listed = false;
}

void PhysicsWorld::PlaceMoved() {
    // By index: placing reads Transforms, which call nothing back.
    for (size_t i = 0; i < m_moved.size(); ++i) {
        Collider& c = *m_moved[i];
        Entry& e = m_entries[static_cast<size_t>(c.m_slot)];
        SweepBox& box = m_boxes[static_cast<size_t>(c.m_slot)];
        box.moved = false;
        // Destruction is asked of each step and query: the shape is the Transform's either way.
        // Shape and bounds are worked out in registers and written once: read back from the entry just
        // written, they would wait for the stores to land.
        Vector3 min;
        Vector3 max;
        if (c.m_kind == WorldShape::Kind::Sphere) {
            const SphereCollider::Placed placed =
                static_cast<const SphereCollider&>(c).PlacedAt(WorldPlacement::Of(*e.transform));
            e.shape.kind = WorldShape::Kind::Sphere;
            e.shape.center = placed.center;
            e.shape.radius = placed.radius;
            min = placed.center - Vector3(placed.radius);
            max = placed.center + Vector3(placed.radius);
        } else {
            c.ShapeAt(WorldPlacement::Of(*e.transform), e.shape);
            const Bounds b = e.shape.ComputeBounds();
            min = b.Min();
            max = b.Max();
        }
        e.min = min;
        e.max = max;
        SetValid(box, box.valid, min, max);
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
            ForEachIn(Bucket(x, z), visit);
        }
    }
    ForEachIn(m_large, visit);
}

void PhysicsWorld::Pack(size_t slot) {
    Entry& e = m_entries[slot];
    SweepBox& box = m_boxes[slot];
    const Collider& c = *e.collider;
    e.layer = e.object->Layer();
    box.layerBit = ValidLayer(e.layer) ? 1u << e.layer : 0u;
    box.collides = CollidesWith(e.layer);
    box.trigger = c.IsTrigger();
}

void PhysicsWorld::SetValid(size_t slot, bool valid) {
    const Entry& e = m_entries[slot];
    SetValid(m_boxes[slot], valid, e.min, e.max);
}

void PhysicsWorld::SetValid(SweepBox& box, bool valid, Vector3 min, Vector3 max) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    box.valid = valid;
    // Parked past every live box, so the sweep never pairs it.
    box.min = valid ? min : Vector3(kInf);
    box.max = valid ? max : Vector3(kInf);
}

void PhysicsWorld::RefreshAlive() {
    const uint64_t marks = m_engine.DestroyMarks();
    if (marks == m_destroyMarks) return;
    m_destroyMarks = marks;
    for (size_t i = 0; i < m_entries.size(); ++i) SetValid(i, !IsGone(*m_entries[i].collider));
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

template <int kAxis>
void PhysicsWorld::SortOrder() {
    const SweepBox* boxes = m_boxes.data();
    m_unsortedAdds = 0;
    if (m_orderDirty || kAxis != m_lastAxis) {
        m_order.resize(m_entries.size());
        for (size_t i = 0; i < m_order.size(); ++i) m_order[i] = {boxes[i].min[kAxis], static_cast<int32_t>(i)};
        std::sort(m_order.begin(), m_order.end(), [](const OrderItem& x, const OrderItem& y) { return x.key < y.key; });
        m_orderDirty = false;
        m_lastAxis = kAxis;
        return;
    }
    OrderItem* order = m_order.data();
    const size_t n = m_order.size();
    // Things move little between steps: the previous order is nearly sorted and insertion sort is linear.
    // Each item takes its new key as the sort reaches it; whole items are written, so the moves that follow
    // read what was just stored without waiting.
    for (size_t i = 0; i < n; ++i) {
        const OrderItem item{boxes[order[i].slot].min[kAxis], order[i].slot};
        size_t j = i;
        for (; j > 0 && order[j - 1].key > item.key; --j) order[j] = order[j - 1];
        order[j] = item;
    }
}

template <int kAxis>
void PhysicsWorld::Sweep() {
    constexpr int kAxis1 = (kAxis + 1) % 3;
    constexpr int kAxis2 = (kAxis + 2) % 3;
    SortOrder<kAxis>();
    m_pairs.clear();
    const SweepBox* boxes = m_boxes.data();
    const OrderItem* order = m_order.data();
    const size_t n = m_order.size();
    for (size_t oi = 0; oi < n; ++oi) {
        const int32_t ia = order[oi].slot;
        const SweepBox& a = boxes[ia];
        if (!a.valid) break;  // the rest are parked
        const float reach = a.max[kAxis];
        for (size_t oj = oi + 1; oj < n; ++oj) {
            if (order[oj].key > reach) break;
            const int32_t ib = order[oj].slot;
            const SweepBox& b = boxes[ib];
            if (b.min[kAxis1] > a.max[kAxis1] || a.min[kAxis1] > b.max[kAxis1]) continue;
            if (b.min[kAxis2] > a.max[kAxis2] || a.min[kAxis2] > b.max[kAxis2]) continue;
            if (!a.trigger && !b.trigger) continue;
            if (a.object == b.object) continue;
            if ((a.layerBit & b.collides) == 0) continue;
            const WorldShape& sa = m_entries[static_cast<size_t>(ia)].shape;
            const WorldShape& sb = m_entries[static_cast<size_t>(ib)].shape;
            if (sa.kind == WorldShape::Kind::Sphere && sb.kind == WorldShape::Kind::Sphere) {
                // The common case, as Overlaps has it, without the call.
                const Vector3 d = sa.center - sb.center;
                const float sumR = sa.radius + sb.radius;
                if (glm::dot(d, d) > sumR * sumR) continue;
            } else if (!sa.Overlaps(sb)) {
                continue;
            }
            if (a.id < b.id) {
                m_pairs.push_back({{a.id, b.id}, ia, ib});
            } else {
                m_pairs.push_back({{b.id, a.id}, ib, ia});
            }
        }
    }
    std::sort(m_pairs.begin(), m_pairs.end(), [](const NewPair& x, const NewPair& y) { return x.key < y.key; });
}

void PhysicsWorld::MergeContacts() {
    // Merge the sorted old contacts with the sorted new pairs: old-only ended, new-only started.
    m_nextContacts.clear();
    m_started.clear();
    size_t i = 0;
    size_t j = 0;
    while (i < m_contacts.size() || j < m_pairs.size()) {
        if (j == m_pairs.size() || (i < m_contacts.size() && m_contacts[i].key < m_pairs[j].key)) {
            const Contact& ended = m_contacts[i++];
            if (ended.entered) {
                m_queue.push_back({EventKind::Exit, ended.key, Ref<Collider>(ended.a), Ref<Collider>(ended.b)});
            }
        } else if (i == m_contacts.size() || m_pairs[j].key < m_contacts[i].key) {
            const NewPair& p = m_pairs[j++];
            m_started.push_back(m_nextContacts.size());
            m_nextContacts.push_back({p.key, m_entries[static_cast<size_t>(p.a)].collider,
                                      m_entries[static_cast<size_t>(p.b)].collider, false});
        } else {
            m_nextContacts.push_back(m_contacts[i++]);
            ++j;
        }
    }
    std::swap(m_contacts, m_nextContacts);
    m_nextContacts.clear();
    // Exits of a step go before its enters.
    for (size_t k : m_started) m_queue.push_back({EventKind::Enter, m_contacts[k].key, {}, {}, k});
}

void PhysicsWorld::Step() {
    if (m_stepping || m_dispatching) {
        Log::Error("Physics::Simulate was called from a trigger callback; ignored.");
        return;
    }
    m_stepping = true;
    PlaceMoved();
    RefreshAlive();
    switch (ChooseAxis()) {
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
    MergeContacts();
    m_stepping = false;
    Drain();
}

PhysicsWorld::Contact* PhysicsWorld::FindContact(const PairKey& key, size_t hint) {
    // Callbacks may have taken contacts out before this one since the hint was taken.
    if (hint < m_contacts.size() && m_contacts[hint].key == key) return &m_contacts[hint];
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
        if (event.kind == EventKind::Exit) {
            DeliverExit(event, true);
            continue;
        }
        Contact* contact = FindContact(event.key, event.hint);
        if (!contact || contact->entered) continue;  // ended before its turn came
        Collider& a = *contact->a;
        Collider& b = *contact->b;
        if (IsGone(a) || IsGone(b)) {
            EraseContact(event.key);
            continue;
        }
        contact->entered = true;
        DeliverEnter(event.key, a, b);
    }
    m_queue.clear();
    m_queueHead = 0;
    m_dispatching = false;
}

bool PhysicsWorld::Hears(const GameObject& object, uint8_t bit) {
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        const Component& c = object.ComponentAt(i);
        if ((c.m_callbacks & bit) && c.IsActiveAndEnabled()) return true;
    }
    return false;
}

void PhysicsWorld::DeliverEnter(const PairKey& key, Collider& a, Collider& b) {
    constexpr uint8_t kBit = Component::kTriggerEnter;
    // Until someone hears it nothing can run, so a pair that neither side hears now is done with.
    if (!Hears(a.GetGameObject(), kBit) && !Hears(b.GetGameObject(), kBit)) return;
    const Ref<Collider> ra(a);
    const Ref<Collider> rb(b);
    InFlight flight{key};
    InFlight* outer = std::exchange(m_inFlight, &flight);
    Notify(a.GetGameObject(), &Component::OnTriggerEnter, kBit, b);
    flight.bStarted = true;
    if (!flight.cancelled && ra && rb) Notify(rb->GetGameObject(), &Component::OnTriggerEnter, kBit, *ra.Get());
    m_inFlight = outer;
}

void PhysicsWorld::DeliverExit(const Pending& event, bool toB) {
    constexpr uint8_t kBit = Component::kTriggerExit;
    if (event.a && event.b) Notify(event.a->GetGameObject(), &Component::OnTriggerExit, kBit, *event.b.Get());
    if (toB && event.a && event.b) {
        Notify(event.b->GetGameObject(), &Component::OnTriggerExit, kBit, *event.a.Get());
    }
}

void PhysicsWorld::Notify(GameObject& target, void (Component::*method)(Collider&), uint8_t bit, Collider& other) {
    if (!Hears(target, bit)) return;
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
        if ((c.m_callbacks & bit) && c.IsActiveAndEnabled()) live.emplace_back(c);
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
    const auto mask = static_cast<uint32_t>(layerMask);
    // Placed now, not as of the last step: the query sees what callers moved since.
    PlaceMoved();
    RefreshAlive();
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
        const SweepBox& box = m_boxes[static_cast<size_t>(slot)];
        if ((box.layerBit & mask) == 0 || (box.trigger && !hitTriggers) || !box.valid) return;
        const Entry& e = m_entries[static_cast<size_t>(slot)];
        const Collider& c = *e.collider;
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
    const auto mask = static_cast<uint32_t>(layerMask);
    PlaceMoved();
    RefreshAlive();
    UpdateGrid();
    std::vector<Collider*> out;
    ForEachNear(center - Vector3(probe.radius), center + Vector3(probe.radius), [&](int32_t slot) {
        const SweepBox& box = m_boxes[static_cast<size_t>(slot)];
        if ((box.layerBit & mask) == 0 || (box.trigger && !hitTriggers) || !box.valid) return;
        const Entry& e = m_entries[static_cast<size_t>(slot)];
        if (probe.Overlaps(e.shape)) out.push_back(e.collider);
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
    for (size_t i = 0; i < m_entries.size(); ++i) m_boxes[i].collides = CollidesWith(m_entries[i].layer);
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

void CollidersChanged(const GameObject& object) {
    PhysicsWorld::Changed(object);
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
