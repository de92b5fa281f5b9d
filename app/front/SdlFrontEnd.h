// The window front end: an SDL2 window and software renderer, the mouse as the finger, and the UI tree
// drawn from the engine's draw list (texts through Dear ImGui's font atlas).
#pragma once

#include <SDL.h>

#include <string>

struct ImFont;

namespace app {

class SdlFrontEnd {
public:
    // False with `error` set when no window can be opened.
    bool Init(int width, int height, std::string& error);
    void Shutdown();
    ~SdlFrontEnd() { Shutdown(); }

    // Pumps window and mouse events into the engine's input; false once the window was closed.
    bool NewFrame();
    // Draws the current UI and presents it.
    void Render();
    // Writes what was last drawn as a PNG; false when it cannot.
    bool SaveScreenshot(const std::string& path);

private:
    void DrawUi();

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    ImFont* m_font = nullptr;
    bool m_imgui = false;
    bool m_mouseDown = false;
};

}  // namespace app
