/*
 * Opens and closes waits by integer key through one static map. CreateWaitOperation stores the
 * wait, arms its time-out and raises the spinner; the wait ends through CloseWaitOperation or
 * OnTimeOut, and both go through Close. startCount lets a wait raise and lower the spinner's count
 * once, so a close after a time-out does not lower it again.
 */
#include "client/ui/Other/WaitOperation.h"

#include "client/ui/Other/WaitOperationDelay.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

const char* FloatTypeName(FloatType type) {
    switch (type) {
    case FloatType::NETCONNECTING: return "NETCONNECTING";
    case FloatType::NORMALWAITTING: return "NORMALWAITTING";
    }
    return "";
}

std::map<int32_t, std::shared_ptr<WaitOperation>>& WaitOperation::WaitWaitOperationDic() {
    static std::map<int32_t, std::shared_ptr<WaitOperation>> dic;
    return dic;
}

int32_t WaitOperation::CreateWaitOperation(const std::string& opKey, FloatType waitType, float time,
                                           Callback timeOutAction) {
    const int32_t key = ++WaitWaitOperationId;
    auto& dic = WaitWaitOperationDic();
    if (dic.count(key)) {
        engine::Log::Warning("【WaitOperation】不应该存在相同Key");
        return key;
    }
    auto op = std::make_shared<WaitOperation>(opKey, waitType, time);
    dic[key] = op;
    // The key must be set before the time-out is registered, which puts it in the object's name
    // and in the timer's lambda.
    op->SetKey(key);
    op->RegisterTimeOutAction(std::move(timeOutAction));
    op->Start();
    return key;
}

void WaitOperation::CloseWaitOperation(int32_t key) {
    auto& dic = WaitWaitOperationDic();
    auto it = dic.find(key);
    if (it == dic.end()) {
        engine::Log::Warning("【WaitOperation】 CloseWaitOperation 未找到");
        return;
    }
    // The copy keeps the wait alive, and the erase goes by key, because Close can reach scripts
    // that change the map.
    std::shared_ptr<WaitOperation> op = it->second;
    op->Close();
    dic.erase(key);
}

void WaitOperation::RegisterTimeOutAction(Callback action) {
    timeOutAction = std::move(action);
    // Without a callback there is no timer and the wait stays open until it is closed. With a
    // timer already running only the action is replaced; the time is not restarted.
    if (!timeOutAction || delay.Get()) return;
    engine::Log::Warning(engine::Format("【WaitOperation】 创建等待超时回调 Key : {0} , Opkey : {1} , waitType : {2}",
                                        waitOperationKey, opKey, FloatTypeName(waitType)));
    engine::GameObject* go = engine::GameObject::Create("WaitOperation|" + std::to_string(waitOperationKey));
    engine::DontDestroyOnLoad(go);
    WaitOperationDelay* d = go->AddComponent<WaitOperationDelay>();
    delay = d;
    const int32_t key = waitOperationKey;
    // By key, not by pointer: the scripts may already have removed the wait.
    d->StartDelayFunc(time, [key] {
        auto& dic = WaitWaitOperationDic();
        auto it = dic.find(key);
        if (it != dic.end()) {
            std::shared_ptr<WaitOperation> op = it->second;
            op->OnTimeOut();
        }
    });
}

void WaitOperation::Start() {
    if (startCount > 0) return;
    startCount = 1;
    UI_Waiting_Panel_Manager* spinner = UI_Waiting_Panel_Manager::GetInstance();
    spinner->ShowUI(waitType, spinner->default_delay);
}

void WaitOperation::Close() {
    if (startCount > 0) {
        startCount = 0;
        UI_Waiting_Panel_Manager::GetInstance()->HideUI(waitType);
    }
    timeOutAction = nullptr;
    if (WaitOperationDelay* d = delay.Get()) d->StopDelayFunc(true);
    delay = nullptr;
}

void WaitOperation::OnTimeOut() {
    engine::Log::Warning(engine::Format("【WaitOperation】 执行超时操作回调  Key : {0} , Opkey : {1} , waitType : {2}",
                                        waitOperationKey, opKey, FloatTypeName(waitType)));
    // Copied because the action may close its own wait, which empties timeOutAction while it runs.
    Callback action = timeOutAction;
    try {
        if (action) action();
    } catch (...) {
        // Closes on failure too, so that a throwing action does not leave the spinner up.
        Close();
        throw;
    }
    Close();
}

void WaitOperation::ResetForTests() {
    WaitWaitOperationDic().clear();
    WaitWaitOperationId = 0;
}
