// The addressable-asset system: loads catalogue entries by key or name, completing on a later frame, with
// shared reference-counted results; instantiates object templates with injection; answers label queries.
//
// One instance per world (Instance() reaches the current world's), made on first use and torn down with
// its world: its catalogue, loaded assets, operations, instances, latency, file reader and exception
// handler are that world's alone. Operations still pending then are cancelled without callbacks.
//
// Timing: an operation started in frame F completes in the Update phase of frame F + LatencyFrames() (default
// 1), never inside the call that started it. A load of an asset that is already loaded is done at once
// (IsDone() on return) and shares the asset. A load that joins one still in flight completes with it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/assets/AssetType.h"
#include "platform/assets/AsyncOperationHandle.h"
#include "platform/assets/ObjectTemplate.h"
#include "platform/di/DiFwd.h"
#include "platform/di/TypeName.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Event.h"

namespace platform::assets {

class AssetCatalog;
struct AssetEntry;

class AssetSystem final : public engine::WorldService {
public:
    // Nullopt when the file cannot be read.
    using FileReader = std::function<std::optional<std::string>(const std::filesystem::path&)>;
    // Told of every failed operation, before its Completed callbacks; the default writes an error line.
    using ExceptionHandler = std::function<void(const AsyncOperationHandleBase& handle, const std::string& message)>;
    // Finds the component an instantiation yields; null fails it.
    using ComponentPicker = std::function<engine::Component*(engine::GameObject& root)>;

    // The current world's; needs a world.
    static AssetSystem& Instance();

    // Driven by the world's frames; code reaches the world's own one through Instance().
    explicit AssetSystem(engine::Engine& world);
    ~AssetSystem() override;
    AssetSystem(const AssetSystem&) = delete;
    AssetSystem& operator=(const AssetSystem&) = delete;

    void SetCatalog(AssetCatalog catalog);
    // Include platform/assets/AssetCatalog.h to use it (it brings the JSON library).
    AssetCatalog& Catalog() { return *m_catalog; }
    // Drops everything, the catalogue included.
    void Reset();

    // Frames from start to completion, at least 1.
    void SetLatencyFrames(int frames);
    int LatencyFrames() const { return m_latencyFrames; }
    // Null restores reading the file system.
    void SetFileReader(FileReader reader);
    // Returns the handler it replaces; null restores the default.
    ExceptionHandler SetExceptionHandler(ExceptionHandler handler);

    // T: an asset kind (ObjectTemplate, ConfigAsset, AudioClipAsset, SpriteAsset, SpriteAtlasAsset, TextAsset,
    // SceneAsset), Asset for any kind, or a registered config type (the handle's Result() is As<T>()).
    // An unknown key or a key of another kind fails with "InvalidKeyException: ...".
    template <class T>
    AsyncOperationHandle<T> LoadAssetAsync(std::string_view keyOrName);
    template <class T>
    AsyncOperationHandle<T> LoadAssetAsync(const ResourceLocation& location) {
        return LoadAssetAsync<T>(location.primaryKey);
    }

    // Loads the template (holding a reference until the instance is released) and instantiates it. The
    // container, when given, injects every IInjectable component before the tree wakes up; it must outlive
    // the operation. A parent destroyed before completion fails the operation.
    AsyncOperationHandle<engine::GameObject> InstantiateAsync(std::string_view keyOrName,
                                                              const InstantiationParameters& where = {},
                                                              di::DiContainer* container = nullptr);
    AsyncOperationHandle<engine::GameObject> InstantiateAsync(std::string_view keyOrName, engine::Transform* parent,
                                                              bool worldPositionStays = false,
                                                              di::DiContainer* container = nullptr) {
        return InstantiateAsync(keyOrName, InstantiationParameters::Under(parent, worldPositionStays), container);
    }
    AsyncOperationHandle<engine::GameObject> InstantiateAsync(std::string_view keyOrName, engine::Vector3 position,
                                                              engine::Quaternion rotation,
                                                              engine::Transform* parent = nullptr,
                                                              di::DiContainer* container = nullptr) {
        return InstantiateAsync(keyOrName, InstantiationParameters::At(position, rotation, parent), container);
    }
    // As InstantiateAsync, yielding the new root's TComponent; a root without one fails and is destroyed.
    template <class TComponent>
    AsyncOperationHandle<TComponent> InstantiateComponentAsync(std::string_view keyOrName,
                                                               const InstantiationParameters& where = {},
                                                               di::DiContainer* container = nullptr);

    // An operation that fails with `message` (through the exception handler) like any other failure.
    AsyncOperationHandleBase CreateFailedOperation(std::string debugName, std::string message);

    // Every entry with that label, in catalogue order; an unknown label gives an empty list.
    AsyncOperationHandle<ResourceLocations> LoadResourceLocationsAsync(std::string_view label);

