/*
 * Keeps the settings in one service of the current world, made with its defaults on first access;
 * with no current world, each call throws.
 */
#include "platform/engine/Device.h"

#include "platform/engine/Engine.h"

namespace platform::engine {

namespace {
struct DeviceState final : WorldService {
    std::string systemLanguage = "English";
    DeviceOrientation orientation = DeviceOrientation::Portrait;
    int vSyncCount = 1;
};
DeviceState& State() {
    return Engine::Require().Service<DeviceState>();
}
}  // namespace

// The reference points into the world's service: a later SetSystemLanguage changes the text behind
// it, and it dangles once the world is gone.
const std::string& Device::SystemLanguage() {
    return State().systemLanguage;
}
void Device::SetSystemLanguage(std::string language) {
    State().systemLanguage = std::move(language);
}
DeviceOrientation Device::Orientation() {
    return State().orientation;
}
void Device::SetOrientation(DeviceOrientation orientation) {
    State().orientation = orientation;
}
int QualitySettings::VSyncCount() {
    return State().vSyncCount;
}
void QualitySettings::SetVSyncCount(int count) {
    State().vSyncCount = count;
}

}  // namespace platform::engine
