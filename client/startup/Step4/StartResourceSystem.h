#pragma once
#include "client/startup/Base/StartUpStep.h"

namespace KrelGame::StartUp {

// Step 4: the resource facade and the bundle module.
class StartResourceSystem : public StartUpStep {
public:
    StartResourceSystem() = default;
};

}  // namespace KrelGame::StartUp
