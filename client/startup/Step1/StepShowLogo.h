#pragma once
#include "client/startup/Base/StartUpStep.h"

namespace KrelGame::StartUp {

// Step 1: the logo pages.
class StepShowLogo : public StartUpStep {
public:
    StepShowLogo() = default;
};

}  // namespace KrelGame::StartUp
