// The whole game on the shipped content, as `vaultrun play` boots it, for tests and benchmarks that run it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/GameInstallation.h"
#include "platform/di/DiContainer.h"
#include "platform/store/IKeyValueStore.h"
#include "tolmo/setup/GameBoot.h"

namespace testing_support {

// The shipped content's catalogue, loaded afresh into the asset system. Empty on success, else what is wrong.
std::string LoadShippedCatalog();

// The game installed on a boot of its own that keeps its progress in `store`, and started; the catalogue is
// the caller's to load first. Shutdown takes down the boot, then the game, then the panels' provider the game
// registered, so another game may boot later in the same process; whatever holds on to its container goes before.
class BootedGame {
public:
    // `host` installers (not owned) go first, as a host's services would: what they bind the game keeps.
    explicit BootedGame(platform::store::IKeyValueStore& store, std::vector<platform::di::InstallerBase*> host = {});
    ~BootedGame() { Shutdown(); }
    BootedGame(const BootedGame&) = delete;
    BootedGame& operator=(const BootedGame&) = delete;

    platform::di::DiContainer& Container() { return m_boot->Container(); }
    bool IsBootFinished() const;
    void Shutdown();

private:
    std::unique_ptr<Tolmo::Boot::GameBoot> m_boot;
    std::unique_ptr<Content::VaultrunContent::GameSetup> m_game;
};

}  // namespace testing_support
