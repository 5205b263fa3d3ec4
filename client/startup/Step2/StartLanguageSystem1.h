#pragma once
#include "client/startup/Base/StartUpStep.h"

namespace KrelGame::StartUp {

// Step 2: stage 1 of the language module.
class StartLanguageSystem1 : public StartUpStep {
public:
    StartLanguageSystem1() = default;
};

}  // namespace KrelGame::StartUp
