// The interface's project-wide bindings: the panel signals, the interface settings, the panel-command
// factories, the loading awaiter, and the one UIManager made from the manager's template on an object that
// outlives every scene.
#pragma once

#include <memory>

#include "platform/assets/ObjectTemplate.h"
#include "platform/di/DiFwd.h"
#include "platform/di/Installer.h"
#include "tolmo/ui/CoreUIConfig.h"
#include "tolmo/ui/UIFwd.h"

namespace Tolmo::UI {

// The six panel-command factories (load, show, hide, unload, change, update), one each.
void BindPanelCommandFactories(platform::di::DiContainer& container);

class UIInstaller final : public platform::di::Installer {
public:
    // Editor-set: the manager's template (its root carries the UIManager) and the interface settings.
    // Null: the framework's manager template.
    std::shared_ptr<const platform::assets::ObjectTemplate> m_uiManagerPrefab;
    CoreUIConfig m_coreUIConfig;

    void InstallBindings() override;

    // The manager made by the last install; null before.
    UIManager* Manager() const { return m_manager; }

private:
    UIManager* m_manager = nullptr;
};

}  // namespace Tolmo::UI
