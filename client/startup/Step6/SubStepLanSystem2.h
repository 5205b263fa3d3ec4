#pragma once
// Step 6's sub-step: stage 2 of the language module.
#include <optional>

#include "client/startup/Base/StartUpSubStep.h"
#include "client/startup/language/LanguageConfig.h"

namespace KrelGame::StartUp {

class SubStepLanSystem2 : public StartUpSubStep {
public:
    SubStepLanSystem2() : StartUpSubStep("SubStepLanSystem2") {}

    // None: stage 2 logs its own error for an absent group.
    std::optional<Language::LanguageStringGroup> languageStringGroup;

    void Start() override;
};

}  // namespace KrelGame::StartUp
