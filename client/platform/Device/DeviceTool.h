#pragma once
// Device tier and resolution state.
#include <string>

#include "client/platform/Device/DeviceLevel.h"
#include "engine/core/Event.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"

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

    // The device's model name (the device-model setting).
    static std::string DeviceModel();

    static inline bool isLowMemoryLevel = false;
    // The Android API level the device reports (a device setting; 0 when unknown).
    static inline int androidApiLevel = 0;
    // ---- screen adaptation: resolution and safe areas --------------------
    // Device pixels the interface is adapted to (set by ScalerAdjust).
    static inline engine::Vector2 realtimeResolution{0, 0};
    // The main display's system size, as last seen by ScalerAdjust.
    static inline engine::Vector2Int RawResolution{0, 0};
    // The screen's safe area in screen pixels; the mini-game layout reads the same value.
    static engine::Rect SafeArea();
    static engine::Rect WXSafeArea() { return SafeArea(); }
    // Takes (width, height) as the interface reference size and renders at it
    // widened to the native aspect ratio, unless the native size is not larger.
    static void ResolutionLevel(int width, int height);
    // Raised after a new size is applied.
    static inline engine::Event<> OnResolutionChanged;
    // ---- end of screen adaptation ------------------------------------------
};
