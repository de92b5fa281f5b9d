// A module's interface part: the module's asset request waits for the panel's template, its show for the
// panel, a hide takes the panel down, a second request loads again; a view's interface only follows shows.
#include <gtest/gtest.h>

#include "tolmo/modules/ModulesWorld.h"
#include "tolmo/ui/UITemplates.h"
#include "tolmo/ui/UiFixture.h"

namespace {

using namespace modules_testing;
using platform::engine::GameObject;

// Runs a module with its interface and view parts on a hand-built object tree, without the
// controller or a scene. Make puts the parts under one root, binds them into a sub-container and
// then injects them, and the tests call LoadAssets, Show and Hide directly and run frames until a
// panel comes or goes. The part types declared here add only a type name and take their behaviour
// from their base templates.
class PanelView final : public TM::ModulePart<PanelView, TM::ModuleView<PanelModule>> {
public:
    static constexpr std::string_view kTypeName = "PanelView";
};

class PanelViewUi final : public TM::ModulePart<PanelViewUi, TM::ViewUi<PanelModule, PanelView>> {
public:
    static constexpr std::string_view kTypeName = "PanelViewUi";
};

class EmptyUi final : public TM::ModulePart<EmptyUi, TM::ModuleUi<PanelModule>> {
public:
    static constexpr std::string_view kTypeName = "EmptyUi";
};

class ModuleUiTest : public ui_testing::UiFixture {
protected:
    ModuleUiTest() {
        ModulesWorld::RegisterTemplates();
        container = world.Container().CreateSubContainer();
    }
    ~ModuleUiTest() override {
        // The parts are bound in the container, so they are destroyed before it is disposed. The
        // Ref is empty if no tree was built.
        if (root) GameObject::DestroyImmediate(*root);
        container->Dispose();
    }

    // Builds the parts under one root, registers them in the module's container and injects them.
    template <class... Parts>
    void Make(std::function<void(GameObject&)> addParts) {
        root = &GameObject::Create("Module");
        addParts(*root);
        // Binds every part before the injection that follows, so a part can be given another one
        // whatever order they were added in.
        for (auto* part : root->GetComponentsInChildren<TM::BaseModule>(true)) part->InstallBindings(*container);
        platform::assets::InjectGameObject(*root, *container);
        // Looks on the root itself, so the module has to be added there, while its interface may
        // sit on a child.
        module = root->GetComponent<PanelModule>();
    }

    std::unique_ptr<platform::di::DiContainer> container;
    platform::engine::Ref<GameObject> root;
    PanelModule* module = nullptr;
};

TEST_F(ModuleUiTest, TheModuleLoadsAndShowsThroughItsPanel) {
    Make([](GameObject& object) {
        object.AddComponent<PanelModule>();
        GameObject::Create("Ui", &object.GetTransform()).AddComponent<PanelModuleUi>().m_startPanelRef =
            Tolmo::UI::PanelAssetReference(kModulePanelKey);
    });
    // Dependent is true because the interface part takes part in loading and showing, which is why
    // the answers below need frames to arrive.
    ASSERT_TRUE(module->Dependent());
    std::vector<bool> loads;
    module->LoadAssets(nullptr, [&](bool r, TM::BaseModule&) { loads.push_back(r); });
    EXPECT_TRUE(loads.empty()) << "the answer waits for the panel's template";
    ASSERT_TRUE(world.RunUntil([&] { return !loads.empty(); }, 10));
    EXPECT_EQ(loads, std::vector<bool>{true});

    int shows = 0;
    module->Show([&] { ++shows; });
    EXPECT_EQ(shows, 0) << "not from Show itself";
    // The flag turns true within the call although the callback is still outstanding, so the flag
    // alone does not mean that the panel is visible.
    EXPECT_TRUE(module->IsShowed().Value());
    ASSERT_TRUE(world.RunUntil([&] { return shows > 0; }, 20));
    EXPECT_TRUE(ui->IsShow(kModulePanelKey)) << "only once the panel is shown";
    EXPECT_EQ(ui->TryGetPanel<PanelModulePanel>(kModulePanelKey)->Module(), module);

    module->Hide();
    ASSERT_TRUE(world.RunUntil([&] { return !ui->TryGetPanel(kModulePanelKey); }, 20)) << "hiding hides the panel";

    module->LoadAssets(nullptr, [&](bool r, TM::BaseModule&) { loads.push_back(r); });
    // The first answer is still in the list, so the second request brings the size to 2.
    ASSERT_TRUE(world.RunUntil([&] { return loads.size() == 2; }, 10)) << "a second request is answered too";
    module->Show(nullptr);
    EXPECT_TRUE(world.RunUntil([&] { return ui->IsShow(kModulePanelKey); }, 20));
}

TEST_F(ModuleUiTest, WithoutAPanelTheInterfaceLoadsAtOnceAndShowsNothing) {
    Make([](GameObject& object) {
        object.AddComponent<PanelModule>();
        object.AddComponent<EmptyUi>();
    });
    std::vector<bool> loads;
    module->LoadAssets(nullptr, [&](bool r, TM::BaseModule&) { loads.push_back(r); });
    // No frame has run since the request: with no panel template to wait for, the answer comes
    // inside the call.
    EXPECT_EQ(loads, std::vector<bool>{true});
    module->Show(nullptr);
    // A panel command queued by the show would turn up during these frames.
    world.RunFrames(5);
    EXPECT_EQ(ui->RegisteredCount(), 0u);
    EXPECT_EQ(ui->CommandsInProgress(), 0u);
}

TEST_F(ModuleUiTest, AViewsInterfaceFollowsTheModulesShowsWithoutTakingPartInLoading) {
    constexpr const char* kViewPanelKey = "d0d0d0d0d0d0d0d0d0d0d0d0d0d0d0d6";
    Tolmo::UI::RegisterPlaceholderPanel(kViewPanelKey, "View");  // takes plain panel data, as a view's gives
    Make([&](GameObject& object) {
        object.AddComponent<PanelModule>();
        object.AddComponent<PanelView>();
        object.AddComponent<PanelViewUi>().m_startPanelRef = Tolmo::UI::PanelAssetReference(kViewPanelKey);
    });
    EXPECT_FALSE(module->Dependent());
    auto* viewUi = root->GetComponent<PanelViewUi>();
    EXPECT_EQ(viewUi->Module(), module);
    std::vector<bool> loads;
    module->LoadAssets(nullptr, [&](bool r, TM::BaseModule&) { loads.push_back(r); });
    EXPECT_EQ(loads, std::vector<bool>{true});
    int shows = 0;
    module->Show([&] { ++shows; });
    EXPECT_EQ(shows, 1) << "a module without an interface of its own reports its show at once";
    // The show was already reported above, so the view's panel arrives on its own time and needs
    // its own wait.
    EXPECT_TRUE(world.RunUntil([&] { return ui->IsShow(kViewPanelKey); }, 20));
    module->Hide();
    EXPECT_TRUE(world.RunUntil([&] { return !ui->TryGetPanel(kViewPanelKey); }, 20));
    EXPECT_FALSE(viewUi->IsShowed().Value());
}

}  // namespace
