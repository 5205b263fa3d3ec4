#pragma once
// Device tier, resolution and quality state with change events.
#include <array>
#include <optional>
#include <string>

#include "client/platform/Device/DeviceLevel.h"
#include "engine/core/Event.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"

enum class ShaderLodLevel : int32_t { Low = 0, Medium = 1, High = 2 };
enum class AntiAliasingLevel : int32_t { Low = 0, Medium = 1, High = 2 };

class DeviceTool {
public:
    // Target sizes of resolution levels 1 to 4.
    static inline std::array<int, 4> DevHeight{1040, 1334, 1920, 1920};
    static inline std::array<int, 4> DevWidth{585, 750, 1080, 1080};

    // ---- rating and device facts ------------------------------------------
    // The memory tier, computed (and logged) at every read.
    static DeviceLevel MemoryLevel();
    // True on Android API level 19 (the OS build's SDK_INT); false when it cannot be read.
    static bool IsLowAndroidLevel();
    // The scripts' low-memory switch: tells the low-memory sweeper and re-applies the rating when it changes.
    static void SetLowMemoryLevel(bool on);
    static inline bool isLowMemoryLevel = false;

    // The first address of the device's host name, "NO IP" without one.
    static std::string IP();
    static std::string DeviceModel();
    static std::string GPUName();
    // The Android build's hardware name; the error message when it cannot be read.
    static std::string SocName();
    static std::string iOSGeneration() { return "Unknown"; }
    // The screen's safe area in screen pixels; the mini-game layout reads the same value.
    static engine::Rect SafeArea();
    static engine::Rect WXSafeArea() { return SafeArea(); }
    // The screen's current (native) resolution, and its sides.
    static engine::Vector2Int RelResolution();
    static int RealWidth() { return RelResolution().x; }
    static int RealHeight() { return RelResolution().y; }
    // The native resolution, read once from RelResolution and kept until set.
    static engine::Vector2Int RawResolution();
    static void SetRawResolution(engine::Vector2Int size);

    // ---- resolution --------------------------------------------------------
    // Level 1 to 4 of the size tables; any other level throws and changes nothing.
    static void ResolutionLevel(int level);
    // Takes (width, height) as the interface reference size and renders at it
    // widened to the native aspect, or at the native size when that is not larger.
    static void ResolutionLevel(int width, int height);
    static void SetResolution(int width, int height);
    // Applies the chosen size when it differs from the one last applied.
    static void KeepResolution();
    // The size last applied; the interface root adaptation writes it too.
    static inline engine::Vector2 realtimeResolution{0, 0};
    // Raised after a new size is applied, and right after that.
    static inline engine::Event<> OnResolutionChanged;
    static inline engine::Event<> OnResolutionChangedAfter;

    // ---- quality -------------------------------------------------------------
    static void SetShaderLodLevel(int lod);
    static void SetAntiAliasing(int level);
    static void EnableAntiAliasing(bool on);
    static AntiAliasingLevel eAALevel() { return m_eAALevel; }
    static ShaderLodLevel eLodLevel() { return m_eLodLevel; }
    static void SetTextureQuality(bool on);
    static void SetLodBias(float bias);
    static void ApplyFPSLevel(int level);
    static void PostProcessSwitch(bool on);
    static void SetRenderScale(float scale);
    static void ApplyGraphicLevel(int lv);

    // Forgets the cached native size, the chosen size and the quality classes.
    static void ResetForTests();

private:
    static inline std::optional<engine::Vector2Int> _rawResolution;
    static inline int _scaledWidth = 0;
    static inline int _scaledHeight = 0;
    static inline ShaderLodLevel m_eLodLevel = ShaderLodLevel::Low;
    static inline AntiAliasingLevel m_eAALevel = AntiAliasingLevel::Low;
    static void FitAndApply(float c, float d);
};
