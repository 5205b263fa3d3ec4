#pragma once
// Frame time, as the frame loop sets it. Times are seconds. Inside
// FixedUpdate, deltaTime() reads the fixed delta and time() the fixed time.
#include <cstdint>

namespace engine {

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);  // negative values read as 0
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static double unscaledTimeAsDouble();
    static float fixedTime();
    static float fixedUnscaledTime();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);  // values <= 0 are refused
    static int64_t frameCount();
    // Seconds on Clock::Current() since start (or the last reset).
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();
    // -1: as fast as the runner's default (60 per second when paced).
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static bool inFixedTimeStep();

private:
    friend class FrameLoop;
    static void ResetAll();
    static void BeginFrame(double dt);
    static void BeginFixedStep(double fixedDelta);
    static void EndFixedStep();
};

namespace detail {
// The frame's own times, also inside FixedUpdate (routine waits use these).
double FrameTime();
double FrameUnscaledTime();
}  // namespace detail

}  // namespace engine
