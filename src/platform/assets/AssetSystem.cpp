// Asset system: operations and setup; loading and instantiating; the frame hook; making assets;
// releasing; queries.
#include "platform/assets/AssetSystem.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

#include "platform/assets/AssetCatalog.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace platform::assets {

using engine::GameObject;
using nlohmann::json;

namespace detail {

// Starts loads, instantiations and label queries as pending operations, finishes them from a
// per-frame hook, and counts the references that keep loaded assets in memory. A start method puts
// an operation in m_pending and returns a lease to it. Tick later executes the due ones and Finish
// reports failures and runs callbacks. Loads of one entry share one operation in m_loaded, and a
// live instance holds a lease on its template through m_instances. User code can run during
// callbacks, cancellation and teardown and call back in, so tables are updated before such code
// gets control.
struct InstantiateRequest {
    std::shared_ptr<Lease> templateLease;
    // Weak because the lease owns the operation and the operation owns this request: a strong
    // pointer would close a cycle and none of the three would be freed.
    std::weak_ptr<Lease> handleLease;
    InstantiationParameters where;  // its parent is taken from `parent` when the operation runs
    engine::Ref<engine::Transform> parent;
    // Tells "no parent was asked for" from "the parent has since been destroyed"; in both cases
    // `parent` yields null.
    bool hasParent = false;
    di::DiContainer* container = nullptr;
    AssetSystem::ComponentPicker picker;
    // Used for the error text when `picker` finds no component.
    std::string pickedType;
};

// Defined here, where InstantiateRequest is complete, since destroying an owned request needs its
// full type.
Operation::Operation() = default;
Operation::~Operation() = default;

}  // namespace detail

