#pragma once
// Step 3, sub-step 1: the packaged list of web server base URLs.
#include <optional>

#include "client/startup/Base/IStartUpStepAction.h"
#include "client/startup/Base/StartUpSubStep.h"
#include "client/startup/Utility/WebServerUrl.h"
#include "engine/core/Routine.h"

namespace KrelGame::StartUp {

class SubStepLoadWebServerURL : public StartUpSubStep, public IStartUpStepAction {
public:
    static constexpr const char* kWebServerUrl = "web_server_url.json";
    SubStepLoadWebServerURL() : StartUpSubStep("VersionLocationStep.SubStepLoadWebServerURL") {}

    std::optional<WebServerUrl> webServerUrl;

    void Start() override;
    void OnSuccess() override { Finish(); }
    // An empty list stops step 3 here, logged only.
    void OnFailure() override;

private:
    static engine::Routine Load(std::weak_ptr<StartUpSubStep> weak);
    void OnLoaded(std::optional<WebServerUrl> record);
};

}  // namespace KrelGame::StartUp
