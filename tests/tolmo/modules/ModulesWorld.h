// A whole boot with the interface and a few configured modules made from templates: a plain module and a
// module whose interface part shows a panel. Helpers count the reports of every panel command the manager
// makes.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AssetCatalog.h"
#include "platform/assets/AssetSystem.h"
#include "platform/engine/GameObject.h"
#include "support/TestWorld.h"
#include "tolmo/modules/DependedUi.h"
#include "tolmo/modules/MetaCoreInstaller.h"
#include "tolmo/modules/ModulePart.h"
#include "tolmo/modules/ModuleUiPanel.h"
#include "tolmo/modules/ModulesController.h"
#include "tolmo/modules/PrefabModuleInstaller.h"
#include "tolmo/setup/GameBoot.h"
#include "tolmo/ui/UIBuild.h"
#include "tolmo/ui/UIInstaller.h"
#include "tolmo/ui/UIManager.h"

namespace modules_testing {

namespace TM = Tolmo::Modules;

// The fixture boots the game with two module configs whose templates are built in code and put in
// the asset catalog under fixed keys. The keys tie it together: a config names a module template,
// and the interface part of the panel module names the panel template it starts with. A test may
// change the configs after construction, then calls Boot, which starts the game, attaches the
// command log and runs frames until the boot is finished. After that Loaded finds modules through
// the controller, RunUntilDone waits for an operation, and the log tells whether panel commands
// reported as often as they may.
inline constexpr const char* kPlainModuleKey = "d0d0d0d0d0d0d0d0d0d0d0d0d0d0d0d1";
inline constexpr const char* kUiModuleKey = "d0d0d0d0d0d0d0d0d0d0d0d0d0d0d0d2";
inline constexpr const char* kModulePanelKey = "d0d0d0d0d0d0d0d0d0d0d0d0d0d0d0d3";
// RegisterTemplatesNow puts no builder under this key, unlike the three keys above.
inline constexpr const char* kBrokenModuleKey = "d0d0d0d0d0d0d0d0d0d0d0d0d0d0d0d4";

class PlainModule final : public TM::ModulePart<PlainModule, TM::Module> {
public:
    // The config's m_name and the lookup in Loaded both read this constant, so the name a module
    // is configured under and the name it is searched by cannot drift apart.
    static constexpr std::string_view kTypeName = "PlainModule";
    int hides = 0;

protected:
    // Counts the call and then runs the base version, so a counted hide still does what a hide
    // does for a module without the counter.
    void OnHide() override {
        ++hides;
        Module::OnHide();
    }
};

class PanelModule final : public TM::ModulePart<PanelModule, TM::Module> {
public:
    static constexpr std::string_view kTypeName = "PanelModule";
};

// Sits on a child object of the PanelModule template and carries the reference to the panel, which
// has a template of its own.
class PanelModuleUi final : public TM::ModulePart<PanelModuleUi, TM::ModuleUi<PanelModule>> {
public:
    static constexpr std::string_view kTypeName = "PanelModuleUi";
};

class PanelModulePanel final : public TM::ModuleUiPanel<PanelModule> {};

// Every command the manager makes, with its reports.
class CommandLog {
public:
    // Sees commands issued after this call, so it has to run before the frames that open panels.
    // The handler captures this, so the log must stay at the same address while subscribed.
    void Follow(Tolmo::UI::UIManager& ui) {
        m_issued = ui.CommandIssued().Subscribe([this](Tolmo::UI::PanelCommand& command) {
            auto entry = std::make_unique<Entry>();
            entry->name = command.ToString();
            // A weak handle, so that logging a command does not prolong its life.
            entry->command = command.weak_from_this();
            // The report handler keeps this pointer. It stays good when m_entries grows, because
            // the vector moves the unique_ptr and not the Entry it owns.
            Entry* raw = entry.get();
            entry->connection = command.Completed().Subscribe([raw](Tolmo::Boot::ICommand& reporter, bool result) {
                raw->reports.push_back(result);
                if (auto* panelCommand = dynamic_cast<Tolmo::UI::PanelCommand*>(&reporter)) {
                    // Latches: once a report finds the command cancelled the entry stays
                    // cancelled, whatever a later report reads.
                    raw->cancelled = raw->cancelled || panelCommand->Canceled();
                }
            });
            m_entries.push_back(std::move(entry));
        });
    }
    // Commands whose reports are not exactly one, except cancelled shows, which report twice at most.
    std::vector<std::string> Wrong() const {
        std::vector<std::string> wrong;
        for (const auto& entry : m_entries) {
            // A cancelled "ShowPanelCommand" with two reports passes and with three is listed;
            // another command with two is listed even when cancelled. No report at all is wrong
            // for either, so ask after the commands under test have had time to finish.
            const size_t allowed = entry->cancelled && entry->name == "ShowPanelCommand" ? 2 : 1;
            if (entry->reports.empty() || entry->reports.size() > allowed) {
                wrong.push_back(entry->name + " reported " + std::to_string(entry->reports.size()) + " times");
            }
        }
        return wrong;
    }
    size_t Count() const { return m_entries.size(); }
    size_t Cancelled() const {
        size_t n = 0;
        for (const auto& entry : m_entries) n += entry->cancelled ? 1 : 0;
        return n;
    }

private:
    struct Entry {
        std::string name;
        std::weak_ptr<Tolmo::UI::PanelCommand> command;
        std::vector<bool> reports;
        bool cancelled = false;
        platform::engine::Connection connection;
    };
    std::vector<std::unique_ptr<Entry>> m_entries;
    platform::engine::Connection m_issued;
};

class ModulesWorld : public ::testing::Test {
public:
    // The module and panel templates under their keys.
    static void RegisterTemplates();

protected:
    ModulesWorld() {
        auto& assets = platform::assets::AssetSystem::Instance();
        // The asset system is shared by the whole process, so what an earlier test registered is
        // dropped before this fixture's templates go in.
        assets.Reset();
        RegisterTemplates();
        plain.m_name = std::string(PlainModule::kTypeName);
        plain.m_loadMode = TM::LoadingModuleConfig::Mode::All;
        plain.m_moduleRef = TM::ModuleAssetReference(kPlainModuleKey);
        panel.m_name = std::string(PanelModule::kTypeName);
        panel.m_moduleRef = TM::ModuleAssetReference(kUiModuleKey);
        boot = std::make_unique<Tolmo::Boot::GameBoot>(world.Store());
        boot->AddInstaller(uiInstaller);
        // The hook reads configs and main when it runs, not here, so a test can still change
        // either one between construction and Boot.
        boot->Project().AddPreInstallHook([this](Tolmo::Boot::InstallerLists& lists) {
            TM::LoaderConfigs* loader = TM::LoaderConfigs::Find(lists);
            // A failed ASSERT returns from this lambda alone; the test is marked failed but the
            // boot goes on without the configs.
            ASSERT_NE(loader, nullptr);
            for (auto* config : configs) loader->m_configs.push_back(config);
            loader->SetMainModuleConfig(main);
        });
    }
    // Takes the boot down while the installer, the configs and the log are still alive. Left to
    // member order, commands, declared after boot, would be destroyed before it.
    ~ModulesWorld() override { boot.reset(); }

