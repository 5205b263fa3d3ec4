#pragma once
// Calls into the Android package that have no SDK round trip, through the
// engine's Android bridge.
#include <charconv>
#include <cstdint>

#include "engine/core/AndroidBridge.h"

class AndroidNativeCode {
public:
    // The package's version code (activity -> context -> package manager ->
    // package info, one question to the bridge); 0 when any step fails.
    static int32_t GetVersionCode() {
        const auto answer = engine::AndroidBridge::CallStatic(engine::AndroidBridge::kPackageInfoClass,
                                                              engine::AndroidBridge::kVersionCodeMethod);
        if (!answer || answer->empty()) return 0;
        int32_t code = 0;
        const char* end = answer->data() + answer->size();
        auto [ptr, ec] = std::from_chars(answer->data(), end, code);
        return ec == std::errc() && ptr == end ? code : 0;
    }
};
