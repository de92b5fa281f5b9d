// A world with the interface installed as the game installs it (the UI installer on a project container),
// a registry provider naming the test panels besides the framework's, and helpers that register panel
// templates under keys and count what a command reports.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AssetCatalog.h"
#include "platform/assets/AssetSystem.h"
#include "platform/di/SignalBus.h"
#include "platform/engine/GameObject.h"
#include "support/TestWorld.h"
#include "tolmo/ui/PanelRegistry.h"
#include "tolmo/ui/UIBuild.h"
#include "tolmo/ui/UIInstaller.h"
#include "tolmo/ui/UIManager.h"
#include "tolmo/util/AssetsProvider.h"

namespace ui_testing {

// What a command reported, in order.
struct Reports {
    std::vector<bool> results;
    platform::engine::Connection connection;

    void Listen(Tolmo::Boot::ICommand& command) {
        connection = command.Completed().Subscribe([this](Tolmo::Boot::ICommand&, bool r) { results.push_back(r); });
    }
};

class UiFixture : public ::testing::Test {
protected:
    using PanelTable = Tolmo::UI::PanelTable;
    static constexpr const char* kProvider = "UiFixturePanels";

    UiFixture() : UiFixture(PanelTable{}) {}
    explicit UiFixture(PanelTable extraRows) {
        auto& assets = platform::assets::AssetSystem::Instance();
        assets.Reset();
        m_table = Meta::UI::UIPanels::Panels();
        for (auto& [name, key] : extraRows) m_table[name] = key;
        Tolmo::UI::UIPanelsGuidProviders::Register(kProvider, m_table);
        auto& c = world.Container();
        signals = &c.BindSignalBus();
        c.Bind<Tolmo::Util::AssetsProvider>().AsSingle();
        c.Install(installer);
        c.ResolveRoots();
        c.Initialize();
        ui = installer.Manager();
    }
    ~UiFixture() override {
        if (ui) platform::engine::Object::DestroyImmediate(ui->GetGameObject());
        Tolmo::UI::UIPanelsGuidProviders::Unregister(kProvider);
        platform::assets::AssetSystem::Instance().Reset();
    }

    // A template under `key` whose root carries a TPanel; `setup` may add children or animators.
    template <class TPanel>
    static void RegisterPanel(const std::string& key, std::function<void(TPanel&)> setup = {}) {
        platform::assets::AssetSystem::Instance().Catalog().RegisterTemplateBuilder(
            key, [setup](platform::engine::Transform* parent) -> platform::engine::GameObject& {
                auto& root = Tolmo::UI::Build::Stretched("TestPanel", parent);
                auto& panel = root.GetGameObject().AddComponent<TPanel>();
                if (setup) setup(panel);
                return root.GetGameObject();
            });
    }

    bool RunUntilShown(const std::string& key, int frames = 20) {
        return world.RunUntil([&] { return ui->IsShow(key); }, frames);
    }

    testing_support::TestWorld world;
    Tolmo::UI::UIInstaller installer;
    Tolmo::UI::UIManager* ui = nullptr;
    platform::di::SignalBus* signals = nullptr;

private:
    PanelTable m_table;
};

}  // namespace ui_testing
