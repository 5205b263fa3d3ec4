#pragma once
// The scene-switch service (a framework manager under "SceneScheduler").
#include <cstdint>

#include "client/script/Framework/Core/Manager.h"

// When a scene switch runs the memory pass.
enum class SceneSchedulerGCMode : int32_t { ALWAYS = 0, BELOW_THRESHOLD = 1 };

class SceneSchedulerNative : public Manager {
public:
    // Written by the device memory rating.
    static inline SceneSchedulerGCMode GCMode = SceneSchedulerGCMode::ALWAYS;
    // True while the scheduler is unloading scenes.
    static inline bool IsUnloadDuring = false;
};
