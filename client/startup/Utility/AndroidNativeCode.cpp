#include "client/startup/Utility/AndroidNativeCode.h"

#include <charconv>

#include "engine/core/AndroidBridge.h"

namespace KrelGame::StartUp {

int32_t AndroidNativeCode::GetVersionCode() {
    // The activity -> context -> package manager -> package info chain is one
    // question to the bridge; any failure on the way answers 0.
    const auto answer =
        engine::AndroidBridge::CallStatic(engine::AndroidBridge::kPackageInfoClass, engine::AndroidBridge::kVersionCodeMethod);
    if (!answer || answer->empty()) return 0;
    int32_t code = 0;
    const char* end = answer->data() + answer->size();
    auto [ptr, ec] = std::from_chars(answer->data(), end, code);
    if (ec != std::errc() || ptr != end) return 0;
    return code;
}

}  // namespace KrelGame::StartUp
