// The game in the window front end (SDL's offscreen driver, no display needed): the menu is drawn from the
// interface tree, and a mouse click at the centre of its start button, as SDL delivers it, leaves the menu.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Content.h"
#include "front/SdlFrontEnd.h"
#include "game/GameInstallation.h"
#include "game/ui/UIPanels.h"
#include "platform/assets/AssetSystem.h"
#include "platform/engine/Application.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UiDrawList.h"
#include "support/TestWorld.h"
#include "tolmo/flow/gameplay/MenuState.h"
#include "tolmo/flow/gameplay/StateManagerProxy.h"
#include "tolmo/flow/ui/MenuPanel.h"
#include "tolmo/setup/GameBoot.h"
#include "tolmo/ui/UIManager.h"

namespace {

using Tolmo::GameCore::Gameplay::MenuState;
using Tolmo::GameCore::UI::Panels::MenuPanel;

// The window size is also the interface's height used below to turn an upward y into SDL's
// downward one.
constexpr int kWidth = 540;
constexpr int kHeight = 960;

// Fills in only the fields a left click needs and zeroes the rest. SDL copies the event into its
// queue, so the local may go; the front end picks it up in its next frame.
void PushMouse(Uint32 type, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    event.button.clicks = 1;
    SDL_PushEvent(&event);
}

class MenuClickTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to be set before Init, because SDL picks its video driver when video starts. The
        // final 1 overrides a value from the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string error;
        // The asset system is reached through a static instance, so it is emptied first to keep an
        // earlier test's content out of this one.
        platform::assets::AssetSystem::Instance().Reset();
        ASSERT_TRUE(app::LoadContent(VAULTRUN_CONTENT_DIR, error)) << error;
        ASSERT_TRUE(front.Init(kWidth, kHeight, error)) << error;
        boot = std::make_unique<Tolmo::Boot::GameBoot>(world.Store());
        // As `vaultrun play` puts the game together.
        game = Content::VaultrunContent::InstallGame(*boot);
        boot->Start();
        ui = &boot->Container().Resolve<Tolmo::UI::UIManager>();
        proxy = &boot->Container().Resolve<Tolmo::GameCore::Gameplay::StateManagerProxy>();
    }
    // The boot goes first, while the game's setup and the window it ran with still exist. The
    // provider is registered by name outside these objects, so nothing else here would remove it
    // before the next test.
    void TearDown() override {
        boot.reset();
        game.reset();
        front.Shutdown();
        Tolmo::UI::UIPanelsGuidProviders::Unregister(UIPanels::kProviderName);
    }

    // One frame as the window runs it: events in, a fixed step, the interface drawn.
    bool Frame() {
        if (!front.NewFrame()) return false;
        world.Step();
        front.Render();
        return true;
    }
    // Tests the condition before each frame and once more after the last, so a condition that
    // already holds costs no frame. It also gives up when the front end refuses a frame.
    template <class Pred>
    bool FramesUntil(Pred pred, int frames = 600) {
        for (int i = 0; i < frames; ++i) {
            if (pred()) return true;
            if (!Frame()) return false;
        }
        return pred();
    }
    bool InMenu() const { return dynamic_cast<MenuState*>(proxy->CurrentState()) != nullptr; }

    testing_support::TestWorld world;
    app::SdlFrontEnd front;
    std::unique_ptr<Tolmo::Boot::GameBoot> boot;
    std::unique_ptr<Content::VaultrunContent::GameSetup> game;
    Tolmo::UI::UIManager* ui = nullptr;
    Tolmo::GameCore::Gameplay::StateManagerProxy* proxy = nullptr;
};

TEST_F(MenuClickTest, AClickOnTheStartButtonLeavesTheMenu) {
    ASSERT_TRUE(FramesUntil([&] { return InMenu() && ui->IsShow<MenuPanel>(); }));
    auto* menu = ui->TryGetPanel<MenuPanel>();
    ASSERT_TRUE(menu && menu->m_startButton);
    bool drawn = false;
    for (const auto& item : platform::engine::BuildDrawList().items) drawn = drawn || item.text == "START";
    EXPECT_TRUE(drawn) << "the button's label is in what the front end draws";

    // The button's rectangle on the screen (origin bottom left), clicked at its centre in window pixels.
    auto* rect = dynamic_cast<platform::engine::RectTransform*>(&menu->m_startButton->GetTransform());
    ASSERT_NE(rect, nullptr);
    const platform::engine::Rect onScreen = rect->WorldRect();
    // An empty rectangle would still have a centre to click, and the test could then miss for the
    // wrong reason.
    ASSERT_GT(onScreen.width, 0);
    const int x = static_cast<int>(onScreen.x + onScreen.width / 2);
    // SDL counts y from the top, the interface from the bottom. A button at y 100 with height 80
    // has its centre at 140, which is window row 960 - 140 = 820.
    const int y = kHeight - static_cast<int>(onScreen.y + onScreen.height / 2);
    PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
    // A frame runs between press and release, so the interface sees the button held before it is
    // let go, as with a real click.
    ASSERT_TRUE(Frame());
    PushMouse(SDL_MOUSEBUTTONUP, x, y);
    EXPECT_TRUE(FramesUntil([&] { return !InMenu(); }, 120)) << "the click started the level";
}

TEST_F(MenuClickTest, AClickBesideTheButtonStaysInTheMenu) {
    ASSERT_TRUE(FramesUntil([&] { return InMenu() && ui->IsShow<MenuPanel>(); }));
    // The top left corner of the window, far from the button.
    PushMouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    ASSERT_TRUE(Frame());
    PushMouse(SDL_MOUSEBUTTONUP, 10, 10);
    // Thirty frames leave time for a late reaction before the state is checked.
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(Frame());
    EXPECT_TRUE(InMenu());
}

}  // namespace
