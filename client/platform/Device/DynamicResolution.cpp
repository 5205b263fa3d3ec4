/*
 * Counts frames in real-time windows to get a frame rate, which a delayed callback compares with
 * two limits to step the render scale. The scale state is static and outlives an instance, while
 * the measuring state belongs to the instance. SetMaxSize has to set the bounds before
 * SceneChange, which restarts measuring and schedules the callback. Both SceneChange and Update do
 * nothing until ReStart clears stopCompute. With OnlyOnSceneChange set, a step is only remembered
 * and takes effect at the next SceneChange.
 */
#include "client/platform/Device/DynamicResolution.h"

#include <algorithm>
#include <cmath>

#include "client/platform/Device/DMProfiler.h"
#include "engine/core/Clock.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/RichLabel.h"

namespace {

engine::GameObject* KeptObject(engine::GameObject* self) {
    return self->parentObject() ? self->parentObject() : self;
}

// The real-time clock reaches a window's end within float precision.
bool Reached(float now, float due) { return now >= due - std::max(1e-6f, std::fabs(due) * 1e-6f); }

}  // namespace

void DynamicResolution::Awake() {
    _inst = this;
    // Goes up to the root, so the whole hierarchy holding the component is kept, whereas Destroy
    // removes only the parent.
    engine::Object::DontDestroyOnLoad(KeptObject(gameObject())->transform()->root()->gameObject());
}

void DynamicResolution::OnDestroy() {
    // Another instance may have taken the pointer in its own Awake; it must then stay.
    if (_inst == this) _inst = nullptr;
}

void DynamicResolution::Destroy() {
    // Cleared here so that Inst() gives null at once, whenever the engine gets to OnDestroy.
    if (_inst == this) _inst = nullptr;
    engine::Object::Destroy(KeptObject(gameObject()));
}

void DynamicResolution::Start() {
    gameObject()->SetActive(!DisableResolutionChangesAndEvaluation);
    text = gameObject()->GetComponent<engine::RichLabel>();
    RefreshOverlay();
    DefaultInvokeRecursively = InvokeRecursively;
    // Returns at once while stopCompute has its initial value of true; it takes effect here only
    // if ReStart ran earlier.
    SceneChange();
}

void DynamicResolution::SetMaxSize(float renderScale) {
    originalScale = currentScale = renderScale;
    // With a ScaleRatio of 0.8 and a scale of 1 the floor is 0.8. At a ratio of 1 the floor equals
    // the original scale, which leaves no room to step down.
    minimalScale = ScaleRatio * renderScale;
    resized = false;
}

void DynamicResolution::ApplyScale(float scale) {
    engine::QualitySettings::SetRenderScale(scale);
    resized = true;
}

void DynamicResolution::Schedule() {
    // Keeps at most one refresh pending when SceneChange runs while an earlier one is still
    // waiting.
    CancelInvoke(kRefreshName);
    Invoke(kRefreshName, RegimePeriod, [this] { refreshResolution(); });
}

void DynamicResolution::SceneChange() {
    if (stopCompute) return;
    recursively = InvokeRecursively;
    fpsAccumulator = 0;
    startAvg = false;
    avgFpsAccumulator = 0;
    currentAvgFps = 0;
    currentFps = 0;
    passTime = 0;
    timeSinceLevelLoad = 0;
    // The starting ratio counts only until the first resize. With a ratio of 0.9 and a current
    // scale of 1, 0.9 is applied while currentScale stays 1.
    const float r = resized ? 1.0f : StartingRatioOverride;
    fpsNextPeriod = engine::Time::realtimeSinceStartup() + fpsMeasurePeriod;
    if (r == 1.0f || (resized && !StaticResolution)) {
        // Applies the scale chosen during the previous scene, then drops that scene's average so
        // it cannot steer the new one.
        if (resized && OnlyOnSceneChange) {
            ApplyScale(currentScale);
            lastSceneAvgFps = 0;
        }
    } else {
        ApplyScale(r * currentScale);
    }
    // -1 repeats without end, a positive number is the count of scale changes still allowed, and 0
    // schedules nothing.
    if (!StaticResolution && (recursively == -1 || recursively >= 1)) Schedule();
}

void DynamicResolution::Stop() {
    stopCompute = true;
    CancelInvoke(kRefreshName);
}

void DynamicResolution::Update() {
    if (stopCompute) return;
    ++fpsAccumulator;
    ++avgFpsAccumulator;
    // Takes the paused time out of the scene time once. The clamp covers a frame delta that is
    // shorter than the pause.
    timeSinceLevelLoad = std::max(0.0f, timeSinceLevelLoad + engine::Time::unscaledDeltaTime() - passTime);
    passTime = 0;
    const float now = engine::Time::realtimeSinceStartup();
    if (!Reached(now, fpsNextPeriod)) return;
    const int32_t previous = currentFps;
    // 12 frames in a window of 0.5 s give 24 FPS; fractions are cut off.
    currentFps = int32_t(float(fpsAccumulator) / fpsMeasurePeriod);
    // Averaging waits for the first fall in the rate, so a rate still climbing after a load is
    // left out.
    if (currentFps < previous) startAvg = true;
    fpsAccumulator = 0;
    fpsNextPeriod += fpsMeasurePeriod;
    // After a pause the real-time clock is far ahead: start the next window from now
    // rather than closing one empty window per frame until it catches up.
    if (Reached(now, fpsNextPeriod)) fpsNextPeriod = now + fpsMeasurePeriod;
    if (BasedOnSceneAvg) {
        if (startAvg && timeSinceLevelLoad > AvgFpsStartPeriod) {
            currentAvgFps = int32_t(float(avgFpsAccumulator) / timeSinceLevelLoad);
            lastSceneAvgFps = currentAvgFps;
        } else {
            // Until averaging starts, the frame count is rewritten to match the current rate: 3 s
            // at 40 FPS become 120 frames. The average therefore continues from that rate and not
            // from the frames really counted.
            avgFpsAccumulator = int32_t(timeSinceLevelLoad * float(currentFps));
            currentAvgFps = currentFps;
        }
    }
    RefreshOverlay();
}

