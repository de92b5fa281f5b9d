#include "tolmo/modules/ModuleCommands.h"

#include <algorithm>

#include "platform/di/TypeName.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "tolmo/modules/IContainerBound.h"
#include "tolmo/modules/ModulesController.h"

namespace Tolmo::Modules {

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

void LoadModuleByConfigCommand::Execute() {
    if (m_onStart && !m_config.LoadOnStart()) {
        OnCompleted(true);
        return;
    }
    if (m_config.IsAssetRefValid()) {
        // Modules made from templates come with the module operations; no configuration uses one yet.
        Log::Error("LoadModuleByConfigCommand: module templates are not supported yet (" + m_config.Name() + ")");
        OnCompleted(false);
        return;
    }
    m_sequence = m_macros.Create(Boot::MacroCommandType::Sequence);
    for (const auto& settings : m_config.Scenes()) m_sequence->Add(m_scenes.Create(settings));
    m_sequenceConnection = m_sequence->Completed().Subscribe(
        [this](Boot::ICommand& command, bool result) { OnSequenceCompleted(command, result); });
    m_sequence->Execute();
}

void LoadModuleByConfigCommand::OnSequenceCompleted(Boot::ICommand& /*command*/, bool result) {
    OnCompleted(result);
}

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
