#pragma once
// Memory counters the scripts and the scene scheduler read.
class QuorlMemoryHelper {
public:
    static constexpr float RATIO = 1048576.0f;
    // The engine's total reserved memory, in bytes.
    static float TotalAllocMemory();
    // The device RAM, in MB.
    static float GetDeviceMemory();
};
