#pragma once
// Memory counters the scripts and the scene scheduler read. The "managed heap"
// pair is the script state's memory (the scripts' collector has one figure).
class QuorlMemoryHelper {
public:
    static constexpr float RATIO = 1048576.0f;
    // The engine's total reserved memory, in bytes.
    static float TotalAllocMemory();
    // The engine's total allocated memory, in bytes.
    static float TotalUsedMemory();
    // The script heap's size and used size, in bytes; 0 without a script state.
    static float MonoAllocMemory();
    static float MonoUsedMemory();
    // The device RAM, in MB.
    static float GetDeviceMemory();
};
