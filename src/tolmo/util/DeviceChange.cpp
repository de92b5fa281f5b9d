/*
 * Polls the screen size and device orientation in a routine and raises an event when either
 * differs from the value last seen. Start launches the routine, which works on one state object
 * per world, as do the static accessors. OnDestroy clears the flag that the loop tests after each
 * wait.
 */
#include "tolmo/util/DeviceChange.h"

#include <cmath>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"

namespace Tolmo::Util {

using platform::engine::DeviceOrientation;
using platform::engine::Vector2;

namespace {

struct Shared final : platform::engine::WorldService {
    float checkDelay = 0.5f;
    Vector2 resolution{0, 0};
    DeviceOrientation orientation = DeviceOrientation::Unknown;
    bool isAlive = true;
    platform::engine::Event<Vector2> resolutionChange;
    platform::engine::Event<DeviceOrientation> orientationChange;
};

Shared& State() {
    return platform::engine::Engine::Require().Service<Shared>();
}

}  // namespace

float DeviceChange::CheckDelay() {
    return State().checkDelay;
}
void DeviceChange::SetCheckDelay(float seconds) {
    State().checkDelay = seconds;
}
platform::engine::EventSink<Vector2> DeviceChange::OnResolutionChange() {
    return State().resolutionChange.Sink();
}
platform::engine::EventSink<DeviceOrientation> DeviceChange::OnOrientationChange() {
    return State().orientationChange.Sink();
}

void DeviceChange::Start() {
    StartRoutine(Watch());
}

void DeviceChange::OnDestroy() {
    // Looks the state up without requiring an engine or a state to exist, as there is nothing to
    // stop when either is missing.
    if (auto* engine = platform::engine::Engine::Current()) {
        if (auto* state = engine->FindService<Shared>()) state->isAlive = false;
    }
}

platform::engine::Routine DeviceChange::Watch() {
    Shared& state = State();
    // The present values become the baseline, so starting does not itself count as a change.
    state.resolution = {static_cast<float>(platform::engine::Screen::Width()),
                        static_cast<float>(platform::engine::Screen::Height())};
    state.orientation = platform::engine::Device::Orientation();
    // Read once per watcher: a later SetCheckDelay does not alter a loop that is already running.
    const double delay = state.checkDelay;
    while (state.isAlive) {
        const int width = platform::engine::Screen::Width();
        const int height = platform::engine::Screen::Height();
        if (static_cast<int>(std::ceil(state.resolution.x)) != width ||
            static_cast<int>(std::ceil(state.resolution.y)) != height) {
            // Stored before the event is raised, so listeners and other watchers already compare
            // against the new size.
            state.resolution = {static_cast<float>(width), static_cast<float>(height)};
            state.resolutionChange.Invoke(state.resolution);
        }
        const DeviceOrientation now = platform::engine::Device::Orientation();
        // Flat or unknown readings are not stored either, so a device laid down and picked up the
        // same way raises nothing.
        const bool meaningful =
            now != DeviceOrientation::Unknown && now != DeviceOrientation::FaceUp && now != DeviceOrientation::FaceDown;
        if (meaningful && now != state.orientation) {
            state.orientation = now;
            state.orientationChange.Invoke(now);
        }
        co_await platform::engine::Seconds{delay};
    }
}

}  // namespace Tolmo::Util
