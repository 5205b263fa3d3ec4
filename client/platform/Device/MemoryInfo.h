#pragma once
// The device memory probe the scripts read (KB).
#include <cstdint>

namespace MemoryInfo {

struct MemoryInfo {
    int32_t TotalSize = 0;
    int32_t UsedSize = 0;
    int32_t TaskUsedSize = 0;
};

class MemoryInfoPlugin {
public:
    // Total: the device's memory setting; used and task-used: this process's
    // resident size (the emulated device runs nothing else).
    MemoryInfo GetMemoryInfo() const;
};

}  // namespace MemoryInfo
