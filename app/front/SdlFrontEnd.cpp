/*
 * Runs the game's output and input through SDL: a window or an off-screen surface with a software
 * renderer, and Dear ImGui for texts, interface and debug panel. Init or InitOffscreen must
 * succeed before anything else is called. In a frame, NewFrame turns SDL events into pointer
 * calls, pauses, resizes and listener events, DrawFrame draws, and Present shows the result;
 * SaveScreenshot belongs between the last two. The world is drawn straight to the renderer, while
 * the interface is collected in ImGui's draw lists and laid over it.
 */
#include "front/SdlFrontEnd.h"

#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/ui/UiDrawList.h"

namespace app {

using namespace platform::engine;

// The world's vertices go to SDL as they are: positions and colours read with SDL_Vertex-like strides.
static_assert(sizeof(Rgba8) == sizeof(SDL_Color) && offsetof(Rgba8, a) == offsetof(SDL_Color, a));
// DrawWorld hands SDL the address of x as the position, and SDL reads y from the float right after
// it.
static_assert(offsetof(ScreenVertex, x) == 0 && offsetof(ScreenVertex, y) == sizeof(float));

namespace {
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kSmallestWorldText = 6;  // pixels
constexpr Color kNoCameraBackground{24 / 255.0f, 28 / 255.0f, 40 / 255.0f, 1};

ImU32 ToImColor(const Color& c) {
    // Clamped first, so values outside 0 to 1 cannot spill into another channel when packed; 0.5
    // becomes 127.5 and rounds to 128.
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

Uint8 ToByte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

// The engine's screen takes the window's size here directly; the listener hears only of later
// changes, through Resized.
bool SdlFrontEnd::Init(int width, int height, std::string& error) {
    if (!Open(width, height, error)) return false;
    SDL_SetWindowResizable(m_window, SDL_TRUE);
    SDL_SetWindowMaximumSize(m_window, kLargestSide, kLargestSide);
    m_screenFollowsWindow = true;
    Screen::SetSize(width, height);
    return true;
}

// Screen must have its size before this call, since the output's height is derived from it.
bool SdlFrontEnd::InitOffscreen(int width, std::string& error) {
    // Headless runs never reach for a display, whatever SDL_VIDEODRIVER says.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    const int screenWidth = std::max(Screen::Width(), 1);
    const int screenHeight = std::max(Screen::Height(), 1);
    // Keeps the screen's proportions: a width of 540 for a 1080 by 1920 screen gives 540 * 1920 /
    // 1080 = 960. The outer max keeps a very flat screen from rounding to 0.
    const int height =
        std::max(1, static_cast<int>(std::lround(static_cast<double>(width) * screenHeight / screenWidth)));
    if (!Open(width, height, error)) return false;
    m_scaleX = static_cast<float>(width) / static_cast<float>(screenWidth);
    m_scaleY = static_cast<float>(height) / static_cast<float>(screenHeight);
    return true;
}

bool SdlFrontEnd::Open(int width, int height, std::string& error) {
    // The window's pixels stay a plain surface: no GL driver is loaded behind the software renderer,
    // on a machine without a GPU as anywhere else.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return false;
    }
    // Set before the window is made, so that the Shutdown on the failure path below also quits
    // SDL.
    m_sdl = true;
    m_window = SDL_CreateWindow("Vaultrun", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
    m_renderer = m_window ? SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!m_renderer) {
        // Copied before Shutdown, whose own SDL calls could replace or clear the message.
        error = SDL_GetError();
        Shutdown();
        return false;
    }
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    m_width = width;
    m_height = height;
    m_scaleX = m_scaleY = 1;

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    // ImGui keeps no settings file, so the panel starts at its default place in every run.
    ImGui::GetIO().IniFilename = nullptr;
    m_font = ImGui::GetIO().Fonts->AddFontFromFileTTF(kFontPath, 32.0f);
    // DrawUi uses m_font without a check, so it must not stay null.
    if (!m_font) m_font = ImGui::GetIO().Fonts->AddFontDefault();
    ImGui_ImplSDL2_InitForSDLRenderer(m_window);
    ImGui_ImplSDLRenderer_Init(m_renderer);
    m_imgui = true;
    m_panel = std::make_unique<SdlDebugConsolePanel>();
    return true;
}

// Undoes Open in reverse, the ImGui backends before their context and the renderer before its
// window. Each step tests its own flag or pointer, so it also serves a half-finished Open and may
// be called twice.
void SdlFrontEnd::Shutdown() {
    m_panel.reset();
    m_screenFollowsWindow = false;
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
    if (m_sdl) SDL_Quit();
    m_sdl = false;
}

// Handles every waiting event and returns false if one of them was SDL_QUIT; events queued behind
// the quit are still handled.
bool SdlFrontEnd::NewFrame() {
    bool open = true;
    SDL_Event event;
    // The engine's screen has its origin at the bottom left; the window's is at the top left. Its height is
    // read at each event: a resize among them changes it.
    auto screen = [](int x, int y) {
        // On a screen 800 high, a window y of 100 becomes 700.
        return Vector2{static_cast<float>(x), static_cast<float>(Screen::Height()) - static_cast<float>(y)};
    };
    // The panel has the mouse where it is drawn and while one of its widgets is held.
    auto panelHas = [this](int x, int y) {
        // Both tests rest on the last drawn frame: the box Draw stored and the widget ImGui then
        // held active.
        return m_panel->Covers(static_cast<float>(x), static_cast<float>(y)) ||
               (m_panel->Visible() && ImGui::IsAnyItemActive());
    };
    while (SDL_PollEvent(&event)) {
        ImGui_ImplSDL2_ProcessEvent(&event);
        switch (event.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // Key repeats stop here, so the listener gets one press per key held; ImGui has
                // already had them for its text fields.
                if (event.key.repeat != 0) break;
                const bool pressed = event.type == SDL_KEYDOWN;
                if (pressed && event.key.keysym.sym == SDLK_F1) m_panel->Toggle();
                if (m_listener && !(m_panel->Visible() && ImGui::GetIO().WantCaptureKeyboard)) {
                    m_listener({InputEvent::Kind::Key, 0, 0, pressed, SDL_GetKeyName(event.key.keysym.sym)});
                }
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button != SDL_BUTTON_LEFT) break;
                m_mouseX = static_cast<float>(event.button.x);
                m_mouseY = static_cast<float>(event.button.y);
                m_mouseHeld = m_mousePressed = true;
                // Decided at the press and kept until the lift, so both go to the same side even
                // if the pointer leaves or enters the panel in between.
                m_panelHasPress = panelHas(event.button.x, event.button.y);
                // The position and button were stored above even with the mouse disabled, so the
                // panel can still be used then.
                if (!m_mouseEnabled || m_panelHasPress) break;
                m_pointer.Down(screen(event.button.x, event.button.y));
                break;
            case SDL_MOUSEMOTION:
                m_mouseX = static_cast<float>(event.motion.x);
                m_mouseY = static_cast<float>(event.motion.y);
                if (!m_mouseEnabled) break;
                // A drag begun on the panel needs no test here: PointerFeed was not pressed and
                // ignores moves while up.
                m_pointer.Move(screen(event.motion.x, event.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button != SDL_BUTTON_LEFT) break;
                m_mouseX = static_cast<float>(event.button.x);
                m_mouseY = static_cast<float>(event.button.y);
                m_mouseHeld = false;
                if (!m_mouseEnabled || m_panelHasPress) break;
                m_pointer.Up(screen(event.button.x, event.button.y));
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Resized(event.window.data1, event.window.data2);
                // Minimising pauses like losing focus, and is recorded as such so a replay pauses at the same frame.
                if (m_gameFollowsWindow && (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                                            event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                                            event.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                                            event.window.event == SDL_WINDOWEVENT_RESTORED)) {
                    const bool gained = event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                                        event.window.event == SDL_WINDOWEVENT_RESTORED;
                    // Focus gained or restored resumes; focus lost or minimised pauses.
                    Application::SetPaused(!gained);
                    if (m_listener) m_listener({InputEvent::Kind::Focus, 0, 0, gained, {}});
                }
                break;
            default:
                break;
        }
    }
    return open;
}

void SdlFrontEnd::Resized(int width, int height) {
    // A size of zero is dropped, so the screen and the divisions by it never see one.
    if (!m_screenFollowsWindow || width <= 0 || height <= 0) return;
    if (width == m_width && height == m_height) return;
    m_width = width;
    m_height = height;
    // While the game does not follow the window, only the output size is noted; DrawFrame then
    // stretches the unchanged screen over it.
    if (!m_gameFollowsWindow) return;
    Screen::SetSize(width, height);
    if (m_listener)
        m_listener({InputEvent::Kind::Size, static_cast<float>(width), static_cast<float>(height), false, {}});
}

// The main camera if there is one, else the base camera with the greatest depth, the first of
// equals. Null when neither exists, and DrawFrame then draws no world.
Camera* SdlFrontEnd::LiveCamera() {
    if (Camera* main = Camera::Main()) return main;
    Camera* best = nullptr;
    for (Camera* camera : Camera::AllCameras()) {
        if (camera->RenderType() != CameraRenderType::Base) continue;
        if (!best || camera->Depth() > best->Depth()) best = camera;
    }
    return best;
}

void SdlFrontEnd::DrawWorld(const WorldView& view) {
    m_world.Build(view);
    const std::vector<ScreenVertex>& vertices = m_world.Vertices();
    // A camera on part of the screen draws only there.
    const Rect& r = view.pixelRect;
    // SDL measures from the top, the view's rect from the bottom: with an output 800 high, a rect
    // at y 0 and 400 high starts at 800 - 0 - 400 = 400.
    const SDL_Rect clip{static_cast<int>(std::lround(r.x)),
                        static_cast<int>(std::lround(view.outputHeight - r.y - r.height)),
                        static_cast<int>(std::lround(r.width)), static_cast<int>(std::lround(r.height))};
    SDL_RenderSetClipRect(m_renderer, &clip);
    for (const DrawRun& run : m_world.Runs()) {
        // Opaque runs skip blending: the software rasteriser fills them far faster.
        SDL_SetRenderDrawBlendMode(m_renderer, run.blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        const ScreenVertex& first = vertices[run.firstVertex];
        // No texture and no indices: SDL takes the run's vertices three by three as triangles,
        // stepping a whole ScreenVertex for both position and colour.
        SDL_RenderGeometryRaw(m_renderer, nullptr, &first.x, sizeof(ScreenVertex),
                              reinterpret_cast<const SDL_Color*>(&first.color), sizeof(ScreenVertex), nullptr, 0,
                              static_cast<int>(run.vertexCount), nullptr, 0, 0);
    }
    // Renderer state outlasts this call, so the blending set in Open and the unclipped output are
    // put back.
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    SDL_RenderSetClipRect(m_renderer, nullptr);
}

// World-space items go in first and screen items after them, so the latter lie on top. Without a
// view the world-space ones are left out.
void SdlFrontEnd::DrawUi(const WorldView* view) {
    const float screenHeight = static_cast<float>(Screen::Height());
    // Under the debug console's panel.
    ImDrawList* draw = ImGui::GetBackgroundDrawList();
    // Engine screen pixels (origin bottom left) to output pixels (origin top left).
    auto out = [&](float x, float y) { return ImVec2{x * m_scaleX, (screenHeight - y) * m_scaleY}; };
    auto drawText = [&](const UiDrawItem& item, ImVec2 center, float size) {
        if (item.text.empty() || item.color.a <= 0 || size < 1) return;
        // The huge width limit and the wrap width of 0 keep the text on its own lines, with no
        // cutting or wrapping.
        const ImVec2 extent = m_font->CalcTextSizeA(size, 1e9f, 0, item.text.c_str());
        // Texts are centred in their rects; the game's texts are centred labels.
        draw->AddText(m_font, size, {center.x - extent.x * 0.5f, center.y - extent.y * 0.5f}, ToImColor(item.color),
                      item.text.c_str());
    };

    const UiDrawList list = BuildDrawList();
    if (view) {
        for (const WorldUiItem& w : ProjectWorldUi(*view, list)) {
            const UiDrawItem& item = *w.item;
            if (item.kind == UiDrawKind::Text) {
                // Far labels shrink to a smudge; they are left out rather than drawn unreadable.
                const float size = item.fontSize * item.scale * w.pixelsPerUnit;
                // A font size of 20 at scale 1 and 0.2 pixels per unit gives 4 and is skipped; at
                // 0.5 it gives 10 and is drawn.
                if (size >= kSmallestWorldText) drawText(item, {w.center.x, w.center.y}, size);
            } else if (item.color.a > 0) {
                auto at = [&w](int i) { return ImVec2{w.corners[i].x, w.corners[i].y}; };
                draw->AddQuadFilled(at(0), at(1), at(2), at(3), ToImColor(item.color));
            }
        }
    }

    for (const UiDrawItem& item : list.items) {
        if (item.renderMode == RenderMode::WorldSpace) continue;
        if (item.clipped) {
            draw->PushClipRect(out(item.clipRect.x, item.clipRect.y + item.clipRect.height),
                               out(item.clipRect.x + item.clipRect.width, item.clipRect.y), true);
        }
        if (item.kind == UiDrawKind::Text) {
            const ImVec2 center = out(item.rect.x + item.rect.width * 0.5f, item.rect.y + item.rect.height * 0.5f);
            // Glyphs have a single size, so the vertical scale sets it; an uneven stretch moves
            // texts but does not distort them.
            drawText(item, center, item.fontSize * item.scale * m_scaleY);
        } else if (item.color.a > 0) {
            const Rect& r = item.imageType == ImageType::Filled ? item.filledRect : item.rect;
            // ImGui wants the upper left corner first, and that is y + height in engine pixels. On
            // a screen 800 high at scale 1, y 100 and height 50 run from 650 down to 700.
            draw->AddRectFilled(out(r.x, r.y + r.height), out(r.x + r.width, r.y), ToImColor(item.color));
        }
        if (item.clipped) draw->PopClipRect();
    }
}

void SdlFrontEnd::DrawFrame() {
    Camera* camera = LiveCamera();
    const Color background = camera ? camera->BackgroundColor() : kNoCameraBackground;
    // An output 540 wide for a screen 1080 wide gives a scale of 0.5. Worked out each frame, since
    // either size may have changed.
    if (!m_screenFollowsWindow || !m_gameFollowsWindow) {
        // The screen keeps its own size (off-screen, or as a replay sets it): stretched over the output.
        m_scaleX = static_cast<float>(m_width) / static_cast<float>(std::max(Screen::Width(), 1));
        m_scaleY = static_cast<float>(m_height) / static_cast<float>(std::max(Screen::Height(), 1));
    }
    SDL_SetRenderDrawColor(m_renderer, ToByte(background.r), ToByte(background.g), ToByte(background.b), 255);
    SDL_RenderClear(m_renderer);

    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = {m_mouseX, m_mouseY};
    // A press and lift polled in the same NewFrame leave m_mouseHeld false. m_mousePressed still
    // shows the button down for this one frame, so ImGui sees the press now and the lift in the
    // next.
    io.MouseDown[0] = m_mouseHeld || m_mousePressed;
    m_mousePressed = false;
    ImGui::NewFrame();
    // The UI list first: bringing layouts up to date may run game code, and the world is read after it.
    std::optional<WorldView> view;
    if (camera) view = WorldView::FromCamera(*camera, static_cast<float>(m_width), static_cast<float>(m_height));
    DrawUi(view ? &*view : nullptr);
    // Lands beneath the interface although it is called later: this draws at once, while DrawUi
    // only filled a list that reaches the renderer in RenderDrawData.
    if (view) DrawWorld(*view);
    m_panel->Draw();
    ImGui::Render();
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    // Runs last, when no widget or row is in use any more; its effects show from the next frame.
    m_panel->RunPending();
}

void SdlFrontEnd::Present() {
    SDL_RenderPresent(m_renderer);
}

void SdlFrontEnd::Render() {
    DrawFrame();
    Present();
}

// Call after DrawFrame and before Present: SDL does not promise the back buffer's content once it
// has been presented. The picture includes the debug panel if that is visible. Returns false when
// reading the pixels or writing the file fails.
bool SdlFrontEnd::SaveScreenshot(const std::string& path) {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(m_renderer, &width, &height);
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // On a little-endian machine this format lies in memory as red, green, blue, alpha, the byte
    // order the PNG writer takes, with rows packed at width * 4 bytes.
    if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, pixels.data(), width * 4) != 0)
        return false;
    return stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4) != 0;
}

}  // namespace app
