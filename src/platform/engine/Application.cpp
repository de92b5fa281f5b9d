/*
 * Serves the static Application and Screen calls from two per-world records, one for the
 * application's facts and pause state and one for the display. Each call fetches its record
 * through Engine::Require(), so the same static call answers for whichever world is current. Most
 * setters just store a value; SetPaused also passes the change on to components and listeners, and
 * SetSize also resets the safe area.
 */
#include "platform/engine/Application.h"

#include "platform/engine/Engine.h"

namespace platform::engine {

namespace {
// What the front end or a test set for one world; every world starts from these defaults.
struct AppState final : WorldService {
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    bool playing = true;
    std::string version = "0.1.0";
    std::string identifier = "com.tolmo.vaultrun";
    int targetFrameRate = -1;
    NumberFormat culture;
    bool paused = false;
    Event<bool> pauseChanged;
};
// Looked up on each call: a reference kept in a static would go on pointing at an earlier world's
// record.
AppState& App() {
    return Engine::Require().Service<AppState>();
}

struct ScreenState final : WorldService {
    int width = 1080;
    int height = 1920;
    Rect safeArea{0, 0, 1080, 1920};
    float dpi = 160;
    ScreenOrientation orientation = ScreenOrientation::Portrait;
};
ScreenState& Scr() {
    return Engine::Require().Service<ScreenState>();
}
}  // namespace

RuntimePlatform Application::Platform() {
    return App().platform;
}
void Application::SetPlatform(RuntimePlatform platform) {
    App().platform = platform;
}
bool Application::IsEditor() {
    const auto p = App().platform;
    return p == RuntimePlatform::LinuxEditor || p == RuntimePlatform::WindowsEditor || p == RuntimePlatform::OSXEditor;
}
bool Application::IsMobilePlatform() {
    const auto p = App().platform;
    return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}
bool Application::IsPlaying() {
    return App().playing;
}
void Application::SetIsPlaying(bool playing) {
    App().playing = playing;
}
// The reference reads the stored string itself, so a later SetVersion() changes what it shows;
// copy it to keep the old value.
const std::string& Application::Version() {
    return App().version;
}
void Application::SetVersion(std::string version) {
    App().version = std::move(version);
}
const std::string& Application::Identifier() {
    return App().identifier;
}
void Application::SetIdentifier(std::string identifier) {
    App().identifier = std::move(identifier);
}
int Application::TargetFrameRate() {
    return App().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
    App().targetFrameRate = fps;
}
const NumberFormat& Application::CurrentCulture() {
    return App().culture;
}
void Application::SetCurrentCulture(NumberFormat format) {
    App().culture = std::move(format);
}
bool Application::IsPaused() {
    return App().paused;
}

void Application::SetPaused(bool paused) {
    AppState& app = App();
    // Setting the value already held sends nothing, so two SetPaused(true) calls in a row give one
    // notice.
    if (app.paused == paused) return;
    // Stored before anyone is told, so a handler that asks IsPaused() sees the new value.
    // Components hear of it before the PauseChanged() listeners.
    app.paused = paused;
    Engine::Require().BroadcastApplicationPause(paused);
    app.pauseChanged.Invoke(paused);
}

EventSink<bool> Application::PauseChanged() {
    return App().pauseChanged.Sink();
}

int Screen::Width() {
    return Scr().width;
}
int Screen::Height() {
    return Scr().height;
}
void Screen::SetSize(int width, int height) {
    ScreenState& screen = Scr();
    screen.width = width;
    screen.height = height;
    // The safe area becomes the whole new screen, {0, 0, 1920, 1080} after SetSize(1920, 1080), so
    // SetSafeArea() must come after SetSize() to last.
    screen.safeArea = {0, 0, static_cast<float>(width), static_cast<float>(height)};
}
Rect Screen::SafeArea() {
    return Scr().safeArea;
}
void Screen::SetSafeArea(Rect area) {
    Scr().safeArea = area;
}
float Screen::Dpi() {
    return Scr().dpi;
}
void Screen::SetDpi(float dpi) {
    Scr().dpi = dpi;
}
ScreenOrientation Screen::Orientation() {
    return Scr().orientation;
}
void Screen::SetOrientation(ScreenOrientation orientation) {
    Scr().orientation = orientation;
}

}  // namespace platform::engine
