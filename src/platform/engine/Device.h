// Facts about the device the game runs on that the front end or a test sets: the system language, the
// physical orientation (including lying face up or down) and the display's vertical-sync count. They
// belong to the current world.
#pragma once

#include <string>

namespace platform::engine {

enum class DeviceOrientation { Unknown, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, FaceUp, FaceDown };

class Device {
public:
    // The language the user set for the device, as a name ("English") or a code ("en-US").
    static const std::string& SystemLanguage();
    static void SetSystemLanguage(std::string language);
    static DeviceOrientation Orientation();
    static void SetOrientation(DeviceOrientation orientation);
};

class QualitySettings {
public:
    // Frames the display waits between presents; 0 presents at once (the frame rate then governs).
    static int VSyncCount();
    static void SetVSyncCount(int count);
};

}  // namespace platform::engine
