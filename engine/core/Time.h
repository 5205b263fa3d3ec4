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
    // Negative values read as 0; NaN and infinity are refused (the scale stays).
    static void SetTimeScale(float scale);
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static double unscaledTimeAsDouble();
    static float fixedTime();
    static float fixedUnscaledTime();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);  // values <= 0 are refused
    // The most scaled time one frame hands to the fixed steps (default 1/3 s, and
    // never less than one fixed step), so a long stall does not run thousands of
    // fixed steps. deltaTime itself is not capped.
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);  // values <= 0 and non-finite are refused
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
// A duration handed to Destroy, a wait or a delayed call: NaN and negative
// values are refused with an error line naming `what` and act as 0.
double CheckedDelay(double seconds, const char* what);
// How far a float duration may sit from the value it was written as.
inline double FloatSlack(double seconds) { return seconds * 0x1p-22; }
// The frame's own times, also inside FixedUpdate (routine waits use these).
double FrameTime();
double FrameUnscaledTime();
}  // namespace detail

}  // namespace engine
