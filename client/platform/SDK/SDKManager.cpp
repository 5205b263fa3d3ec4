#include "client/platform/SDK/SDKManager.h"

#include <charconv>

#include "engine/core/AndroidBridge.h"
#include "engine/core/Log.h"

namespace {
int32_t AskInt(const char* method) {
    const auto answer = engine::AndroidBridge::CallStatic(SDKManager::kBridgeClass, method);
    if (!answer) return 0;
    int32_t value = 0;
    const char* end = answer->data() + answer->size();
    auto [ptr, ec] = std::from_chars(answer->data(), end, value);
    if (ec != std::errc() || ptr != end) {
        engine::Log::Warning(std::string("[SDKManager]") + method + " answered no number: " + *answer);
        return 0;
    }
    return value;
}
}  // namespace

int32_t SDKManager::SubChannelId() {
    if (subChannelId_ == -1) subChannelId_ = AskInt(kSubChannelIdMethod);
    return subChannelId_;
}

int32_t SDKManager::ChannelId() {
    if (channelId_ == -1) {
        const int64_t sum = int64_t(AskInt(kChannelIdMethod)) * 1000 + SubChannelId();
        if (sum < INT32_MIN || sum > INT32_MAX)
            engine::Log::Warning("[SDKManager]ChannelId " + std::to_string(sum) + " leaves the 32-bit range");
        channelId_ = int32_t(uint32_t(uint64_t(sum)));
    }
    return channelId_;
}

void SDKManager::ResetChannelsForTests() {
    channelId_ = -1;
    subChannelId_ = -1;
}

SDKManager* SDKManager::Instance() {
    std::lock_guard<std::mutex> lock(_syncRoot);
    if (!_instance) _instance.reset(new SDKManager());
    return _instance.get();
}

void SDKManager::Initialize() {
    isLogoutSucc = false;
    isSwitchAcc = false;
}

void SDKManager::OnValueChanged(uint32_t, int64_t, int32_t) {}
void SDKManager::OnPlayerLogin(uint64_t) {}
