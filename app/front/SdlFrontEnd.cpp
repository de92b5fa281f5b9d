#include "front/SdlFrontEnd.h"

#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <algorithm>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "platform/engine/Application.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UiDrawList.h"
#include "platform/input/FingerInput.h"

namespace app {

using namespace platform::engine;

namespace {
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

ImU32 ToImColor(const Color& c) {
    auto byte = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}
}  // namespace

bool SdlFrontEnd::Init(int width, int height, std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return false;
    }
    m_window = SDL_CreateWindow("Vaultrun", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
    m_renderer = m_window ? SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!m_renderer) {
        error = SDL_GetError();
        Shutdown();
        return false;
    }
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    Screen::SetSize(width, height);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    m_font = ImGui::GetIO().Fonts->AddFontFromFileTTF(kFontPath, 32.0f);
    if (!m_font) m_font = ImGui::GetIO().Fonts->AddFontDefault();
    ImGui_ImplSDL2_InitForSDLRenderer(m_window);
    ImGui_ImplSDLRenderer_Init(m_renderer);
    m_imgui = true;
    return true;
}

void SdlFrontEnd::Shutdown() {
    if (m_imgui) {
        ImGui_ImplSDLRenderer_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        m_imgui = false;
    }
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_window) SDL_DestroyWindow(m_window);
    m_renderer = nullptr;
    m_window = nullptr;
    SDL_Quit();
}

bool SdlFrontEnd::NewFrame() {
    bool open = true;
    SDL_Event event;
    const float height = static_cast<float>(Screen::Height());
    // The engine's screen has its origin at the bottom left; the window's is at the top left.
    auto screen = [height](int x, int y) { return Vector2{static_cast<float>(x), height - static_cast<float>(y)}; };
    while (SDL_PollEvent(&event)) {
        ImGui_ImplSDL2_ProcessEvent(&event);
        switch (event.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button != SDL_BUTTON_LEFT) break;
                m_mouseDown = true;
                EventSystem::Current().PointerDown(screen(event.button.x, event.button.y));
                platform::input::FingerInput::Instance().FeedDown(0, screen(event.button.x, event.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (!m_mouseDown) break;
                EventSystem::Current().PointerMove(screen(event.motion.x, event.motion.y));
                platform::input::FingerInput::Instance().FeedMove(0, screen(event.motion.x, event.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button != SDL_BUTTON_LEFT || !m_mouseDown) break;
                m_mouseDown = false;
                EventSystem::Current().PointerUp(screen(event.button.x, event.button.y));
                platform::input::FingerInput::Instance().FeedUp(0, screen(event.button.x, event.button.y));
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Application::SetPaused(true);
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Application::SetPaused(false);
                break;
            default:
                break;
        }
    }
    return open;
}

void SdlFrontEnd::DrawUi() {
    const float height = static_cast<float>(Screen::Height());
    ImDrawList* draw = ImGui::GetForegroundDrawList();
    for (const UiDrawItem& item : BuildDrawList().items) {
        if (item.clipped) {
            draw->PushClipRect({item.clipRect.x, height - item.clipRect.y - item.clipRect.height},
                               {item.clipRect.x + item.clipRect.width, height - item.clipRect.y}, true);
        }
        if (item.kind == UiDrawKind::Text) {
            if (!item.text.empty() && item.color.a > 0) {
                const float size = item.fontSize * item.scale;
                const ImVec2 extent = m_font->CalcTextSizeA(size, 1e9f, 0, item.text.c_str());
                // Centre the text in its rect; the game's texts are centred labels.
                const ImVec2 at{item.rect.x + (item.rect.width - extent.x) * 0.5f,
                                height - item.rect.y - item.rect.height + (item.rect.height - extent.y) * 0.5f};
                draw->AddText(m_font, size, at, ToImColor(item.color), item.text.c_str());
            }
        } else if (item.color.a > 0) {
            const Rect& r = item.imageType == ImageType::Filled ? item.filledRect : item.rect;
            draw->AddRectFilled({r.x, height - r.y - r.height}, {r.x + r.width, height - r.y}, ToImColor(item.color));
        }
        if (item.clipped) draw->PopClipRect();
    }
}

void SdlFrontEnd::Render() {
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    DrawUi();
    ImGui::Render();
    SDL_SetRenderDrawColor(m_renderer, 24, 28, 40, 255);
    SDL_RenderClear(m_renderer);
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    SDL_RenderPresent(m_renderer);
}

bool SdlFrontEnd::SaveScreenshot(const std::string& path) {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(m_renderer, &width, &height);
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, pixels.data(), width * 4) != 0)
        return false;
    return stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4) != 0;
}

}  // namespace app
