// The game in the window front end (SDL's offscreen driver, no display needed): the menu is drawn from the
// interface tree, and a mouse click at the centre of its start button, as SDL delivers it, leaves the menu.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "Content.h"
#include "front/SdlFrontEnd.h"
#include "game/GameInstallation.h"
#include "game/ui/UIPanels.h"
#include "platform/assets/AssetSystem.h"
#include "platform/debug/DebugConsole.h"
#include "platform/engine/Application.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UiDrawList.h"
#include "platform/input/FingerInput.h"
#include "support/TestWorld.h"
#include "tolmo/flow/gameplay/MenuState.h"
#include "tolmo/flow/gameplay/StateManagerProxy.h"
#include "tolmo/flow/ui/MenuPanel.h"
#include "tolmo/setup/GameBoot.h"
#include "tolmo/shop/ShopPanel.h"
#include "tolmo/ui/PanelRegistry.h"
#include "tolmo/ui/UIManager.h"

namespace {

using Tolmo::GameCore::Gameplay::MenuState;
using Tolmo::GameCore::UI::Panels::MenuPanel;

// The size the window is opened with. The plain start button test also uses the height to flip y,
// which holds because it does not resize the window.
constexpr int kWidth = 540;
constexpr int kHeight = 960;

// Queues the event only; the front end sees it when the next Frame pumps input. Any type other
// than button down is sent as released, so pass just the down and up types.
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

// SDL copies an event when it is pushed, so one struct serves for both halves. Press and release
// are queued together and the next frame finds both.
void PushKey(SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    SDL_PushEvent(&event);
}

// Boots the whole game behind a real front end for each test. Tests feed SDL's event queue and
// then advance with Frame, directly or through FramesUntil and Click; an event pushed without a
// following frame has no effect.
class MenuClickTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before Init, since SDL picks its video driver when the video subsystem starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string error;
        // The asset system is one instance for the process, so it is reset before this test loads
        // its content.
        platform::assets::AssetSystem::Instance().Reset();
        ASSERT_TRUE(app::LoadContent(VAULTRUN_CONTENT_DIR, error)) << error;
        ASSERT_TRUE(front.Init(kWidth, kHeight, error)) << error;
        // As `vaultrun play` puts the game together, with the debug options it always offers.
        platform::debug::DebugConsole::Instance().SetEnabled(true);
        boot = std::make_unique<Tolmo::Boot::GameBoot>(world.Store());
        // The game's setup is installed on the boot object before Start, and the container is
        // asked for the UI manager and the state proxy after it. The returned setup is kept in the
        // fixture until TearDown.
        game = Content::VaultrunContent::InstallGame(*boot);
        boot->Start();
        ui = &boot->Container().Resolve<Tolmo::UI::UIManager>();
        proxy = &boot->Container().Resolve<Tolmo::GameCore::Gameplay::StateManagerProxy>();
    }
    void TearDown() override {
        // The boot object goes before the setup that was installed on it, and both before the
        // front end shuts down. From here ui and proxy point at nothing usable.
        boot.reset();
        game.reset();
        front.Shutdown();
        // The provider registration is static and would outlive the fixture, so it is taken back
        // for the next test's SetUp.
        Tolmo::UI::UIPanelsGuidProviders::Unregister(UIPanels::kProviderName);
    }

    // One frame as the window runs it: events in, a fixed step, the interface drawn.
    bool Frame() {
        if (!front.NewFrame()) return false;
        world.Step();
        front.Render();
        return true;
    }
    // Tests the condition before each frame and once more after the last, so a limit of 120 allows
    // 121 checks, and a condition that already holds costs no frame. A frame that fails ends the
    // wait with false.
    template <class Pred>
    bool FramesUntil(Pred pred, int frames = 600) {
        for (int i = 0; i < frames; ++i) {
            if (pred()) return true;
            if (!Frame()) return false;
        }
        return pred();
    }
    bool InMenu() const { return dynamic_cast<MenuState*>(proxy->CurrentState()) != nullptr; }

    // The start button's centre in window pixels (origin top left), from its rectangle on the screen.
    bool StartButtonCentre(int& x, int& y) const {
        auto* menu = ui->TryGetPanel<MenuPanel>();
        if (!menu || !menu->m_startButton) return false;
        auto* rect = dynamic_cast<platform::engine::RectTransform*>(&menu->m_startButton->GetTransform());
        if (!rect) return false;
        const platform::engine::Rect onScreen = rect->WorldRect();
        // A rectangle without width has no centre worth clicking, so the caller's x and y are left
        // untouched.
        if (onScreen.width <= 0) return false;
        x = static_cast<int>(onScreen.x + onScreen.width / 2);
        // World rectangles count y from the bottom and SDL from the top. With a screen 960 high, a
        // button at y 100 and 80 high has its centre at 140, which becomes 960 - 140 = 820. The
        // current screen height is used, so this also holds after a resize.
        y = platform::engine::Screen::Height() - static_cast<int>(onScreen.y + onScreen.height / 2);
        return true;
    }
    // A press and a release at (x, y), a frame apart.
    bool Click(int x, int y) {
        PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
        // The press gets a frame of its own so that the game steps once with the button held
        // before the release is queued.
        if (!Frame()) return false;
        PushMouse(SDL_MOUSEBUTTONUP, x, y);
        return Frame();
    }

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
    // Searches the draw list built from the interface tree, which shows that the label is there to
    // be drawn without comparing pixels.
    bool drawn = false;
    for (const auto& item : platform::engine::BuildDrawList().items) drawn = drawn || item.text == "START";
    EXPECT_TRUE(drawn) << "the button's label is in what the front end draws";

    // The button's rectangle on the screen (origin bottom left), clicked at its centre in window pixels.
    auto* rect = dynamic_cast<platform::engine::RectTransform*>(&menu->m_startButton->GetTransform());
    ASSERT_NE(rect, nullptr);
    const platform::engine::Rect onScreen = rect->WorldRect();
    ASSERT_GT(onScreen.width, 0);
    const int x = static_cast<int>(onScreen.x + onScreen.width / 2);
    const int y = kHeight - static_cast<int>(onScreen.y + onScreen.height / 2);
    PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
    ASSERT_TRUE(Frame());
    PushMouse(SDL_MOUSEBUTTONUP, x, y);
    // The release is still queued here; the first frame of this wait delivers it, and the rest
    // give the state change time to happen.
    EXPECT_TRUE(FramesUntil([&] { return !InMenu(); }, 120)) << "the click started the level";
}

