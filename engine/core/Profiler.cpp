#include "engine/core/Profiler.h"

#include <malloc.h>

#include <atomic>

namespace engine {

namespace {
std::atomic<int64_t> g_reserved{-1};
}

int64_t Profiler::GetTotalReservedMemoryLong() {
    if (int64_t set = g_reserved.load(std::memory_order_relaxed); set >= 0) return set;
    struct mallinfo2 info = mallinfo2();
    return int64_t(info.arena) + int64_t(info.hblkhd);
}

void Profiler::SetTotalReservedMemory(int64_t bytes) { g_reserved.store(bytes < 0 ? -1 : bytes, std::memory_order_relaxed); }

}  // namespace engine
