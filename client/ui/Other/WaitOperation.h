#pragma once
// Keyed waits for the scripts: each holds the spinner up while it is open and,
// when given a time-out callback, calls it after a time limit.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "client/ui/Other/UI_Waiting_Panel_Manager.h"
#include "engine/core/Ref.h"

class WaitOperationDelay;

class WaitOperation {
public:
    using Callback = std::function<void()>;

    // The last key given out; the first key is 1.
    static inline int32_t WaitWaitOperationId = 0;
    static std::map<int32_t, std::shared_ptr<WaitOperation>>& WaitWaitOperationDic();

    WaitOperation(std::string opKey, FloatType waitType, float time)
        : opKey(std::move(opKey)), time(time), waitType(waitType) {}

    static int32_t CreateWaitOperation(const std::string& opKey, FloatType waitType, float time,
                                       Callback timeOutAction);
    static void CloseWaitOperation(int32_t key);

    void SetKey(int32_t key) { waitOperationKey = key; }
    void RegisterTimeOutAction(Callback action);
    void Start();
    void Close();
    void OnTimeOut();

    std::string opKey = "None";
    float time = 5;
    FloatType waitType = FloatType::NORMALWAITTING;
    int32_t startCount = 0;
    Callback timeOutAction;
    engine::Ref<WaitOperationDelay> delay;
    int32_t waitOperationKey = 0;

    // Forgets every wait and the key counter (tests).
    static void ResetForTests();
};

const char* FloatTypeName(FloatType type);
