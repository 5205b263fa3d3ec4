#pragma once
// The camera game module: camera controllers write its values and its late
// hook applies them.
#include "client/script/GameModule/GameModule.h"

class CameraModule : public GameModule {
public:
    // Made on first use; lives for the run.
    static CameraModule* Instance();
};
