/*
 * Loads the shipped catalogue into the shared asset system, and boots and takes down the game on
 * it. Installers are added host first, then game, before Start runs them.
 */
#include "support/ShippedGame.h"

#include "game/ui/UIPanels.h"
#include "platform/assets/AssetCatalog.h"
#include "platform/assets/AssetSystem.h"
#include "tolmo/ui/PanelRegistry.h"

namespace testing_support {

std::string LoadShippedCatalog() {
    auto& assets = platform::assets::AssetSystem::Instance();
    assets.Reset();
    const std::string content = VAULTRUN_CONTENT_DIR;
    return assets.Catalog().LoadFromFile(content + "/catalog.json", content);
}

BootedGame::BootedGame(platform::store::IKeyValueStore& store, std::vector<platform::di::InstallerBase*> host)
    : m_boot(std::make_unique<Tolmo::Boot::GameBoot>(store)) {
    for (platform::di::InstallerBase* installer : host) m_boot->AddInstaller(*installer);
    m_game = Content::VaultrunContent::InstallGame(*m_boot);
    m_boot->Start();
}

bool BootedGame::IsBootFinished() const {
    return m_boot && m_boot->IsFinished();
}

void BootedGame::Shutdown() {
    // The destructor calls this again after an explicit Shutdown; with both pointers empty, the
    // provider is not unregistered a second time.
    if (!m_boot && !m_game) return;
    m_boot.reset();
    m_game.reset();
    Tolmo::UI::UIPanelsGuidProviders::Unregister(UIPanels::kProviderName);
}

}  // namespace testing_support