TEST_F(MenuClickTest, AClickBesideTheButtonStaysInTheMenu) {
    ASSERT_TRUE(FramesUntil([&] { return InMenu() && ui->IsShow<MenuPanel>(); }));
    // A point near the window's top left corner, away from the start button.
    PushMouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    ASSERT_TRUE(Frame());
    PushMouse(SDL_MOUSEBUTTONUP, 10, 10);
    // Leaving the menu may take several frames, so the check waits 30 of them; looking at once
    // could miss a late change.
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(Frame());
    EXPECT_TRUE(InMenu());
}

}  // namespace

namespace {

// Adds a window size, as width and height, to the fixture; the game still boots at the default
// size and the test resizes it.
class MenuClickAtSizeTest : public MenuClickTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(MenuClickAtSizeTest, AfterAResizeTheStartButtonIsPressedAtItsDrawnCentre) {
    ASSERT_TRUE(FramesUntil([&] { return InMenu() && ui->IsShow<MenuPanel>(); }));
    const auto [width, height] = GetParam();
    SDL_SetWindowSize(front.Window(), width, height);
    // The resize reaches the front end through the frame loop, so a few frames run before any size
    // is compared.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Frame());
    EXPECT_EQ(platform::engine::Screen::Width(), width);
    EXPECT_EQ(platform::engine::Screen::Height(), height);
    EXPECT_EQ(front.OutputWidth(), width);
    EXPECT_EQ(front.OutputHeight(), height);
    int outputWidth = 0;
    int outputHeight = 0;
    // Asks SDL's renderer itself, so the front end's own idea of its output size is checked
    // against an independent one.
    SDL_GetRendererOutputSize(SDL_GetRenderer(front.Window()), &outputWidth, &outputHeight);
    EXPECT_EQ(outputWidth, width) << "drawn at the window's size";
    EXPECT_EQ(outputHeight, height);

