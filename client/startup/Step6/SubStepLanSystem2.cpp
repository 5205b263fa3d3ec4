/*
 * Runs the second stage of the language module and, if it throws, holds the step behind a message
 * box. Success finishes the sub-step at once, while the box's OK unpauses and calls Start again,
 * so a lasting failure brings the box back.
 */
#include "client/startup/Step6/SubStepLanSystem2.h"

#include <exception>
#include <string>

#include "client/startup/Base/StartUpErrorCode.h"
#include "client/startup/language/LanguageModule.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace KrelGame::StartUp {

void SubStepLanSystem2::Start() {
    StartUpSubStep::Start();
    engine::Log::Info("[Login.Step6]第六步，初始化多语言系统json部分" + std::string(90, '-'));
    try {
        // The pointer refers to this sub-step's own optional, so it is valid only while that value
        // stays in place.
        Language::LanguageModule::Instance().Init2(languageStringGroup ? &*languageStringGroup : nullptr);
    } catch (const std::exception& e) {
        engine::Log::Error(engine::Format("{0},错误码：{1}",
                                          std::string("[Login.Step6]初始化多语言系统json部分错误，原因：") + e.what(),
                                          StartUpErrorCode::LANGUAGE_INIT2_ERROR));
        // The host's box; its OK tries the stage again.
        Pause();
        ShowMessageOk(MessageType::Unknown, StartUpErrorCode::LANGUAGE_INIT2_ERROR, [this] {
            UnPause();
            Start();
        });
        // Leaves before FinishAndPause, so a failed stage is not marked as finished.
        return;
    }
    engine::Log::Info("[Login.Step6]初始化多语言系统json部分完成" + std::string(90, '-'));
    FinishAndPause();
}

}  // namespace KrelGame::StartUp
