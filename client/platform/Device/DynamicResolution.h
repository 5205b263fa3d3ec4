#pragma once
// The single dynamic render-scale component, kept across scene loads: it
// measures the frame rate and steps the render scale down while the game runs
// slowly and back up while it runs fast, between minimalScale and
// originalScale. It starts stopped; it also relays the interface adaptation's
// safe-area change event.
#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace engine {
class RichLabel;
}

class DynamicResolution : public engine::Behaviour {
public:
    static DynamicResolution* Inst() { return _inst; }

    // Overlay format; its arguments: current FPS, next scale, original, minimal, step, average FPS.
    static constexpr const char* display =
        "{0} FPS - {5} Avg FPS\nRenderScale at next refresh: {1}\nOriginal RenderScale: {2}\nMinimalScale {3}-StepScale {4}";

    static inline int32_t lastSceneAvgFps = 0;
    static inline float originalScale = 0;
    static inline float currentScale = 0;
    static inline float minimalScale = 0;
    static inline bool resized = false;
    static inline float ScaleRatio = 1;
    static inline float stepScale = 0.98f;

    bool EnableText = false;
    bool DisableResolutionChangesAndEvaluation = false;
    float StartingRatioOverride = 1;
    bool StaticResolution = false;
    bool BasedOnSceneAvg = true;
    int32_t InvokeRecursively = 0;
    int32_t DefaultInvokeRecursively = 1;
    bool OnlyOnSceneChange = true;
    int32_t InferiorFpsLimit = 22;
    int32_t SuperiorFpsLimit = 27;
    bool PrintLog = false;
    float RegimePeriod = 2;
    float AvgFpsStartPeriod = 2;
    float fpsMeasurePeriod = 0.5f;

    engine::Event<> OnAdapterSafeAreaChange;
    void OnAdapterOffsetChangeEvent() { OnAdapterSafeAreaChange.Raise(); }

    // Re-bases the bounds on a new render scale.
    static void SetMaxSize(float renderScale);
    void SceneChange();
    void ReStart() { stopCompute = false; }
    void Stop();
    // Clears the instance and destroys its parent object (or its own without one).
    void Destroy();

    // The overlay text as it is shown now.
    std::string OverlayText() const;

    // Measuring state, read by tests and the overlay.
    bool startAvg = false;
    int32_t fpsAccumulator = 0;
    float fpsNextPeriod = 0;
    int32_t currentFps = 0;
    int32_t avgFpsAccumulator = 0;
    int32_t currentAvgFps = 0;
    int64_t pauseTime = 0;  // UTC ms when the app was paused
    float passTime = 0;
    bool isPasued = false;
    float timeSinceLevelLoad = 0;
    int32_t recursively = 0;
    bool stopCompute = true;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    static void ResetStaticsForTests();

private:
    static constexpr const char* kRefreshName = "refreshResolution";
    static inline DynamicResolution* _inst = nullptr;
    engine::RichLabel* text = nullptr;
    void refreshResolution();
    void ApplyScale(float scale);
    void Schedule();
    void RefreshOverlay();
};

// DynamicResolution and DMProfiler for object templates.
void RegisterDeviceComponents();
