#pragma once
// Memory figures of the running process. The reserved figure is what the allocator holds from the system (its
// heap arenas and its separately mapped blocks); tests set it to a figure of their own.
#include <cstdint>

namespace engine {

class Profiler {
public:
    // Bytes, read once per frame.
    static int64_t GetTotalReservedMemoryLong();
    // A figure the reserved memory reads as from now on; a negative one gives the allocator's own back.
    static void SetTotalReservedMemory(int64_t bytes);
    // Bytes of it handed out to the program.
    static int64_t GetTotalAllocatedMemoryLong();
    static void SetTotalAllocatedMemory(int64_t bytes);
    // The profiler's switch; off at start.
    static bool enabled();
    static void SetEnabled(bool on);
    static void ResetForTests() {
        SetTotalReservedMemory(-1);
        SetTotalAllocatedMemory(-1);
        SetEnabled(false);
    }
};

}  // namespace engine