    void Boot() {
        boot->Start();
        ui = uiInstaller.Manager();
        // Follows the manager after Start, which makes it available, and before the first frames
        // are run.
        commands.Follow(*ui);
        // If the boot is not finished within 600 frames the assertion leaves Boot here, controller
        // stays null and Loaded answers null.
        ASSERT_TRUE(world.RunUntil([&] { return boot->IsFinished(); }, 600));
        controller = &boot->Container().Resolve<TM::ModulesController>();
    }

    static void RegisterTemplatesNow() {
        auto& catalog = platform::assets::AssetSystem::Instance().Catalog();
        // The builders spell out a reference return type, since a lambda without one would return
        // the object by value.
        catalog.RegisterTemplateBuilder(
            kPlainModuleKey, [](platform::engine::Transform * parent) -> auto& {
                auto& root = platform::engine::GameObject::Create("PlainModule", parent);
                root.AddComponent<TM::PrefabModuleInstaller>();
                root.AddComponent<PlainModule>();
                return root;
            });
        catalog.RegisterTemplateBuilder(
            kUiModuleKey, [](platform::engine::Transform * parent) -> auto& {
                auto& root = platform::engine::GameObject::Create("PanelModule", parent);
                root.AddComponent<TM::PrefabModuleInstaller>();
                root.AddComponent<PanelModule>();
                auto& part = platform::engine::GameObject::Create("Ui", &root.GetTransform());
                part.AddComponent<PanelModuleUi>().m_startPanelRef = Tolmo::UI::PanelAssetReference(kModulePanelKey);
                return root;
            });
        catalog.RegisterTemplateBuilder(
            kModulePanelKey, [](platform::engine::Transform * parent) -> auto& {
                auto& root = Tolmo::UI::Build::Stretched("ModulePanel", parent);
                root.GetGameObject().AddComponent<PanelModulePanel>();
                return root.GetGameObject();
            });
    }

    template <class T>
    T* Loaded() const {
        // Null covers three cases: Boot has not got as far as the controller, no module goes by
        // that name, or the module found is not a T.
        if (!controller) return nullptr;
        return dynamic_cast<T*>(controller->Container().TryGetModule(T::kTypeName));
    }
    bool RunUntilDone(const std::shared_ptr<Tolmo::Boot::AbstractCommand>& operation, int frames = 120) {
        // A null operation gives false at once, without running a frame.
        return operation && world.RunUntil([&] { return operation->IsCompleted(); }, frames);
    }

    testing_support::TestWorld world;
    Tolmo::UI::UIInstaller uiInstaller;
    TM::LoadingModuleConfig plain;
    TM::LoadingModuleConfig panel;
    std::vector<TM::LoadingModuleConfig*> configs{&plain, &panel};
    TM::LoadingModuleConfig* main = &plain;
    std::unique_ptr<Tolmo::Boot::GameBoot> boot;
    Tolmo::UI::UIManager* ui = nullptr;
    TM::ModulesController* controller = nullptr;
    CommandLog commands;
};

// Defined outside the class in a header, so it needs inline to be included from several test
// sources without a duplicate definition.
inline void ModulesWorld::RegisterTemplates() {
    RegisterTemplatesNow();
}

}  // namespace modules_testing
