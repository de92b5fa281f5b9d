#include "support/TestWorld.h"

#include <cmath>

#include "platform/camera/RenderPipelineSettings.h"
#include "platform/debug/DebugConsole.h"
#include "platform/engine/AudioSource.h"
#include "platform/l10n/LocalizationManager.h"

namespace testing_support {

TestWorld::TestWorld() {
    platform::engine::Application::Reset();
    platform::engine::Screen::Reset();
    platform::engine::Random::InitState(0);
    // Process-wide engine services start from their defaults in every world.
    platform::engine::AudioListener::Reset();
    platform::camera::RenderPipelineSettings::Reset();
    platform::l10n::LocalizationManager::ResetInstance();
    platform::debug::DebugConsole::ResetInstance();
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
