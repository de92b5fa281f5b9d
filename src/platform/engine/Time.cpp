/*
 * Reads the system's monotonic, UTC and time-zone clocks for the default clock classes, and
 * forwards each static Time call to the engine that Engine::Require() returns, so no frame time is
 * kept here.
 */
#include "platform/engine/Time.h"

#include <chrono>
#include <ctime>

#include "platform/engine/Engine.h"

namespace platform::engine {

double SystemClock::Now() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

int64_t SystemWallClock::UtcNowTicks() const {
    using namespace std::chrono;
    const auto since = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    // Nanoseconds divided by 100 are ticks: one second after the epoch is 1,000,000,000 ns, which
    // adds 10,000,000. The division drops what is left below 100 ns.
    return kUnixEpochTicks + since / 100;
}

int64_t IWallClock::UtcOffsetTicks() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff counts seconds east of UTC, daylight saving included: two hours ahead is 7200,
    // giving 72,000,000,000 ticks.
    return static_cast<int64_t>(local.tm_gmtoff) * kTicksPerSecond;
}

float Time::DeltaTime() {
    return Engine::Require().DeltaTime();
}
float Time::UnscaledDeltaTime() {
    return Engine::Require().UnscaledDeltaTime();
}
float Time::FixedDeltaTime() {
    return Engine::Require().FixedDeltaTime();
}
void Time::SetFixedDeltaTime(float seconds) {
    Engine::Require().SetFixedDeltaTime(seconds);
}
double Time::Now() {
    return Engine::Require().Now();
}
double Time::UnscaledTime() {
    return Engine::Require().UnscaledTime();
}
double Time::RealtimeSinceStartup() {
    return Engine::Require().RealtimeSinceStartup();
}
float Time::TimeScale() {
    return Engine::Require().TimeScale();
}
void Time::SetTimeScale(float scale) {
    Engine::Require().SetTimeScale(scale);
}
int64_t Time::FrameCount() {
    return Engine::Require().FrameCount();
}
int64_t Time::UtcNowTicks() {
    return Engine::Require().UtcNowTicks();
}

}  // namespace platform::engine
