#include "client/startup/Step2/SubStepLanSystem1.h"

#include <exception>
#include <string>

#include "client/startup/Base/StartUpErrorCode.h"
#include "client/startup/language/LanguageModule.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace KrelGame::StartUp {

void SubStepLanSystem1::Start() {
    StartUpSubStep::Start();
    engine::Log::Info("[Login.Step2]第二步，初始化多语言系统C#部分" + std::string(90, '-'));
    try {
        RunStage1();
    } catch (const std::exception& e) {
        engine::Log::Error(engine::Format("{0},错误码：{1}",
                                          std::string("[Login.Step2]初始化多语言系统C#部分错误，原因：") + e.what(),
                                          StartUpErrorCode::LANGUAGE_INIT1_ERROR));
        // The host's box; its OK tries the stage again.
        Pause();
        ShowMessageOk(MessageType::Unknown, StartUpErrorCode::LANGUAGE_INIT1_ERROR, [this] {
            UnPause();
            Start();
        });
    }
}

void SubStepLanSystem1::RunStage1() {
    auto& language = Language::LanguageModule::Instance();
    if (allowedLanguage) {
        language.Init1(languageConfigGroup, *allowedLanguage);
        OnSuccess();
        return;
    }
    std::weak_ptr<StartUpSubStep> weak = weak_from_this();
    language.Init1Async(languageConfigGroup, [weak, this] {
        auto self = weak.lock();
        if (!self || IsRetired() || forceStopStart) return;
        OnSuccess();
    });
}

void SubStepLanSystem1::OnSuccess() {
    engine::Log::Info("[Login.Step2]初始化多语言系统C#部分完成" + std::string(90, '-'));
    FinishAndPause();
}

}  // namespace KrelGame::StartUp
