#include "support/TestWorld.h"

#include <cmath>

namespace testing_support {

TestWorld::TestWorld() {
    m_engine = std::make_unique<platform::engine::Engine>(&m_clock, &m_wallClock);
    m_logConnection = platform::engine::Log::AddSink(m_logs);
    m_container = std::make_unique<platform::di::DiContainer>();
    m_container->Bind<platform::store::IKeyValueStore>().FromInstance(m_store);
}

// The container goes first: services it made may still talk to the engine while they are disposed, and
// to this engine even when another world is current.
TestWorld::~TestWorld() {
    {
        platform::engine::WorldScope scope(*m_engine);
        // Objects go first, as when the game ends: what they touch on the way out (the services their
        // container gave them) still lives.
        m_engine->Scenes().DestroyAll();
        m_container.reset();
    }
    m_engine.reset();
}

platform::engine::GameObject& TestWorld::Create(std::string name, platform::engine::Transform* parent) {
    platform::engine::WorldScope scope(*m_engine);
    return platform::engine::GameObject::Create(std::move(name), parent);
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
