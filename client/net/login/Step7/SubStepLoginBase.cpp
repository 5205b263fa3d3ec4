/*
 * Keeps track of the routines a sub-step has started and carries their outcomes back to it. A
 * routine is registered under a key and run on the login behaviour. It reports through
 * ContinueReport, which stores the outcome and continues the sub-step. TakeRoutineEnd then removes
 * the entry, which frees the key for another start.
 */
#include "client/net/login/Step7/SubStepLoginBase.h"

#include <algorithm>

#include "client/net/login/Step7/Login.h"
#include "client/net/login/Step7/LoginBehaviour.h"
#include "engine/core/Log.h"

namespace KrelGame::StartUp::Login {

bool SubStepLoginBase::HasCoroutine(const std::string& key) const {
    return std::any_of(coroutineDict.begin(), coroutineDict.end(), [&](const auto& e) { return e.first == key; });
}

void SubStepLoginBase::StartCoroutine(const std::string& key, std::shared_ptr<LoginCoroutineBase> routineItem,
                                      engine::Routine routine) {
    // A duplicate key leaves the first routine running, and the new one is dropped without being
    // started.
    if (HasCoroutine(key)) {
        engine::Log::Error("[Login.Step7]添加协程方法到字典中时，已经存在同样的方法:" + key);
        return;
    }
    // Registered before the start, so the key is already there if the routine acts at once.
    coroutineDict.emplace_back(key, std::move(routineItem));
    Login::GetLoginBehaviour()->StartCoroutine(std::move(routine));
    engine::Log::Info("[Login.Step7]开始协程方法成功，方法:" + key);
}

void SubStepLoginBase::RemoveCoroutine(const std::string& key) {
    auto it = std::find_if(coroutineDict.begin(), coroutineDict.end(), [&](const auto& e) { return e.first == key; });
    if (it == coroutineDict.end()) engine::Log::Error("[Login.Step7]从字典中移除协程方法时，不存在key:" + key);
    else coroutineDict.erase(it);
    engine::Log::Info("[Login.Step7]移除协程方法成功，方法:" + key);
}

void SubStepLoginBase::StopCoroutine(const std::string& key, bool disableLog) {
    auto it = std::find_if(coroutineDict.begin(), coroutineDict.end(), [&](const auto& e) { return e.first == key; });
    if (it == coroutineDict.end()) {
        if (!disableLog) engine::Log::Error("[Login.Step7]从字典中停止协程方法时，不存在key:" + key);
        return;
    }
    // This copy keeps the item alive while Close runs, even if Close leads to the entry's removal.
    // The iterator is not used after that.
    std::shared_ptr<LoginCoroutineBase> item = it->second;
    if (item) item->Close();
    RemoveCoroutine(key);
}

void SubStepLoginBase::StopAllCoroutine() {
    // The list is moved out first, so a Close that changes coroutineDict cannot upset the loop.
    auto all = std::move(coroutineDict);
    coroutineDict.clear();
    for (auto& [key, item] : all)
        if (item) item->Close();
}

bool SubStepLoginBase::TakeRoutineEnd(const char* routine) {
    if (state != SubStepState::End || IsPause()) return false;
    if (ShowWaitingUI) ShowWaitingUI(false);
    // By now the spinner is hidden, but the routine stays registered when a forced stop has begun.
    if (forceStopStart) return false;
    RemoveCoroutine(routine);
    return true;
}

InternalLoginContinue SubStepLoginBase::ContinueReport() {
    // A weak pointer, so a running routine does not keep a finished sub-step alive. Locking it
    // holds the sub-step for the length of the report.
    std::weak_ptr<StartUpSubStep> weak = weak_from_this();
    return [weak](CoroutineProcessErrorCode code, int32_t errCode) {
        if (auto self = std::static_pointer_cast<SubStepLoginBase>(weak.lock())) self->InternalContinue(code, errCode);
    };
}

void SubStepLoginBase::InternalContinue(CoroutineProcessErrorCode code, int32_t errCode) {
    // The outcome is stored before Continue, so code that Continue sets going reads the new
    // values.
    processErrorCode = code;
    errorCode = errCode;
    Continue();
}

}  // namespace KrelGame::StartUp::Login
