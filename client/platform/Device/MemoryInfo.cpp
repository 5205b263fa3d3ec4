/*
 * Reports total and used memory in kilobytes, from Android's activity manager when its Java
 * objects can be set up and from the engine's profiler otherwise. The plugin tries to create the
 * Android probe once, in its constructor. A failed query falls back to the engine for that call
 * only, while Dispose drops the probe for good.
 */
#include "client/platform/Device/MemoryInfo.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Profiler.h"

namespace MemoryInfo {

namespace {

constexpr const char* kContextClass = "android.content.Context";
constexpr const char* kProcessClass = "android.os.Process";
constexpr const char* kMemoryInfoClass = "android.app.ActivityManager$MemoryInfo";

int32_t Kilobytes(int64_t bytes) {
    // Negative counts become 0, and sizes beyond the 32-bit range stop at its maximum instead of
    // wrapping.
    return int32_t(std::clamp<int64_t>(bytes / 1024, 0, std::numeric_limits<int32_t>::max()));
}

MemoryInfo EngineCounters() {
    MemoryInfo info;
    info.TotalSize = Kilobytes(engine::Profiler::GetTotalReservedMemoryLong());
    info.UsedSize = Kilobytes(engine::Profiler::GetTotalAllocatedMemoryLong());
    return info;
}

}  // namespace

namespace Internal {

MemoryInfoForAndroid::MemoryInfoForAndroid() {
    // Declared outside the try block so that both the failure path and the normal path can release
    // them.
    engine::AndroidJavaObject activity, context;
    try {
        activity = engine::AndroidJavaClass(engine::AndroidBridge::kPlayerClass)
                       .GetStaticObject(engine::AndroidBridge::kCurrentActivityField);
        context = activity.CallObject("getApplicationContext");
        const std::string service = engine::AndroidJavaClass(kContextClass).GetStaticString("ACTIVITY_SERVICE");
        _activityManager = context.CallObject("getSystemService", {service});
        _memoryInfo = engine::AndroidJavaObject(kMemoryInfoClass);
        const int32_t pid = engine::AndroidJavaClass(kProcessClass).CallStaticInt("myPid");
        _memoryInfos = _activityManager.CallObjectArray("getProcessMemoryInfo", {std::vector<int32_t>{pid}});
    } catch (...) {
        context.Dispose();
        activity.Dispose();
        // A constructor that throws never reaches its class's destructor, so the handles gathered
        // so far are released here.
        Dispose();
        throw;
    }
    context.Dispose();
    activity.Dispose();
}

MemoryInfoForAndroid::~MemoryInfoForAndroid() { Dispose(); }

MemoryInfo MemoryInfoForAndroid::GetMemoryInfo() {
    // Android fills the object passed in, so this call must come before the field is read.
    _activityManager.Call("getMemoryInfo", {_memoryInfo});
    MemoryInfo info;
    info.TotalSize = Kilobytes(_memoryInfo.GetLongField("threshold"));
    int64_t pss = 0;
    for (const auto& process : _memoryInfos) pss += process.CallInt("getTotalPss");
    // getTotalPss already counts in kilobytes, so the sum is clamped but not divided.
    info.UsedSize = int32_t(std::clamp<int64_t>(pss, 0, std::numeric_limits<int32_t>::max()));
    info.TaskUsedSize = 0;
    return info;
}

void MemoryInfoForAndroid::Dispose() {
    _activityManager.Dispose();
    _memoryInfo.Dispose();
    for (auto& process : _memoryInfos) process.Dispose();
    // Empty handles let Dispose run again from the destructor after the plugin has called it.
    _activityManager = {};
    _memoryInfo = {};
    _memoryInfos.clear();
}

}  // namespace Internal

MemoryInfoPlugin::MemoryInfoPlugin() {
    try {
        _platform = std::make_unique<Internal::MemoryInfoForAndroid>();
    } catch (const std::exception& e) {
        // Leaves _platform null, which GetMemoryInfo takes as the sign to use the engine counters.
        engine::Log::Warning(std::string("[MemoryInfo] no Android memory probe: ") + e.what());
    }
}

MemoryInfoPlugin::~MemoryInfoPlugin() { Dispose(); }

MemoryInfo MemoryInfoPlugin::GetMemoryInfo() {
    if (!_platform) return EngineCounters();
    try {
        return _platform->GetMemoryInfo();
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("[MemoryInfo] the Android memory probe failed: ") + e.what());
        return EngineCounters();
    }
}

void MemoryInfoPlugin::Dispose() {
    if (_platform) _platform->Dispose();
    _platform.reset();
}

}  // namespace MemoryInfo
