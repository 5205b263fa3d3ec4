#include "client/platform/Device/MemoryInfo.h"

#include <fstream>

#include <unistd.h>

#include "engine/core/SystemInfo.h"

namespace MemoryInfo {

MemoryInfo MemoryInfoPlugin::GetMemoryInfo() const {
    MemoryInfo info;
    info.TotalSize = engine::SystemInfo::systemMemorySize() * 1024;
    long pages = 0, resident = 0;
    if (std::ifstream statm("/proc/self/statm"); statm >> pages >> resident) {
        long kb = resident * (sysconf(_SC_PAGESIZE) / 1024);
        info.TaskUsedSize = static_cast<int32_t>(kb);
        info.UsedSize = static_cast<int32_t>(kb);
    }
    return info;
}

}  // namespace MemoryInfo
