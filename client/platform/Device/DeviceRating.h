#pragma once
// Turns the memory tier into the switches the bundle module and the scene scheduler read.
class DeviceRating {
public:
    static void UpdateMemory();
    // Seconds an unreferenced bundle waits before it is removed; 0 while delayed removal is off.
    static float UsingDelayRemoveTime() { return EnableDelayRemove ? DelayRemoveTime : 0.0f; }

    static inline float DelayRemoveTime = 15.0f;
    static inline bool CacheAllAssetsForResident = true;
    static inline bool EnableDelayRemove = true;
};
