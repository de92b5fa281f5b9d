// A fresh engine with manual clocks, an in-memory store, a fresh container and log capture, for tests:
// world.RunFrames(n), world.Advance(seconds). The engine is a world of its own: its services start from
// their defaults and die with it, and its capture sees only its own lines. Several may live at once; the
// newest is current, Step makes its own current while it runs, and platform::engine::WorldScope picks one
// for set-up code.
#pragma once

#include <memory>

#include "platform/di/DiContainer.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/store/MemoryKeyValueStore.h"

namespace testing_support {

class TestWorld {
public:
    // Frames advance by this many seconds unless told otherwise.
    static constexpr float kFrameDt = 1.0f / 60.0f;

    TestWorld();
    ~TestWorld();

    platform::engine::Engine& Engine() { return *m_engine; }
    platform::engine::ManualClock& Clock() { return m_clock; }
    platform::engine::ManualWallClock& WallClock() { return m_wallClock; }
    platform::engine::CaptureLogSink& Logs() { return m_logs; }
    // Bound in the container as the IKeyValueStore.
    platform::store::MemoryKeyValueStore& Store() { return m_store; }
    platform::di::DiContainer& Container() { return *m_container; }

    // One frame of dt seconds: the manual clock moves first, then the engine steps.
    void Step(float dt = kFrameDt);
    void RunFrames(int frames, float dt = kFrameDt);
    // Runs whole frames of dt until at least `seconds` of real time passed.
    void Advance(double seconds, float dt = kFrameDt);
    // Runs frames until pred() holds; false after maxFrames.
    template <class Pred>
    bool RunUntil(Pred pred, int maxFrames = 10000, float dt = kFrameDt) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            Step(dt);
        }
        return pred();
    }

    // Made in this world, whichever is current.
    platform::engine::GameObject& Create(std::string name = "GameObject",
                                         platform::engine::Transform* parent = nullptr);

private:
    platform::engine::ManualClock m_clock;
    platform::engine::ManualWallClock m_wallClock;
    platform::engine::CaptureLogSink m_logs;
    platform::store::MemoryKeyValueStore m_store;
    // Declared before the engine so the capture also hears the engine's teardown.
    platform::engine::Connection m_logConnection;
    std::unique_ptr<platform::engine::Engine> m_engine;
    std::unique_ptr<platform::di::DiContainer> m_container;
};

}  // namespace testing_support
