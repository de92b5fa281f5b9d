// Clocks and frame time. Real time comes from an IClock and UTC from an IWallClock, both injectable.
#pragma once

#include <cstdint>

namespace platform::engine {

class IClock {
public:
    virtual ~IClock() = default;
    // Monotonic seconds.
    virtual double Now() const = 0;
};

// UTC as 100-ns ticks since 0001-01-01T00:00:00, and how far local time is ahead of it.
class IWallClock {
public:
    virtual ~IWallClock() = default;
    virtual int64_t UtcNowTicks() const = 0;
    // Local time minus UTC, in ticks; the system's zone by default.
    virtual int64_t UtcOffsetTicks() const;
};

inline constexpr int64_t kTicksPerSecond = 10'000'000;
inline constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

class SystemClock final : public IClock {
public:
    double Now() const override;
};

class SystemWallClock final : public IWallClock {
public:
    int64_t UtcNowTicks() const override;
};

class ManualClock final : public IClock {
public:
    double Now() const override { return m_now; }
    void Advance(double seconds) { m_now += seconds; }

private:
    double m_now = 0;
};

class ManualWallClock final : public IWallClock {
public:
    explicit ManualWallClock(int64_t ticks = kUnixEpochTicks + 1'767'225'600LL * kTicksPerSecond) : m_ticks(ticks) {}
    int64_t UtcNowTicks() const override { return m_ticks; }
    void SetTicks(int64_t ticks) { m_ticks = ticks; }
    void AdvanceSeconds(double seconds) { m_ticks += static_cast<int64_t>(seconds * kTicksPerSecond); }
    int64_t UtcOffsetTicks() const override { return m_offsetTicks; }
    void SetUtcOffsetMinutes(int minutes) { m_offsetTicks = int64_t{minutes} * 60 * kTicksPerSecond; }

private:
    int64_t m_ticks;
    int64_t m_offsetTicks = 0;
};

// Frame time of the running engine (Engine::Current()).
class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    // Scaled seconds since the engine started.
    static double Now();
    static double UnscaledTime();
    static double RealtimeSinceStartup();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static int64_t FrameCount();
    static int64_t UtcNowTicks();
};

}  // namespace platform::engine
