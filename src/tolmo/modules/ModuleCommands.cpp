#include "tolmo/modules/ModuleCommands.h"

#include <algorithm>

#include "platform/assets/AssetSystem.h"
#include "platform/di/TypeName.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "tolmo/modules/IContainerBound.h"
#include "tolmo/modules/ModulesController.h"
#include "tolmo/modules/PrefabModuleInstaller.h"

namespace Tolmo::Modules {

using platform::assets::AsyncOperationHandle;
using platform::assets::ObjectTemplate;
using platform::di::DiContainer;
using platform::engine::GameObject;
using platform::engine::Log;

void LoadSceneCommand::Execute() {
    auto& scenes = platform::engine::Engine::Require().Scenes();
    // Any scene may finish loading meanwhile; only the one asked for completes the command.
    m_loaded = scenes.SceneLoaded().Subscribe([this](platform::engine::Scene scene, platform::engine::LoadSceneMode) {
        if (scene.Name() != m_settings.m_name) return;
        m_loaded.Disconnect();
        OnCompleted(true);
    });
    if (!m_loader.LoadSceneAsync(m_settings.m_name, m_settings.m_mode, ExtraBindings())) {
        m_loaded.Disconnect();
        OnCompleted(false);
    }
}

SceneBindings LoadModuleSceneCommand::ExtraBindings() const {
    return &BindModuleParts;
}

// ---- LoadModulePrefabCommand ----

void LoadModulePrefabCommand::Execute() {
    auto keep = shared_from_this();
    auto onLoaded = [keep](const AsyncOperationHandle<ObjectTemplate>& handle) { keep->OnLoaded(handle); };
    // A template still loaded from an earlier load is taken as it is: the reference refuses a second load.
    if (m_moduleRef.IsValid()) {
        m_loaded = m_moduleRef.OperationHandle().Convert<ObjectTemplate>().Completed().Subscribe(onLoaded);
        return;
    }
    m_loaded = m_moduleRef.LoadAssetAsync().Completed().Subscribe(onLoaded);
}

void LoadModulePrefabCommand::OnLoaded(const AsyncOperationHandle<ObjectTemplate>& handle) {
    const ObjectTemplate* objectTemplate = handle.Result();
    if (!objectTemplate) {
        // The load must end: an operation waiting for this module would otherwise wait for good.
        Log::Error("LoadModulePrefabCommand: the module template " + m_moduleRef.AssetGUID() + " could not be loaded");
        if (m_moduleRef.IsValid()) m_moduleRef.ReleaseAsset();
        OnCompleted(false);
        return;
    }
    GameObject* root = nullptr;
    {
        // The whole instance wakes up bound and injected.
        platform::engine::DeferAwakeScope wakeWhenInstalled;
        root = objectTemplate->Instantiate();
        if (root) {
            auto* context = root->GetComponent<ObjectContext>();
            if (!context) context = &root->AddComponent<ObjectContext>();
            context->Install(m_project);
        }
    }
    if (!root) {
        OnCompleted(false);
        return;
    }
    // A module lives until it is unloaded, whichever scene was active when it came.
    platform::engine::Engine::Require().Scenes().DontDestroyOnLoad(*root);
    m_instance = root;
    OnCompleted(true);
}

// ---- LoadModuleByConfigCommand ----

void LoadModuleByConfigCommand::Execute() {
    if (m_onStart && !m_config.LoadOnStart()) {
        OnCompleted(true);
        return;
    }
    m_sequence = m_macros.Create(Boot::MacroCommandType::Sequence);
    if (m_config.IsAssetRefValid()) {
        m_sequence->Add(m_prefabs.Create(m_config.ModuleRef()));
    } else {
        for (const auto& settings : m_config.Scenes()) m_sequence->Add(m_scenes.Create(settings));
    }
    m_completed = m_sequence->Completed().Subscribe([this](Boot::ICommand&, bool result) {
        m_completed.Disconnect();
        OnCompleted(result);
    });
    m_sequence->Execute();
}

// ---- binding a module's parts ----

namespace {

int KindOrder(const BaseModule& part) {
    switch (part.BaseClass()) {
        case ModuleBaseClass::Module:
            return 1;
        case ModuleBaseClass::ModuleViewBase:
            return 2;
        case ModuleBaseClass::DependedUiBase:
            return 3;
    }
    return 4;
}

}  // namespace

void BindModuleParts(DiContainer& container, const std::vector<GameObject*>& roots) {
    for (auto* behaviour : platform::engine::Animator::GetAllBehaviours(roots)) {
        if (auto* bound = dynamic_cast<IContainerBound*>(behaviour)) bound->BindInContainer(container);
    }

    std::vector<BaseModule*> parts;
    for (auto* root : roots) {
        for (auto* part : root->GetComponentsInChildren<BaseModule>(true)) parts.push_back(part);
    }
    std::stable_sort(parts.begin(), parts.end(),
                     [](const BaseModule* a, const BaseModule* b) { return KindOrder(*a) < KindOrder(*b); });
    for (auto* part : parts) {
        if (KindOrder(*part) > 3) {
            Log::Error("Unknown base type for " + platform::di::TypeName(typeid(*part)));
            continue;
        }
        part->InstallBindings(container);
    }

    // Also as itself, so the module part can leave the controller before its container goes (see Module).
    container.BindInterfacesAndSelfTo<Registrator, platform::di::IInitializable, platform::di::IDisposable>()
        .AsSingle()
        .WithExecutionOrder(-1);
}

}  // namespace Tolmo::Modules