    int x = 0;
    int y = 0;
    ASSERT_TRUE(StartButtonCentre(x, y));
    // The centre must lie strictly inside the window, or the click below would prove nothing about
    // the button.
    ASSERT_GT(x, 0);
    ASSERT_LT(x, width);
    ASSERT_GT(y, 0);
    ASSERT_LT(y, height);
    ASSERT_TRUE(Click(x, y));
    EXPECT_TRUE(FramesUntil([&] { return !InMenu(); }, 120)) << "the click started the level";
}

// A larger portrait size, a landscape one that changes the proportions, and the size the window
// already has, where the resize changes nothing.
INSTANTIATE_TEST_SUITE_P(Sizes, MenuClickAtSizeTest,
                         ::testing::Values(std::pair{720, 1280}, std::pair{1280, 720}, std::pair{540, 960}));

TEST_F(MenuClickTest, TheDebugPanelTakesClicksOnItsToggleAndButtonAndTheGameSeesNone) {
    ASSERT_TRUE(FramesUntil([&] { return InMenu() && ui->IsShow<MenuPanel>(); }));
    // Options registered after the panel exists, as a feature would: they appear by themselves.
    bool toggle = false;
    int presses = 0;
    auto options = std::make_shared<platform::debug::OptionContainer>("PanelTest");
    // The container's category and an option's name form the path used below, as in
    // PanelTest/Toggle. The lambdas hold references to this test's locals.
    options->Options().Property<bool>(
        "Toggle", "PanelTest", [&] { return toggle; }, [&](bool v) { toggle = v; });
    options->Options().Action("Press", "PanelTest", [&] { ++presses; });
    auto& console = platform::debug::DebugConsole::Instance();
    ASSERT_TRUE(console.AddOptionContainer(options));

    // Counts presses that reach the game's input, apart from what the interface does with them. It
    // must stay 0 while the panel takes the clicks.
    int fingerDowns = 0;
    platform::engine::Connection downs =
        platform::input::FingerInput::Instance().OnFingerDown().Subscribe([&](auto&) { ++fingerDowns; });

    PushKey(SDLK_F1);
    ASSERT_TRUE(Frame());
    ASSERT_TRUE(front.Panel().Visible());
    // The first frame handles the key and makes the panel visible; one more is run before its
    // drawn items are read.
    ASSERT_TRUE(Frame());
    const auto& items = front.Panel().DrawnItems();
    EXPECT_TRUE(items.count("Game/CompleteLevel")) << "the game core's options are on the panel";
    // Goes through whatever the console holds, not a fixed list, so an option registered anywhere
    // must have an item on the panel.
    for (const std::string& category : console.Categories()) {
        for (auto* property : console.PropertiesIn(category)) {
            EXPECT_TRUE(items.count(category + "/" + property->Name())) << category << "/" << property->Name();
        }
        for (auto* action : console.ActionsIn(category)) {
            EXPECT_TRUE(items.count(category + "/" + action->Name())) << category << "/" << action->Name();
        }
    }
    // Gives false when the path was not drawn or the point is not covered by the panel. For a row
    // at x 20, 200 wide and 24 high, x is 20 + 12 = 32, on the box, where the row's middle would
    // be 120. The smaller side is taken so that a narrow item is still hit inside.
    auto centre = [&](const std::string& path, int& x, int& y) {
        const auto it = items.find(path);
        if (it == items.end()) return false;
        // A checkbox's box is at the left of its row.
        x = static_cast<int>(it->second.x + std::min(it->second.height, it->second.width) / 2);
        y = static_cast<int>(it->second.y + it->second.height / 2);
        return front.Panel().Covers(static_cast<float>(x), static_cast<float>(y));
    };
    int x = 0;
    int y = 0;
    ASSERT_TRUE(centre("PanelTest/Toggle", x, y));
    ASSERT_TRUE(Click(x, y));
    EXPECT_TRUE(toggle) << "the toggle's click set the option";
    // The console must report the same value as the variable, read back through the option's
    // getter.
    EXPECT_EQ(console.GetValueText("PanelTest", "Toggle"), "true");
    ASSERT_TRUE(centre("PanelTest/Press", x, y));
    ASSERT_TRUE(Click(x, y));
    EXPECT_EQ(presses, 1) << "the button's click ran the action";

    // A click on the panel above the start button does not press it either.
    int startX = 0;
    int startY = 0;
    ASSERT_TRUE(StartButtonCentre(startX, startY));
    // Clicked only where the panel lies over the button; elsewhere the click would rightly start
    // the level and fail the check below.
    if (front.Panel().Covers(static_cast<float>(startX), static_cast<float>(startY))) {
        ASSERT_TRUE(Click(startX, startY));
    }
    // Gives a press that slipped through time to show before the counts are read.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(Frame());
    EXPECT_EQ(fingerDowns, 0) << "no press reached the game's finger";
    EXPECT_FALSE(front.Pointer().IsDown());
    EXPECT_TRUE(InMenu()) << "no press reached the game's interface";

    // The same key hides the panel again, and its drawn items must go with it.
    PushKey(SDLK_F1);
    ASSERT_TRUE(Frame());
    EXPECT_FALSE(front.Panel().Visible());
    EXPECT_TRUE(front.Panel().DrawnItems().empty());
    // Hidden, the same spot is the game's again.
    PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
    // x and y still hold the centre of the Press button. The mouse stays down for three frames,
    // yet the count below must be 1: a held button is one press.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Frame());
    PushMouse(SDL_MOUSEBUTTONUP, x, y);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(fingerDowns, 1);
    // The console outlives the test, so the container is removed before the locals its lambdas
    // refer to go out of scope.
    console.RemoveOptionContainer(*options);
}

}  // namespace

