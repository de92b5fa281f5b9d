#include "support/TestWorld.h"

#include <cmath>

namespace testing_support {

TestWorld::TestWorld() {
    platform::engine::Application::Reset();
    platform::engine::Screen::Reset();
    platform::engine::Random::InitState(0);
    m_engine = std::make_unique<platform::engine::Engine>(&m_clock, &m_wallClock);
    m_container = std::make_unique<platform::di::DiContainer>();
    m_container->Bind<platform::store::IKeyValueStore>().FromInstance(m_store);
}

// The container goes first: services it made may still talk to the engine while they are disposed.
TestWorld::~TestWorld() {
    m_container.reset();
    m_engine.reset();
}

void TestWorld::Step(float dt) {
    m_clock.Advance(dt);
    m_engine->Step(dt);
}

void TestWorld::RunFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) Step(dt);
}

void TestWorld::Advance(double seconds, float dt) {
    const int frames = static_cast<int>(std::ceil(seconds / dt - 1e-6));
    RunFrames(frames, dt);
}

}  // namespace testing_support
