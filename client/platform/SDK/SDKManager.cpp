#include "client/platform/SDK/SDKManager.h"

SDKManager* SDKManager::Instance() {
    std::lock_guard<std::mutex> lock(_syncRoot);
    if (!_instance) _instance.reset(new SDKManager());
    return _instance.get();
}

void SDKManager::Initialize() {
    isLogoutSucc = false;
    isSwitchAcc = false;
}
