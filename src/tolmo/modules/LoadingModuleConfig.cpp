#include "tolmo/modules/LoadingModuleConfig.h"

#include "platform/assets/AssetSystem.h"

namespace Tolmo::Modules {

bool LoadingModuleConfig::IsAssetRefValid() const {
    return !m_moduleRef.empty() && platform::assets::AssetSystem::Instance().Catalog().Find(m_moduleRef) != nullptr;
}

void LoadingModuleConfig::InstallConfigs(platform::di::DiContainer& container) {
    for (const auto& bind : m_configs) bind(container);
}

void LoadingModuleConfig::InstallBindings(platform::di::DiContainer& container) {
    if (m_installer) m_installer->InstallBindings(container);
}

void LoadingModuleConfig::Init(platform::di::DiContainer& container) {
    if (m_validator) container.QueueForInject(*m_validator);
}

bool LoadingModuleConfig::IsCanShow(const BaseModule::AbstractArgs* args) const {
    return !m_validator || m_validator->CanShow(args);
}

}  // namespace Tolmo::Modules
