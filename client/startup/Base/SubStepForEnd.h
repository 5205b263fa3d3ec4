#pragma once
#include "client/startup/Base/StartUpSubStep.h"

namespace KrelGame::StartUp {

// Placed in a step, it ends as soon as it starts.
class SubStepForEnd : public StartUpSubStep {
public:
    using StartUpSubStep::StartUpSubStep;
    void Start() override;
};

}  // namespace KrelGame::StartUp
