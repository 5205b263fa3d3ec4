#pragma once
// Step 1's one sub-step: reads the page list and runs the pages on a canvas
// made from the built-in template "UI_Logo_Canvas".
#include <functional>
#include <optional>
#include <vector>

#include "client/startup/Base/IStartUpStepAction.h"
#include "client/startup/Base/StartUpCallBacks.h"
#include "client/startup/Base/StartUpSubStep.h"
#include "client/startup/Step1/LogoConfig.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace KrelGame::StartUp {

class UI_Logo_Ctrl;

class SubStepShowLogo : public StartUpSubStep, public IStartUpStepAction {
public:
    static constexpr const char* kLogoConfigFile = "logo_config.json";
    // The built-in template "UI_Logo_Canvas".
    static constexpr const char* kCanvasTemplate = "UIPrefab/UI_Logo_Canvas";

    SubStepShowLogo() : StartUpSubStep("SubStepShowLogo") {}
    ~SubStepShowLogo() override;

    std::function<void()> OnBeforeShowLogo;
    ShowOneLogoCallBack showOneLogoCallBack;
    AlignBGCallBack alignBGCallBack;
    CustomWaitCallBack customWaitCallBack;
    OverWaitCallBack overWaitCallBack;
    std::vector<LogoConfig> logoConfigs;
    // Set once any such sub-step was destroyed; stays set for the run.
    static inline bool hasDestroy = false;

    void Start() override;
    void ShowLogoUI(const std::vector<LogoConfig>& configs);
    void OnDestroy() override;
    void OnSuccess() override;
    void OnFailure() override {}

    // The canvas while the pages run (null before and after).
    engine::GameObject* LogoCanvas() const;

private:
    void OnListArrived(std::optional<std::vector<LogoConfig>> list);
    void OnLogoEnd();
    engine::Ref<engine::GameObject> canvas_;
};

}  // namespace KrelGame::StartUp
