/*
 * Keeps one process-wide set of frame times and settings and hands it out through static readers.
 * BeginFrame advances the frame count and the scaled and unscaled clocks; BeginFixedStep and
 * EndFixedStep bracket a fixed step, and between them deltaTime and time answer with the fixed
 * values. The realtime readers bypass this frame state and ask the current Clock directly, so they
 * can differ from call to call within one frame.
 */
#include "engine/core/Time.h"

#include <cmath>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"

namespace engine {
namespace {
// The running totals are doubles because float sums grow coarse: at 100,000 s neighbouring floats
// lie about 0.008 s apart.
struct TimeState {
    double delta = 0;
    double unscaledDelta = 0;
    double time = 0;
    double unscaledTime = 0;
    double fixedTime = 0;
    double fixedUnscaledTime = 0;
    float timeScale = 1.0f;
    float fixedDelta = 0.02f;
    float maximumDelta = 1.0f / 3.0f;
    int64_t frameCount = 0;
    int targetFrameRate = -1;
    bool inFixed = false;
    const Clock* originClock = nullptr;
    double origin = 0;
};
TimeState& S() {
    static TimeState s;
    return s;
}
}  // namespace

namespace detail {
double CheckedDelay(double seconds, const char* what) {
    // NaN needs its own test, since NaN < 0 is false.
    if (std::isnan(seconds) || seconds < 0) {
        Log::Error(std::string(what) + ": the delay must not be negative or NaN; it counts as 0");
        return 0;
    }
    return seconds;
}
double FrameTime() { return S().time; }
double FrameUnscaledTime() { return S().unscaledTime; }
}  // namespace detail

float Time::deltaTime() { return S().inFixed ? S().fixedDelta : float(S().delta); }
float Time::unscaledDeltaTime() { return S().inFixed ? S().fixedDelta : float(S().unscaledDelta); }
float Time::timeScale() { return S().timeScale; }
void Time::SetTimeScale(float scale) {
    if (!std::isfinite(scale)) {
        // Infinity would make the next frame's fixed steps endless.
        Log::Error("Time.timeScale must be a finite number; it stays " + std::to_string(S().timeScale));
        return;
    }
    S().timeScale = (scale > 0) ? scale : 0.0f;
}
float Time::maximumDeltaTime() { return S().maximumDelta; }
void Time::SetMaximumDeltaTime(float seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        Log::Error("Time.maximumDeltaTime must be a positive finite number");
        return;
    }
    S().maximumDelta = seconds;
}
float Time::time() { return float(timeAsDouble()); }
double Time::timeAsDouble() { return S().inFixed ? S().fixedTime : S().time; }
float Time::unscaledTime() { return float(S().unscaledTime); }
double Time::unscaledTimeAsDouble() { return S().unscaledTime; }
float Time::fixedTime() { return float(S().fixedTime); }
float Time::fixedUnscaledTime() { return float(S().fixedUnscaledTime); }
float Time::fixedDeltaTime() { return S().fixedDelta; }
void Time::SetFixedDeltaTime(float seconds) {
    if (!(seconds > 0)) {
        Log::Error("Time.fixedDeltaTime must be positive");
        return;
    }
    S().fixedDelta = seconds;
}
int64_t Time::frameCount() { return S().frameCount; }
int Time::targetFrameRate() { return S().targetFrameRate; }
// Zero and every negative rate are stored as -1, the marker for the default.
void Time::SetTargetFrameRate(int fps) { S().targetFrameRate = fps > 0 ? fps : -1; }
bool Time::inFixedTimeStep() { return S().inFixed; }

double Time::realtimeSinceStartupAsDouble() {
    const Clock& clock = Clock::Current();
    auto& s = S();
    // Clocks are told apart by address. A switch takes a new origin, so elapsed time is not
    // measured between two unrelated zeros.
    if (s.originClock != &clock) {
        // A virtual clock counts from its own zero; the system clock from first use.
        s.originClock = &clock;
        s.origin = dynamic_cast<const VirtualClock*>(&clock) ? 0.0 : clock.MonotonicSeconds();
    }
    return clock.MonotonicSeconds() - s.origin;
}
float Time::realtimeSinceStartup() { return float(realtimeSinceStartupAsDouble()); }

void Time::ResetAll() {
    // This also puts timeScale, fixedDelta and the other settings back to their defaults, and
    // clears originClock so that the next realtime read takes its origin anew.
    S() = TimeState{};
    detail::g_routineFrame = 0;
}

void Time::BeginFrame(double dt) {
    auto& s = S();
    ++s.frameCount;
    detail::g_routineFrame = s.frameCount;
    s.unscaledDelta = dt;
    // With dt 0.02 and timeScale 0.5, time advances by 0.01 and unscaledTime by 0.02.
    s.delta = dt * s.timeScale;
    s.unscaledTime += dt;
    s.time += s.delta;
}

void Time::BeginFixedStep(double fixedDelta) {
    auto& s = S();
    s.fixedTime += fixedDelta;
    // A step of 0.02 at timeScale 0.5 spans 0.04 unscaled seconds. At scale 0 the division is
    // skipped and the total stays as it is.
    if (s.timeScale > 0) s.fixedUnscaledTime += fixedDelta / s.timeScale;
    s.inFixed = true;
}

void Time::EndFixedStep() { S().inFixed = false; }

}  // namespace engine
