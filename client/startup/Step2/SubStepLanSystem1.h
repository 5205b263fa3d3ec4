#pragma once
// Step 2's sub-step: stage 1 of the language module, with the host's
// allowed-language record or, without one, reading it first.
#include <optional>

#include "client/startup/Base/IStartUpStepAction.h"
#include "client/startup/Base/StartUpSubStep.h"
#include "client/startup/language/LanguageConfig.h"

namespace KrelGame::StartUp {

class SubStepLanSystem1 : public StartUpSubStep, public IStartUpStepAction {
public:
    SubStepLanSystem1() : StartUpSubStep("SubStepLanSystem1") {}

    Language::LanguageConfigGroup languageConfigGroup;
    std::optional<Language::AllowedLanguage> allowedLanguage;

    void Start() override;
    void OnSuccess() override;
    void OnFailure() override {}

private:
    void RunStage1();
};

}  // namespace KrelGame::StartUp
