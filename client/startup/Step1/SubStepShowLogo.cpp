/*
 * Shows the logo pages, then hands control back to the start-up flow. Start requests the page
 * list, OnListArrived stores it, ShowLogoUI builds the canvas and starts its page routine, and
 * OnLogoEnd removes the canvas when the last page is over. An exception in Start or ShowLogoUI, or
 * an empty list, is logged and ends in FinishAndPause too, so start-up goes on without logos.
 */
#include "client/startup/Step1/SubStepShowLogo.h"

#include <stdexcept>
#include <string>

#include "client/content/assetbundle/Load/BundleConfigLoader.h"
#include "client/startup/Base/StartUpErrorCode.h"
#include "client/startup/Step1/UI_Logo_Ctrl.h"
#include "engine/content/Resources.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/Instantiate.h"

namespace KrelGame::StartUp {

namespace {
constexpr const char* kShowError = "[Login.Step1]显示logo错误，原因：";

std::string Wrapped(const std::exception& e) { return std::string(kShowError) + e.what(); }
}  // namespace

SubStepShowLogo::~SubStepShowLogo() = default;

engine::GameObject* SubStepShowLogo::LogoCanvas() const { return canvas_.Get(); }

void SubStepShowLogo::Start() {
    StartUpSubStep::Start();
    engine::Log::Info("[Login.Step1]第一步，显示logo开始" + std::string(90, '-'));
    try {
        if (OnBeforeShowLogo) OnBeforeShowLogo();
        // The list may arrive after the owner has let this sub-step go, so the callback keeps no
        // strong reference and touches the raw this only after lock() has succeeded.
        std::weak_ptr<StartUpSubStep> weak = weak_from_this();
        Resource::BundleConfigLoader::LoadBundleConfigAsync<std::vector<LogoConfig>>(
            kLogoConfigFile, [weak, this](std::optional<std::vector<LogoConfig>> list) {
                // A sub-step that is gone or was stopped hears nothing more.
                auto self = weak.lock();
                if (!self || IsRetired()) return;
                OnListArrived(std::move(list));
            });
    } catch (const std::exception& e) {
        engine::Log::Error(engine::Format("{0},错误码：{1}", Wrapped(e), StartUpErrorCode::LOGO_LOAD_ERROR));
        // Nothing else would move start-up past step 1.
        FinishAndPause();
    }
}

void SubStepShowLogo::OnListArrived(std::optional<std::vector<LogoConfig>> list) {
    // A missing value and an empty array both become an empty list and share the error path below.
    logoConfigs = list ? std::move(*list) : std::vector<LogoConfig>{};
    if (logoConfigs.empty()) {
        engine::Log::Error("[Login.Step1] logo配置未设置");
        FinishAndPause();
        return;
    }
    ShowLogoUI(logoConfigs);
}

void SubStepShowLogo::ShowLogoUI(const std::vector<LogoConfig>& configs) {
    try {
        // Must come before the template is loaded and instantiated, since GetComponent below
        // relies on the component being known.
        UI_Logo_Ctrl::RegisterComponent();
        auto* prefab = engine::Resources::Load<engine::GameObject>(kCanvasTemplate);
        if (!prefab) throw std::runtime_error(std::string("no built-in template ") + kCanvasTemplate);
        engine::GameObject* canvas = engine::Instantiate(prefab);
        // Stored before the checks that can throw, so that the catch block can still destroy a
        // canvas that has no controller.
        canvas_ = canvas;
        auto* ctrl = canvas ? canvas->GetComponent<UI_Logo_Ctrl>() : nullptr;
        if (!ctrl) throw std::runtime_error(std::string(kCanvasTemplate) + " has no UI_Logo_Ctrl");
        std::weak_ptr<StartUpSubStep> weak = weak_from_this();
        // The controller receives its own copy of the pages and callbacks, so its routine does not
        // depend on this sub-step's fields.
        ctrl->StartLogoUI(
            configs,
            [weak, this] {
                if (auto self = weak.lock()) OnLogoEnd();
            },
            showOneLogoCallBack, alignBGCallBack, customWaitCallBack, overWaitCallBack);
    } catch (const std::exception& e) {
        engine::Log::Error(Wrapped(e));
        if (engine::GameObject* canvas = canvas_.Get()) engine::Object::Destroy(canvas);
        canvas_ = nullptr;
        // Nothing else would move start-up past step 1.
        FinishAndPause();
    }
}

void SubStepShowLogo::OnLogoEnd() {
    if (hasDestroy) return;
    if (engine::GameObject* canvas = canvas_.Get()) engine::Object::Destroy(canvas);
    canvas_ = nullptr;
    FinishAndPause();
}

void SubStepShowLogo::OnDestroy() { hasDestroy = true; }

void SubStepShowLogo::OnSuccess() { FinishAndPause(); }

}  // namespace KrelGame::StartUp
