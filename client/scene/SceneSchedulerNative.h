#pragma once
// The scene-switch service (a framework manager under "SceneScheduler").
#include "client/script/Framework/Core/Manager.h"

class SceneSchedulerNative : public Manager {
public:
    // True while the scheduler is unloading scenes.
    static inline bool IsUnloadDuring = false;
};
