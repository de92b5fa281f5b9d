// The game's panel registry provider: its rows, the keys it shares with the framework's table, and that
// with it registered the framework's fallback table is not consulted.
#include <gtest/gtest.h>

#include "game/ui/UIPanels.h"
#include "platform/assets/AssetCatalog.h"
#include "platform/engine/Physics.h"
#include "support/TestWorld.h"
#include "tolmo/ui/Layers.h"
#include "tolmo/ui/UIInstaller.h"
#include "tolmo/ui/UIManager.h"
#include "tolmo/util/AssetsProvider.h"

namespace {

using Meta::UI::PanelKeys::kLosePanel;
using Meta::UI::PanelKeys::kMenuPanel;
using Meta::UI::PanelKeys::kTransactPanel;

// The table maps a panel's type name to the key of its template. Several names may share a key, so
// the 14 rows count names, not templates: CustomMenuPanel and MenuPanel both give kMenuPanel.
TEST(UIPanelsTest, TheGamesTableNamesItsPanelsWithTheFrameworksKeysForSharedTemplates) {
    const auto& panels = UIPanels::Panels();
    EXPECT_EQ(panels.size(), 14u);
    EXPECT_EQ(panels.at("Content.VaultrunContent.Mono.CustomMenuPanel"), kMenuPanel);
    EXPECT_EQ(panels.at("Tolmo.GameCore.UI.Panels.MenuPanel"), kMenuPanel) << "one template, one key";
    EXPECT_EQ(panels.at("Content.VaultrunContent.CustomGameCore.UI.Panels.CustomLosePanel"), kLosePanel);
    EXPECT_EQ(panels.at("Content.VaultrunContent.Prefabs.Transact.Transact.TransactPanel"),
              Meta::UI::UIPanels::Panels().at("Tolmo.TransactScreen.UI.Panels.TransactPanel"));
    EXPECT_EQ(kTransactPanel, panels.at("Content.VaultrunContent.Prefabs.Transact.Transact.TransactPanel"));
    // A name found in both tables must have the same key in each, or the template would depend on
    // which table was read. Names that only the game has are just checked for the form of their
    // key.
    for (const auto& [name, key] : panels) {
        EXPECT_TRUE(platform::assets::AssetCatalog::IsGuid(key)) << name;
        auto shared = Meta::UI::UIPanels::Panels().find(name);
        if (shared != Meta::UI::UIPanels::Panels().end()) {
            EXPECT_EQ(shared->second, key) << name;
        }
    }
}

TEST(UIPanelsTest, WithTheGamesProviderTheFallbackTableIsNotConsulted) {
    testing_support::TestWorld world;
    // Registering twice must not matter: the registry built below still has to be as long as the
    // table.
    UIPanels::Register();
    UIPanels::Register();
    auto& c = world.Container();
    c.BindSignalBus();
    c.Bind<Tolmo::Util::AssetsProvider>().AsSingle();
    Tolmo::UI::UIInstaller installer;
    c.Install(installer);
    // The bindings and the installer have to be in place before the roots are resolved; the
    // manager is read after that.
    c.ResolveRoots();
    const auto& registry = installer.Manager()->PanelRegistry();
    EXPECT_EQ(registry.size(), UIPanels::Panels().size());
    EXPECT_EQ(registry.count("Tolmo.Iap.UI.Panels.SubscriptionPanel"), 0u) << "only the fallback names it";
    // The manager's object is destroyed while its world still lives, and the provider is taken out
    // by name.
    platform::engine::Object::DestroyImmediate(installer.Manager()->GetGameObject());
    Tolmo::UI::UIPanelsGuidProviders::Unregister(UIPanels::kProviderName);
}

// All() answers for the current world. The inner world takes over while its block runs and sees no
// provider; when the block ends, the outer one is current again with its provider still there.
TEST(UIPanelsTest, TheGamesProviderBelongsToTheWorldItWasInstalledIn) {
    testing_support::TestWorld gameWorld;
    UIPanels::Register();
    ASSERT_EQ(Tolmo::UI::UIPanelsGuidProviders::All().size(), 1u);
    {
        testing_support::TestWorld frameworkOnly;  // current while it lives
        EXPECT_TRUE(Tolmo::UI::UIPanelsGuidProviders::All().empty()) << "a world without the game has none";
        auto& c = frameworkOnly.Container();
        c.BindSignalBus();
        c.Bind<Tolmo::Util::AssetsProvider>().AsSingle();
        Tolmo::UI::UIInstaller installer;
        c.Install(installer);
        c.ResolveRoots();
        EXPECT_EQ(installer.Manager()->PanelRegistry(), Meta::UI::UIPanels::Panels()) << "the framework's table";
        platform::engine::Object::DestroyImmediate(installer.Manager()->GetGameObject());
    }
    EXPECT_EQ(Tolmo::UI::UIPanelsGuidProviders::All().size(), 1u) << "the game's world keeps its provider";
}

// Layer 8 is taken beforehand, so the definition has to leave Player alone and give UI3D the next
// index, 9.
TEST(UIPanelsTest, TheProjectLayersAreDefinedWhereMissing) {
    testing_support::TestWorld world;
    platform::engine::LayerMask::SetLayerName(8, "Player");
    Content::VaultrunContent::DefineProjectLayers();
    EXPECT_EQ(platform::engine::LayerMask::LayerToName(8), "Player") << "names the project has stay";
    EXPECT_EQ(Tolmo::UI::Layers::UI3D_INDEX(), 9);
    // The exact index is left open; it just has to lie above the taken layer 8.
    EXPECT_GE(Tolmo::UI::Layers::HOURGLASS_BALL_INDEX(), 9);
    // Layer names are set through static calls, not on the world, so they are reset here for the
    // tests that follow.
    platform::engine::LayerMask::ResetLayerNames();
}

}  // namespace
