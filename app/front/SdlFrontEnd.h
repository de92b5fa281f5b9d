// The window front end: an SDL2 window and software renderer, the mouse as the finger, the world drawn from
// the live camera (WorldDraw's triangles) and the UI tree on top (texts through Dear ImGui's font atlas).
// Off-screen it draws the same frames without a display, for screenshots of headless runs.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "front/PointerFeed.h"
#include "front/SdlDebugConsolePanel.h"
#include "front/WorldDraw.h"
#include "platform/engine/EngineFwd.h"

struct ImFont;

namespace app {

class SdlFrontEnd {
public:
    // The longest side a window is let grow to (as --window-size allows): both sides larger would overflow
    // the sizes SDL's software renderer computes its pixels with.
    static constexpr int kLargestSide = 8192;

    // A resizable window of this size, which becomes the engine's screen and follows the window's size;
    // false with `error` set when none opens.
    bool Init(int width, int height, std::string& error);
    // No window and no display (SDL's off-screen driver): the engine's screen stays as it is and is drawn
    // scaled to `width` pixels across, keeping its shape.
    bool InitOffscreen(int width, std::string& error);
    void Shutdown();
    ~SdlFrontEnd() { Shutdown(); }

    // Pumps window and mouse events into the engine's input; false once the window was closed. F1 shows or
    // hides the debug console's panel; a press on the panel reaches only the panel.
    bool NewFrame();
    // The pointer the mouse presses through; others (the bot) may press through it too.
    PointerFeed& Pointer() { return m_pointer; }
    // Hears the keys that reach the game (not the panel's), focus changes and resizes.
    void SetInputListener(std::function<void(const InputEvent&)> listener) { m_listener = std::move(listener); }
    // With the mouse off (the bot holds the pointer), mouse buttons and motion reach only the debug console.
    void SetMouseEnabled(bool enabled) { m_mouseEnabled = enabled; }
    // Off in a replay, where the recording alone pauses the game and sizes its screen: the window's focus
    // and size then change only how the screen is drawn into it.
    void SetGameFollowsWindow(bool follows) { m_gameFollowsWindow = follows; }
    // Draws the world and the UI into the back buffer; Present shows it. Render does both.
    void DrawFrame();
    void Present();
    void Render();
    // Writes what was last drawn (and not yet presented) as a PNG; false when it cannot.
    bool SaveScreenshot(const std::string& path);

    int OutputWidth() const { return m_width; }
    int OutputHeight() const { return m_height; }
    const WorldDraw& World() const { return m_world; }
    SdlDebugConsolePanel& Panel() { return *m_panel; }
    SDL_Window* Window() const { return m_window; }

    // The camera the world is seen through: the main camera, else the base camera drawn last (highest
    // depth); null when there is none.
    static platform::engine::Camera* LiveCamera();

private:
    bool Open(int width, int height, std::string& error);
    void Resized(int width, int height);
    void DrawWorld(const WorldView& view);
    void DrawUi(const WorldView* view);

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    ImFont* m_font = nullptr;
    bool m_sdl = false;
    bool m_imgui = false;
    bool m_mouseEnabled = true;
    bool m_screenFollowsWindow = false;
    bool m_gameFollowsWindow = true;
    std::unique_ptr<SdlDebugConsolePanel> m_panel;
    // The mouse as the panel sees it, from the events (SDL's own mouse state misses pushed events): where
    // it is, whether held, and a press since the last frame that a release in the same frame would hide.
    float m_mouseX = -1;
    float m_mouseY = -1;
    bool m_mouseHeld = false;
    bool m_mousePressed = false;
    // A press the panel took: its release is the panel's too.
    bool m_panelHasPress = false;
    PointerFeed m_pointer;
    std::function<void(const InputEvent&)> m_listener;
    int m_width = 0;
    int m_height = 0;
    // Output pixels per engine screen pixel.
    float m_scaleX = 1;
    float m_scaleY = 1;
    WorldDraw m_world;
};

}  // namespace app
