#include "engine/core/Profiler.h"

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <fstream>

namespace engine {

namespace {
std::atomic<int64_t> g_reserved{-1};

// The resident size, for an allocator that reports nothing (a sanitizer's replaces the system one).
int64_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    int64_t pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return resident * int64_t(sysconf(_SC_PAGESIZE));
}
}  // namespace

int64_t Profiler::GetTotalReservedMemoryLong() {
    if (int64_t set = g_reserved.load(std::memory_order_relaxed); set >= 0) return set;
    struct mallinfo2 info = mallinfo2();
    const int64_t held = int64_t(info.arena) + int64_t(info.hblkhd);
    return held > 0 ? held : ResidentBytes();
}

void Profiler::SetTotalReservedMemory(int64_t bytes) { g_reserved.store(bytes < 0 ? -1 : bytes, std::memory_order_relaxed); }

}  // namespace engine
