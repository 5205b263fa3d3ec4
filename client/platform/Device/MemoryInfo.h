#pragma once
// The device memory probe the scripts read (KB).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/AndroidBridge.h"

namespace MemoryInfo {

struct MemoryInfo {
    int32_t TotalSize = 0;
    int32_t UsedSize = 0;
    int32_t TaskUsedSize = 0;
};

namespace Internal {

// The Android side of the probe: the activity manager, its memory-info object
// and this process's memory infos. Making it throws when the bridge cannot
// give them (outside Android); what was made by then is released.
class MemoryInfoForAndroid {
public:
    MemoryInfoForAndroid();
    ~MemoryInfoForAndroid();
    MemoryInfoForAndroid(const MemoryInfoForAndroid&) = delete;
    MemoryInfoForAndroid& operator=(const MemoryInfoForAndroid&) = delete;

    // Total: the low-memory threshold / 1024; used: the summed PSS; task-used: 0.
    MemoryInfo GetMemoryInfo();
    void Dispose();

private:
    engine::AndroidJavaObject _activityManager;
    engine::AndroidJavaObject _memoryInfo;
    std::vector<engine::AndroidJavaObject> _memoryInfos;
};

}  // namespace Internal

class MemoryInfoPlugin {
public:
    // Without the Android side (one warning) the probe answers the engine's counters.
    MemoryInfoPlugin();
    ~MemoryInfoPlugin();
    MemoryInfoPlugin(const MemoryInfoPlugin&) = delete;
    MemoryInfoPlugin& operator=(const MemoryInfoPlugin&) = delete;

    MemoryInfo GetMemoryInfo();
    // Releases the Android objects; later readings answer the engine's counters.
    void Dispose();
    bool HasPlatform() const { return _platform != nullptr; }

private:
    std::unique_ptr<Internal::MemoryInfoForAndroid> _platform;
};

}  // namespace MemoryInfo
