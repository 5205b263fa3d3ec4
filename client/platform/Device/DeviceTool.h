#pragma once
// Device tier and resolution state.
#include "client/platform/Device/DeviceLevel.h"

class DeviceTool {
public:
    // The memory tier, computed (and logged) at every read.
    static DeviceLevel MemoryLevel();
    // True on Android API level 19.
    static bool IsLowAndroidLevel();
    // The scripts' low-memory switch: tells the low-memory sweeper and re-applies the rating when it changes.
    static void SetLowMemoryLevel(bool on);

    // Re-applies the chosen scaled resolution when it differs from the one
    // last applied; nothing while none is chosen.
    static void KeepResolution();

    static inline bool isLowMemoryLevel = false;
    // The Android API level the device reports (a device setting; 0 when unknown).
    static inline int androidApiLevel = 0;
};