namespace {

// The centre of a button in window pixels (origin top left).
bool CentreInWindow(const platform::engine::Button& button, int& x, int& y) {
    auto* rect = dynamic_cast<const platform::engine::RectTransform*>(&button.GetTransform());
    if (!rect) return false;
    const platform::engine::Rect onScreen = rect->WorldRect();
    // The result is written even when the width is 0, so x and y count only if the function
    // returns true.
    x = static_cast<int>(onScreen.x + onScreen.width / 2);
    y = platform::engine::Screen::Height() - static_cast<int>(onScreen.y + onScreen.height / 2);
    return onScreen.width > 0;
}

// Follows the shop both ways by real clicks, and checks that the menu state stays current
// underneath throughout.
TEST_F(MenuClickTest, TheShopButtonOpensTheShopAndItsCloseButtonReturnsToTheMenu) {
    ASSERT_TRUE(FramesUntil([&] { return InMenu() && ui->IsShow<MenuPanel>(); }));
    auto* menu = ui->TryGetPanel<MenuPanel>();
    ASSERT_TRUE(menu && menu->m_shopButton);
    int x = 0;
    int y = 0;
    ASSERT_TRUE(CentreInWindow(*menu->m_shopButton, x, y));
    ASSERT_TRUE(Click(x, y));
    using Tolmo::Modules::Shop::Ui::ShopPanel;
    // A fresh lookup on each call, since the panel appears some frames after the click and is gone
    // again after closing; a pointer kept across frames could not tell.
    const auto shop = [&] { return dynamic_cast<ShopPanel*>(ui->TryGetPanel(Meta::UI::PanelKeys::kShopPanel)); };
    ASSERT_TRUE(FramesUntil([&] { return shop() && shop()->State() == Tolmo::UI::PanelState::Show; }, 300));
    EXPECT_TRUE(InMenu()) << "the shop opens over the menu";
    // The position is computed after the panel has reached Show, so the click goes to where the
    // button then stands.
    ASSERT_TRUE(CentreInWindow(*shop()->m_closeButton, x, y));
    ASSERT_TRUE(Click(x, y));
    EXPECT_TRUE(FramesUntil([&] { return !shop(); }, 300));
    EXPECT_TRUE(InMenu() && ui->IsShow<MenuPanel>());
}

}  // namespace