void DynamicResolution::refreshResolution() {
    int32_t f;
    if (BasedOnSceneAvg)
        f = lastSceneAvgFps > 0 ? lastSceneAvgFps : currentAvgFps;
    else
        f = currentFps;
    bool changed = false;
    // A rate of 0 means nothing has been measured yet and causes no step. By default, below 22
    // steps down (1, 0.98, 0.9604), 27 and above steps up, and 22 to 26 holds the scale.
    if (f >= 1 && f < InferiorFpsLimit && currentScale > minimalScale) {
        currentScale = std::max(currentScale * stepScale, minimalScale);
        if (!OnlyOnSceneChange) ApplyScale(currentScale);
        changed = true;
    } else if (resized && f >= SuperiorFpsLimit && currentScale < originalScale) {
        currentScale = std::min(currentScale * (1.0f / stepScale), originalScale);
        if (!OnlyOnSceneChange) ApplyScale(currentScale);
        changed = true;
    }
    // Set even without a step, so the starting ratio is not used again until SetMaxSize clears the
    // flag.
    resized = true;
    // Only a real change uses up the count. Once it reaches 0 no refresh follows until SceneChange
    // reloads it.
    if (recursively > 0 && changed) --recursively;
    if (recursively == -1 || recursively >= 1) Schedule();
}

void DynamicResolution::OnApplicationPause(bool paused) {
    const int64_t now = engine::Clock::Current().UtcMillis();
    if (paused) {
        isPasued = true;
        pauseTime = now;
    } else if (isPasued) {
        isPasued = false;
        // The wall clock can be set back during a pause; the difference then counts as 0.
        passTime = float(double(std::max<int64_t>(0, now - pauseTime)) / 1000.0);
    }
}

std::string DynamicResolution::OverlayText() const {
    std::string out = engine::Format(display, currentFps, currentScale, originalScale, minimalScale, stepScale,
                                     currentAvgFps);
    out += "\nMode: ";
    out += OnlyOnSceneChange ? "only at scene change" : "can change during scene";
    out += " ";
    out += recursively == -1 ? std::string("recursively") : std::to_string(recursively);
    out += " times\n      ";
    if (BasedOnSceneAvg) out += "based on scene average";
    return out;
}

void DynamicResolution::RefreshOverlay() {
    if (!text) return;
    if (!EnableText) {
        text->SetText("");
        return;
    }
    const std::string overlay = OverlayText();
    text->SetText(overlay);
    // Logging depends on the overlay: without a label or with EnableText off, the method has
    // already returned.
    if (PrintLog) engine::Log::Info(overlay);
}

void DynamicResolution::ResetStaticsForTests() {
    _inst = nullptr;
    lastSceneAvgFps = 0;
    originalScale = currentScale = minimalScale = 0;
    resized = false;
    ScaleRatio = 1;
    stepScale = 0.98f;
}

void RegisterDeviceComponents() {
    if (engine::ComponentRegistry::Instance().Find("DynamicResolution")) return;
    // Only tuning values are exposed; the measuring state starts from its in-class defaults.
    engine::RegisterComponentFields<DynamicResolution>("DynamicResolution", [](auto& field, auto& c) {
        field("EnableText", c.EnableText);
        field("DisableResolutionChangesAndEvaluation", c.DisableResolutionChangesAndEvaluation);
        field("StartingRatioOverride", c.StartingRatioOverride);
        field("StaticResolution", c.StaticResolution);
        field("BasedOnSceneAvg", c.BasedOnSceneAvg);
        field("InvokeRecursively", c.InvokeRecursively);
        field("DefaultInvokeRecursively", c.DefaultInvokeRecursively);
        field("OnlyOnSceneChange", c.OnlyOnSceneChange);
        field("InferiorFpsLimit", c.InferiorFpsLimit);
        field("SuperiorFpsLimit", c.SuperiorFpsLimit);
        field("PrintLog", c.PrintLog);
        field("RegimePeriod", c.RegimePeriod);
        field("AvgFpsStartPeriod", c.AvgFpsStartPeriod);
        field("fpsMeasurePeriod", c.fpsMeasurePeriod);
    });
    engine::RegisterComponentFields<DMProfiler>("DMProfiler",
                                                [](auto& field, auto& c) { field("RefreshInterval", c.RefreshInterval); });
}
