#include "engine/core/Profiler.h"

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <fstream>

#include "engine/core/Time.h"

namespace engine {

namespace {
std::atomic<int64_t> g_reserved{-1};
std::atomic<int64_t> g_allocated{-1};
std::atomic<bool> g_enabled{false};

// The resident size, for an allocator that reports nothing (a sanitizer's replaces the system one).
int64_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    int64_t pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return resident * int64_t(sysconf(_SC_PAGESIZE));
}
}  // namespace

namespace {
// Walking the allocator's arenas costs microseconds: one reading per frame
// serves every caller of that frame, reserved and allocated alike.
const struct mallinfo2& FrameMallinfo() {
    thread_local int64_t cachedFrame = -1;
    thread_local struct mallinfo2 cached {};
    const int64_t frame = Time::frameCount();
    if (frame != cachedFrame) {
        cached = mallinfo2();
        cachedFrame = frame;
    }
    return cached;
}
}  // namespace

int64_t Profiler::GetTotalReservedMemoryLong() {
    if (int64_t set = g_reserved.load(std::memory_order_relaxed); set >= 0) return set;
    const struct mallinfo2& info = FrameMallinfo();
    const int64_t held = int64_t(info.arena) + int64_t(info.hblkhd);
    return held > 0 ? held : ResidentBytes();
}

int64_t Profiler::GetTotalAllocatedMemoryLong() {
    if (int64_t set = g_allocated.load(std::memory_order_relaxed); set >= 0) return set;
    const struct mallinfo2& info = FrameMallinfo();
    const int64_t used = int64_t(info.uordblks) + int64_t(info.hblkhd);
    return used > 0 ? used : ResidentBytes();
}

void Profiler::SetTotalAllocatedMemory(int64_t bytes) {
    g_allocated.store(bytes < 0 ? -1 : bytes, std::memory_order_relaxed);
}

bool Profiler::enabled() { return g_enabled.load(std::memory_order_relaxed); }
void Profiler::SetEnabled(bool on) { g_enabled.store(on, std::memory_order_relaxed); }

void Profiler::SetTotalReservedMemory(int64_t bytes) { g_reserved.store(bytes < 0 ? -1 : bytes, std::memory_order_relaxed); }

}  // namespace engine
