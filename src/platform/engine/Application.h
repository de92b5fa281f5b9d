// Facts about the running application (platform, version, frame rate, culture) and its pause events,
// plus the screen it draws to. The front end or a test sets them; each world (Engine::Current()) keeps
// its own, starting from the defaults.
#pragma once

#include <string>

#include "platform/engine/Event.h"
#include "platform/engine/Math.h"

namespace platform::engine {

enum class RuntimePlatform { LinuxEditor, LinuxPlayer, WindowsEditor, OSXEditor, Android, IPhonePlayer };

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

// Number formatting of the user's culture (decimal and group separators).
struct NumberFormat {
    std::string cultureName = "en-US";
    std::string decimalSeparator = ".";
    std::string groupSeparator = ",";
};

class Application {
public:
    static RuntimePlatform Platform();
    static void SetPlatform(RuntimePlatform platform);
    static bool IsEditor();
    static bool IsMobilePlatform();
    // True while the game runs (false when tools only edit data).
    static bool IsPlaying();
    static void SetIsPlaying(bool playing);
    static const std::string& Version();
    static void SetVersion(std::string version);
    static const std::string& Identifier();
    static void SetIdentifier(std::string identifier);
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    static const NumberFormat& CurrentCulture();
    static void SetCurrentCulture(NumberFormat format);

    static bool IsPaused();
    // Tells the pause listeners and every live component (OnApplicationPause).
    static void SetPaused(bool paused);
    // Raised by SetPaused only; the sink must not outlive the world.
    static EventSink<bool> PauseChanged();
};

class Screen {
public:
    static int Width();
    static int Height();
    static void SetSize(int width, int height);
    // Area not covered by notches and rounded corners, in pixels from the bottom left.
    static Rect SafeArea();
    static void SetSafeArea(Rect area);
    static float Dpi();
    static void SetDpi(float dpi);
    static ScreenOrientation Orientation();
    static void SetOrientation(ScreenOrientation orientation);
};

}  // namespace platform::engine