namespace {

// Binary mode keeps line endings as they are on disk. Nullopt covers both a failed open and a read
// error midway, so a partly read file is not taken for a whole one.
std::optional<std::string> ReadFromDisk(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

}  // namespace

AssetSystem::AssetSystem(engine::Engine& world)
    : m_catalog(std::make_unique<AssetCatalog>()),
      m_world(world),
      m_tick(world.AddPhaseCallback(engine::EnginePhase::Update, [this] { Tick(); })) {}

// The hook captures `this`, so it is disconnected before the state it works on is torn down.
AssetSystem::~AssetSystem() {
    m_tick.Disconnect();
    ResetRuntime();
}

AssetSystem& AssetSystem::Instance() {
    return engine::Engine::Require().Service<AssetSystem>();
}

// Cancels what is pending, then empties the tables and restores the default latency, reader and
// handler. The catalogue stays, which is what separates this from Reset.
void AssetSystem::ResetRuntime() {
    // What dies here may run anything its captures own (a waiting command ending its own subscription,
    // releasing handles, starting loads), so each table is taken out before its elements die.
    while (!m_pending.empty()) {
        // The loop repeats because destroying captures can start new operations, which land in the
        // now empty m_pending and are cancelled in the next round.
        const auto pending = std::exchange(m_pending, {});
        for (const auto& op : pending) Cancel(*op);
    }
    std::exchange(m_loaded, {});
    std::exchange(m_instances, {});
    std::exchange(m_resources, {});
    m_latencyFrames = 1;
    std::exchange(m_fileReader, {});
    std::exchange(m_exceptionHandler, {});
}

void AssetSystem::Reset() {
    ResetRuntime();
    m_catalog->Clear();
}

// Assigns into the existing object, so references obtained from Catalog() still refer to the
// current catalogue. Loads in flight hold an entry id rather than an entry pointer, and look it up
// again when they run.
void AssetSystem::SetCatalog(AssetCatalog catalog) {
    *m_catalog = std::move(catalog);
}

void AssetSystem::SetLatencyFrames(int frames) {
    m_latencyFrames = std::max(1, frames);
}

void AssetSystem::SetFileReader(FileReader reader) {
    m_fileReader = std::move(reader);
}

AssetSystem::ExceptionHandler AssetSystem::SetExceptionHandler(ExceptionHandler handler) {
    return std::exchange(m_exceptionHandler, std::move(handler));
}

// At frame 10 with a latency of 3 this gives 13. The value is fixed when the operation starts, so
// a later SetLatencyFrames does not move operations already pending.
int64_t AssetSystem::DueFrame() const {
    return m_world.FrameCount() + m_latencyFrames;
}

// Creates the operation and appends it to m_pending, whose shared pointer lets it complete even if
// the caller drops its handle at once.
std::shared_ptr<detail::Operation> AssetSystem::NewOperation(detail::OperationKind kind, std::string key) {
    auto op = std::make_shared<detail::Operation>();
    op->id = m_nextOperationId++;
    op->kind = kind;
    op->key = std::move(key);
    op->dueFrame = DueFrame();
    m_pending.push_back(op);
    return op;
}

// Reports an error found at call time through the normal path: Execute sees the text already in
// `error` and fails the operation without doing its work. It is not entered in m_loaded, so a
// retry of the key starts afresh and releasing it touches no other load's count.
std::shared_ptr<detail::Lease> AssetSystem::FailLater(detail::OperationKind kind, std::string key, std::string error) {
    auto lease = std::make_shared<detail::Lease>();
    lease->op = NewOperation(kind, std::move(key));
    lease->op->error = std::move(error);
    return lease;
}

// Checks the key and the wanted type at once, then joins the entry's existing load or starts one.
// Failed checks still return a lease, on an operation that fails later.
std::shared_ptr<detail::Lease> AssetSystem::LoadRaw(std::string_view keyOrName, const Requirement& requirement) {
    std::string key(keyOrName);
    const AssetEntry* entry = m_catalog->Find(key);
    const std::string ofType = requirement.typeName.empty() ? "" : " of type " + requirement.typeName;
    if (!entry) {
        return FailLater(detail::OperationKind::Load, key,
                         "InvalidKeyException: No asset found in the catalogue for key '" + key + "'" + ofType + ".");
    }
    if (requirement.type && entry->type != *requirement.type) {
        return FailLater(detail::OperationKind::Load, key,
                         "InvalidKeyException: Asset '" + key + "' is a " + std::string(ToString(entry->type)) +
                             ", not a " + requirement.typeName + ".");
    }
    // An entry that declares no config type passes here, as there is nothing to compare the wanted
    // type with.
    if (requirement.configType && !entry->configType.empty() &&
        !ConfigTypeRegistry::Converts(entry->configType, *requirement.configType)) {
        return FailLater(detail::OperationKind::Load, key,
                         "InvalidKeyException: Config '" + key + "' holds a " + entry->configType + ", not a " +
                             requirement.typeName + ".");
    }
    // Keyed by entry id, so loads by key and by name meet in one operation. Two such loads leave
    // one entry in m_loaded with a refCount of 2, and if the first is already done the second
    // handle is done on return.
    std::shared_ptr<detail::Operation> op;
    if (auto it = m_loaded.find(entry->Id()); it != m_loaded.end()) {
        op = it->second;
    } else {
        op = NewOperation(detail::OperationKind::Load, key);
        op->entryId = entry->Id();
        m_loaded[entry->Id()] = op;
    }
    ++op->refCount;
    auto lease = std::make_shared<detail::Lease>();
    lease->op = std::move(op);
    // Marks that this lease owns one count, which ReleaseLease gives back once.
    lease->counted = true;
    return lease;
}

AsyncOperationHandle<GameObject> AssetSystem::InstantiateAsync(std::string_view keyOrName,
                                                               const InstantiationParameters& where,
                                                               di::DiContainer* container) {
    return AsyncOperationHandle<GameObject>(InstantiateRaw(keyOrName, where, container, {}, {}));
}

// Queues two operations, the template's load and the instantiation waiting on it. A bad key
// therefore fails both: the load first, then the instantiation with the same error text, so the
// exception handler hears of each.
std::shared_ptr<detail::Lease> AssetSystem::InstantiateRaw(std::string_view keyOrName,
                                                           const InstantiationParameters& where,
                                                           di::DiContainer* container, ComponentPicker picker,
                                                           std::string pickedType) {
    // The template's load starts first, so in the frame both are due it completes first.
    Requirement requirement{AssetType::ObjectTemplate, std::nullopt, "ObjectTemplate"};
    std::shared_ptr<detail::Lease> templateLease = LoadRaw(keyOrName, requirement);
    auto lease = std::make_shared<detail::Lease>();
    lease->op = NewOperation(detail::OperationKind::Instantiate, std::string(keyOrName));
    auto request = std::make_unique<detail::InstantiateRequest>();
    request->templateLease = std::move(templateLease);
    request->handleLease = lease;
    request->where = where;
    // The parent may be destroyed during the frames in between, so the raw pointer is dropped and
    // a Ref, which can be checked later, is kept instead.
    request->where.parent = nullptr;
    request->parent = where.parent;
    request->hasParent = where.parent != nullptr;
    request->container = container;
    request->picker = std::move(picker);
    request->pickedType = std::move(pickedType);
    lease->op->request = std::move(request);
    return lease;
}

AsyncOperationHandleBase AssetSystem::CreateFailedOperation(std::string debugName, std::string message) {
    // Execute reads an empty error as "no failure", so an empty message would turn this into a
    // successful query for the label `debugName`.
    if (message.empty()) message = "The operation failed.";
    return AsyncOperationHandleBase(
        FailLater(detail::OperationKind::Locations, std::move(debugName), std::move(message)));
}

// The label travels as the operation's key and is looked up on completion, so the answer reflects
// the catalogue of that later frame.
AsyncOperationHandle<ResourceLocations> AssetSystem::LoadResourceLocationsAsync(std::string_view label) {
    auto lease = std::make_shared<detail::Lease>();
    lease->op = NewOperation(detail::OperationKind::Locations, std::string(label));
    return AsyncOperationHandle<ResourceLocations>(std::move(lease));
}

// ---- the frame hook ----

void AssetSystem::Tick() {
    // Runs first, so templates of vanished instances are given back before this frame's operations
    // execute.
    SweepInstances();
    const int64_t frame = m_world.FrameCount();
    // A snapshot: callbacks may start operations (due later) or release ones further down the list.
    const auto pending = m_pending;
    for (const auto& op : pending) {
        // Tested at each step rather than once up front, since a callback run earlier in this loop
        // may have cancelled this operation.
        if (op->done || op->cancelled || op->dueFrame > frame) continue;
        // False means an instantiation whose template is still loading; it stays in m_pending and
        // is tried again next frame.
        if (!Execute(*op)) continue;
        Finish(op);
    }
    // Works on the live list, so operations that callbacks added during the loop survive.
    // Cancelled ones also leave here, and count in PendingCount() until then.
    std::erase_if(m_pending, [](const auto& op) { return op->done || op->cancelled; });
}

// Sets the operation's status and result but runs no callbacks; those belong to Finish. An error
// set beforehand wins over the kind's own work.
bool AssetSystem::Execute(detail::Operation& op) {
    if (!op.error.empty()) {
        op.status = AsyncOperationStatus::Failed;
        if (op.kind == detail::OperationKind::Instantiate) ReleaseLease(op.request->templateLease);
        return true;
    }
    switch (op.kind) {
        case detail::OperationKind::Load:
            ExecuteLoad(op);
            return true;
        case detail::OperationKind::Locations:
            for (const AssetEntry* entry : m_catalog->WithLabel(op.key)) op.locations.push_back(entry->Location());
            op.status = AsyncOperationStatus::Succeeded;
            return true;
        case detail::OperationKind::Instantiate: {
            const detail::Operation& templateOp = *op.request->templateLease->op;
            // Due frames alone don't guarantee the order. If a load started in frame 10 with
            // latency 5 is joined in frame 11 after the latency became 1, the instantiation is due
            // in 12 but its template in 15, so it waits. A cancelled template will not complete,
            // so it goes through and fails.
            if (!templateOp.done && !templateOp.cancelled) return false;
            ExecuteInstantiate(op);
            return true;
        }
    }
    return true;
}

void AssetSystem::ExecuteLoad(detail::Operation& op) {
    std::string error;
    std::shared_ptr<Asset> asset;
    // Looked up again because the catalogue may have been replaced or cleared since the load
    // started.
    if (const AssetEntry* entry = m_catalog->Find(op.entryId)) {
        asset = Materialize(*entry, error);
    } else {
        error = "InvalidKeyException: Asset '" + op.key + "' is no longer in the catalogue.";
    }
    if (!asset) {
        op.status = AsyncOperationStatus::Failed;
        op.error = std::move(error);
        // A failed load is not kept: the next load of the key tries again.
        if (auto it = m_loaded.find(op.entryId); it != m_loaded.end() && it->second.get() == &op) m_loaded.erase(it);
        return;
    }
    op.asset = std::move(asset);
    op.status = AsyncOperationStatus::Succeeded;
}

// Makes the object, picks the component if one was asked for, and records the instance. Each
// failure exit goes through `fail`.
void AssetSystem::ExecuteInstantiate(detail::Operation& op) {
    detail::InstantiateRequest& request = *op.request;
    const detail::Operation& templateOp = *request.templateLease->op;
    // Gives the template reference back at once, as no instance will exist to do it later.
    auto fail = [&](std::string error) {
        op.status = AsyncOperationStatus::Failed;
        op.error = std::move(error);
        ReleaseLease(request.templateLease);
    };
    if (templateOp.status != AsyncOperationStatus::Succeeded) {
        fail(templateOp.error.empty() ? "The template '" + op.key + "' was not loaded." : templateOp.error);
        return;
    }
    const auto* objectTemplate = dynamic_cast<const ObjectTemplate*>(templateOp.asset.get());
    if (!objectTemplate) {
        fail("InvalidKeyException: Asset '" + op.key + "' is not an object template.");
        return;
    }
    InstantiationParameters where = request.where;
    if (request.hasParent) {
        where.parent = request.parent.Get();
        if (!where.parent) {
            fail("The parent for an instance of '" + op.key + "' was destroyed before the instance was made.");
            return;
        }
    }
    std::string error;
    GameObject* root = objectTemplate->TryInstantiate(where, request.container, error);
    if (!root) {
        fail("Instantiating '" + op.key + "' failed: " + error);
        return;
    }
    if (request.picker) {
        engine::Component* component = request.picker(*root);
        if (!component) {
            // The object is not yet in m_instances and no handle points to it, so it would
            // otherwise be left in the world with no owner.
            engine::Object::DestroyImmediate(*root);
            fail("The root of '" + op.key + "' has no " + request.pickedType + ".");
            return;
        }
        op.component = component;
    }
    op.instance = root;
    op.status = AsyncOperationStatus::Succeeded;
    // The template lease is shared with the request, not duplicated: its `released` flag lets the
    // count drop once, whichever path releases it first.
    m_instances[root->InstanceId()] = TrackedInstance{root, request.templateLease, request.handleLease};
}

void AssetSystem::Finish(const std::shared_ptr<detail::Operation>& op) {
    // Set before the handler and callbacks run, so releasing the handle inside one takes the path
    // for a finished operation instead of cancelling it.
    op->done = true;
    if (op->status == AsyncOperationStatus::Failed) {
        // An uncounted lease: the handler gets a usable handle without adding a reference to the
        // operation's count.
        const AsyncOperationHandleBase view(std::make_shared<detail::Lease>(detail::Lease{op, false, false}));
        // Called through a copy, so the handler may replace or clear m_exceptionHandler while it
        // runs.
        if (ExceptionHandler handler = m_exceptionHandler) {
            handler(view, op->error);
        } else {
            engine::Log::Error(op->error);
        }
    }
    // In subscription order; one unsubscribed by an earlier callback is skipped.
    std::vector<uint64_t> ids;
    // Ids are collected instead of iterators because a callback may add or remove entries, which
    // would invalidate iterators into the list.
    ids.reserve(op->callbacks.size());
    for (const auto& callback : op->callbacks) ids.push_back(callback.id);
    for (uint64_t id : ids) {
        auto it = std::find_if(op->callbacks.begin(), op->callbacks.end(),
                               [id](const detail::Operation::Callback& c) { return c.id == id; });
        if (it == op->callbacks.end()) continue;
        // Moved out and erased before the call, so it runs once, and a change to the list during
        // the call cannot destroy the function being executed.
        std::function<void()> invoke = std::move(it->invoke);
        op->callbacks.erase(it);
        invoke();
    }
}

void AssetSystem::SweepInstances() {
    // Instances destroyed by other means (a scene unload, Destroy) give their template reference back here.
    for (auto it = m_instances.begin(); it != m_instances.end();) {
        if (it->second.instance) {
            ++it;
            continue;
        }
        // The record leaves the table before the lease is released, because that release may
        // unload the template.
        std::shared_ptr<detail::Lease> templateLease = std::move(it->second.templateLease);
        it = m_instances.erase(it);
        ReleaseLease(templateLease);
    }
}

// ---- making assets ----

std::shared_ptr<Asset> AssetSystem::Materialize(const AssetEntry& entry, std::string& error) {
    // A copy kept for Resources is shared, so both ways of loading an entry give the same object.
    if (auto it = m_resources.find(entry.Id()); it != m_resources.end()) return it->second;
    // A load in flight, including the one that may be calling this, sits in m_loaded without an
    // asset, hence the second test.
    if (auto it = m_loaded.find(entry.Id()); it != m_loaded.end() && it->second->asset) return it->second->asset;
    std::unique_ptr<Asset> made = MakeAsset(entry, error);
    if (!made) {
        // Wraps MakeAsset's short reason, for example: Failed to load asset 'a' from 'b.json': the
        // path leaves the content root.
        error = "Failed to load asset '" + entry.Id() + "'" +
                (entry.source == AssetSource::File ? " from '" + entry.path + "'" : std::string()) + ": " + error;
        return nullptr;
    }
    // A builder may return any kind of asset; a mismatch is caught here, before handles typed by
    // the catalogue's kind can receive it.
    if (made->Type() != entry.type) {
        error = "Failed to load asset '" + entry.Id() + "': its builder made a " + std::string(ToString(made->Type())) +
                ", the catalogue says " + std::string(ToString(entry.type)) + ".";
        return nullptr;
    }
    made->m_key = entry.key;
    made->m_name = entry.name;
    if (auto* objectTemplate = dynamic_cast<ObjectTemplate*>(made.get())) {
        objectTemplate->AddRootComponents(entry.rootComponents);
    }
    return std::shared_ptr<Asset>(std::move(made));
}

// Takes the asset from a registered builder, or else parses JSON from a file or from the entry's
// inline data. On failure it returns null and puts the reason in `error`.
std::unique_ptr<Asset> AssetSystem::MakeAsset(const AssetEntry& entry, std::string& error) {
    if (entry.source == AssetSource::Builder) {
        const AssetBuilder* builder = m_catalog->FindBuilder(entry);
        if (!builder) {
            error = "no builder is registered for it";
            return nullptr;
        }
        try {
            std::unique_ptr<Asset> asset = (*builder)();
            if (!asset) error = "its builder made nothing";
            return asset;
        } catch (const std::exception& e) {
            error = std::string("its builder failed: ") + e.what();
            return nullptr;
        }
    }

    // Declared outside the file branch because `data` may point to it until the switch below has
    // finished.
    json parsed;
    const json* data = &entry.data;
    if (entry.source == AssetSource::File) {
        const auto path = m_catalog->ResolvePath(entry);
        if (!path) {
            error = "the path leaves the content root";
            return nullptr;
        }
        const std::optional<std::string> text = m_fileReader ? m_fileReader(*path) : ReadFromDisk(*path);
        if (!text) {
            error = "cannot read " + path->string();
            return nullptr;
        }
        // A text asset is the file's bytes, whatever they look like.
        if (entry.type == AssetType::Text) return std::make_unique<TextAsset>(*text);
        try {
            parsed = json::parse(*text);
        } catch (const json::exception& e) {
            error = std::string("not valid JSON: ") + e.what();
            return nullptr;
        }
        data = &parsed;
    }

    switch (entry.type) {
        case AssetType::ObjectTemplate:
            return ObjectTemplate::FromJson(*data, entry.name.empty() ? entry.key : entry.name, error);
        case AssetType::Config: {
            // Without a declared type the config keeps just its JSON, and the type registry is not
            // consulted.
            if (entry.configType.empty()) return std::make_unique<ConfigAsset>(*data);
            if (!ConfigTypeRegistry::Has(entry.configType)) {
                error = "config type '" + entry.configType + "' is not registered";
                return nullptr;
            }
            std::unique_ptr<detail::IConfigObject> object;
            try {
                object = ConfigTypeRegistry::Create(entry.configType, *data);
            } catch (const std::exception& e) {
                error = "reading it as " + entry.configType + " failed: " + e.what();
                return nullptr;
            }
            if (!object) {
                error = "reading it as " + entry.configType + " gave nothing";
                return nullptr;
            }
            return std::make_unique<ConfigAsset>(*data, entry.configType, std::move(object));
        }
        case AssetType::AudioClip:
            return AudioClipAsset::FromJson(*data, error);
        case AssetType::Sprite:
            return SpriteAsset::FromJson(*data, error);
        case AssetType::SpriteAtlas:
            return SpriteAtlasAsset::FromJson(*data, error);
        case AssetType::Scene:
            return SceneAsset::FromJson(*data, error);
        case AssetType::Text:
            // Reached for inline data only, since a text file has already returned above with its
            // raw bytes.
            if (!data->is_string()) {
                error = "inline text must be a JSON string";
                return nullptr;
            }
            return std::make_unique<TextAsset>(data->get<std::string>());
    }
    // Reached when the type's value matches none of the cases.
    error = "unknown asset type";
    return nullptr;
}

// ---- releasing ----

bool AssetSystem::Release(const AsyncOperationHandleBase& handle) {
    if (!handle.IsValid()) {
        engine::Log::Warning("Release of an invalid or already released operation handle" +
                             (handle.DebugName().empty() ? std::string() : " ('" + handle.DebugName() + "')") + ".");
        return false;
    }
    return ReleaseLease(handle.m_lease);
}

// Can be called directly or through the handle. Both end here for a live instance, so the object,
// the handle and the template reference are settled together.
bool AssetSystem::ReleaseInstance(GameObject& instance) {
    auto it = m_instances.find(instance.InstanceId());
    if (it == m_instances.end()) return false;
    // Taken out of the table before anything is destroyed, so a nested call for the same instance
    // finds no record and returns false.
    TrackedInstance tracked = std::move(it->second);
    m_instances.erase(it);
    // Makes a later Release of the same handle report it as already released. The lock fails
    // harmlessly if the handle's lease is already gone.
    if (auto handleLease = tracked.handleLease.lock()) handleLease->released = true;
    engine::Object::Destroy(instance);
    ReleaseLease(tracked.templateLease);
    return true;
}

// Does the release for handles and for internal template leases. A null or already released lease
// returns false, so releasing twice does not lower a count twice.
bool AssetSystem::ReleaseLease(const std::shared_ptr<detail::Lease>& lease) {
    if (!lease || lease->released) return false;
    const std::shared_ptr<detail::Operation> op = lease->op;
    switch (op->kind) {
        case detail::OperationKind::Load:
            lease->released = true;
            if (lease->counted) {
                lease->counted = false;
                DropReference(op);
            }
            return true;
        case detail::OperationKind::Instantiate:
            // Still waiting: the instantiation is cancelled and its template share returned. If
            // that was the load's last share, DropReference cancels the load too.
            if (!op->done) {
                lease->released = true;
                Cancel(*op);
                ReleaseLease(op->request->templateLease);
                return true;
            }
            if (GameObject* instance = op->instance.Get(); instance && m_instances.count(instance->InstanceId())) {
                return ReleaseInstance(*instance);
            }
            // The instantiation failed or its object is already gone. The template share is
            // handled by `fail` or SweepInstances, so marking the lease is enough.
            lease->released = true;
            return true;
        case detail::OperationKind::Locations:
            lease->released = true;
            return true;
    }
    return false;
}

void AssetSystem::DropReference(const std::shared_ptr<detail::Operation>& op) {
    auto it = m_loaded.find(op->entryId);
    // The operation may have left the table, after a failed load or a reset, and a newer load may
    // now sit under the same id; its count must not be touched.
    if (it == m_loaded.end() || it->second != op) return;
    // With two handles the first release takes refCount from 2 to 1 and stops here; the second
    // reaches 0 and unloads.
    if (--op->refCount > 0) return;
    m_loaded.erase(it);
    if (!op->done) Cancel(*op);
    // Handles that still point to the operation no longer keep the asset alive. A copy in
    // m_resources does.
    op->asset.reset();
}

void AssetSystem::Cancel(detail::Operation& op) {
    op.cancelled = true;
    // Callbacks hold handles, which hold the operation: dropping them breaks that cycle. They die off the
    // list, as one may own a connection to this very operation (a command waiting for its template).
    std::exchange(op.callbacks, {});
}

// ---- queries ----

int AssetSystem::LoadedCount(std::string_view keyOrName) {
    const AssetEntry* entry = m_catalog->Find(keyOrName);
    if (!entry) return 0;
    auto it = m_loaded.find(entry->Id());
    // Includes a load still in flight and the references held by instances made from the entry.
    return it == m_loaded.end() ? 0 : it->second->refCount;
}

std::vector<Asset*> AssetSystem::LoadedAssets() {
    std::vector<Asset*> out;
    auto add = [&out](Asset* asset) {
        // An asset can be in both tables, so duplicates are skipped, as are the null assets of
        // loads in flight.
        if (asset && std::find(out.begin(), out.end(), asset) == out.end()) out.push_back(asset);
    };
    for (const auto& [id, op] : m_loaded) add(op->asset.get());
    for (const auto& [id, asset] : m_resources) add(asset.get());
    return out;
}

// Makes the asset inside the call, without an operation or a reference count. Failures are not
// remembered, so the next call tries again.
Asset* AssetSystem::LoadResource(std::string_view name) {
    const AssetEntry* entry = m_catalog->FindResource(name);
    if (!entry) return nullptr;
    if (auto it = m_resources.find(entry->Id()); it != m_resources.end()) return it->second.get();
    std::string error;
    std::shared_ptr<Asset> asset = Materialize(*entry, error);
    if (!asset) {
        engine::Log::Error("Resources: " + error);
        return nullptr;
    }
    Asset* raw = asset.get();
    // This share is independent of m_loaded: releasing all handles to the same entry leaves the
    // returned pointer valid until the tables are reset.
    m_resources[entry->Id()] = std::move(asset);
    return raw;
}

}  // namespace platform::assets