    // Gives back a handle's share: the last share of a load unloads the asset (one still in flight is
    // cancelled); an instantiation's handle releases its instance. False, with a warning, for an empty or
    // already released handle.
    bool Release(const AsyncOperationHandleBase& handle);
    // Destroys an instance made by InstantiateAsync and releases its template. False for other objects.
    bool ReleaseInstance(engine::GameObject& instance);

    // References held on the entry's loaded asset (0 when not loaded).
    int LoadedCount(std::string_view keyOrName);
    // Loaded through loads or Resources, each once.
    std::vector<Asset*> LoadedAssets();
    size_t PendingCount() const { return m_pending.size(); }
    size_t InstanceCount() const { return m_instances.size(); }

    // The synchronous lookup behind Resources::Load: entries marked "resources", by name, kept until reset.
    // Null when there is no such entry (silently) or it cannot be made (with an error line).
    Asset* LoadResource(std::string_view name);

private:
    struct Requirement {
        std::optional<AssetType> type;              // none: any kind
        std::optional<std::type_index> configType;  // a typed config load
        std::string typeName;
    };
    struct TrackedInstance {
        engine::Ref<engine::GameObject> instance;
        std::shared_ptr<detail::Lease> templateLease;
        std::weak_ptr<detail::Lease> handleLease;
    };

    template <class T>
    static Requirement RequirementOf();

    void ResetRuntime();
    int64_t DueFrame() const;
    std::shared_ptr<detail::Operation> NewOperation(detail::OperationKind kind, std::string key);
    std::shared_ptr<detail::Lease> FailLater(detail::OperationKind kind, std::string key, std::string error);
    std::shared_ptr<detail::Lease> LoadRaw(std::string_view keyOrName, const Requirement& requirement);
    std::shared_ptr<detail::Lease> InstantiateRaw(std::string_view keyOrName, const InstantiationParameters& where,
                                                  di::DiContainer* container, ComponentPicker picker,
                                                  std::string pickedType);

    void Tick();
    bool Execute(detail::Operation& op);  // false: not ready yet
    void ExecuteLoad(detail::Operation& op);
    void ExecuteInstantiate(detail::Operation& op);
    void Finish(const std::shared_ptr<detail::Operation>& op);
    void SweepInstances();
    // The asset of an entry, made now, or shared with a loaded or resources copy; null with `error`.
    std::shared_ptr<Asset> Materialize(const AssetEntry& entry, std::string& error);
    std::unique_ptr<Asset> MakeAsset(const AssetEntry& entry, std::string& error);
    bool ReleaseLease(const std::shared_ptr<detail::Lease>& lease);
    void DropReference(const std::shared_ptr<detail::Operation>& op);
    static void Cancel(detail::Operation& op);

    std::unique_ptr<AssetCatalog> m_catalog;
    int m_latencyFrames = 1;
    FileReader m_fileReader;
    ExceptionHandler m_exceptionHandler;

    engine::Engine& m_world;
    engine::Connection m_tick;
    uint64_t m_nextOperationId = 1;
    std::unordered_map<std::string, std::shared_ptr<detail::Operation>> m_loaded;  // entry id → load
    std::vector<std::shared_ptr<detail::Operation>> m_pending;                     // start order
    std::unordered_map<uint64_t, TrackedInstance> m_instances;                     // by instance id
    std::unordered_map<std::string, std::shared_ptr<Asset>> m_resources;           // entry id → asset
};

// ---- templates ----

template <class T>
AssetSystem::Requirement AssetSystem::RequirementOf() {
    static_assert(!std::is_same_v<T, engine::GameObject> && !std::is_base_of_v<engine::Component, T>,
                  "objects are made with InstantiateAsync, not loaded");
    if constexpr (std::is_same_v<T, Asset>) {
        return {};
    } else if constexpr (std::is_base_of_v<Asset, T>) {
        return {T::kAssetType, std::nullopt, std::string(ToString(T::kAssetType))};
    } else {
        return {AssetType::Config, std::type_index(typeid(T)), di::TypeName<T>()};
    }
}

template <class T>
AsyncOperationHandle<T> AssetSystem::LoadAssetAsync(std::string_view keyOrName) {
    return AsyncOperationHandle<T>(LoadRaw(keyOrName, RequirementOf<T>()));
}

template <class TComponent>
AsyncOperationHandle<TComponent> AssetSystem::InstantiateComponentAsync(std::string_view keyOrName,
                                                                        const InstantiationParameters& where,
                                                                        di::DiContainer* container) {
    static_assert(std::is_base_of_v<engine::Component, TComponent>, "TComponent must be a component");
    ComponentPicker picker = [](engine::GameObject& root) -> engine::Component* {
        return root.GetComponent<TComponent>();
    };
    return AsyncOperationHandle<TComponent>(
        InstantiateRaw(keyOrName, where, container, std::move(picker), di::TypeName<TComponent>()));
}

}  // namespace platform::assets
