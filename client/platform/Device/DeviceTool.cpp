/*
 * Rates the device by memory, chooses the render resolution and applies quality settings, all
 * through static state. A resolution request runs from ResolutionLevel through FitAndApply and
 * SetResolution to KeepResolution, which is where the screen is resized and the change events are
 * raised. FitAndApply takes its aspect from the cached native size, so later requests do not
 * depend on what the screen reports after a resize. ApplyGraphicLevel drives the resolution,
 * shader, anti-aliasing and texture setters from one number.
 */
#include "client/platform/Device/DeviceTool.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "client/content/assetbundle/Load/AssetBundleExtManager.h"
#include "client/platform/Device/DeviceRating.h"
#include "client/platform/Device/DynamicResolution.h"
#include "client/scene/Camera/CameraModule.h"
#include "client/script/ConstDefine/ManagerName.h"
#include "client/script/Framework/Core/AppFacade.h"
#include "client/ui/Adapter/ScalerAdjust.h"
#include "engine/core/AndroidBridge.h"
#include "engine/core/Dns.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/SystemInfo.h"
#include "engine/core/Time.h"
#include "engine/render/QualitySettings.h"

namespace {

constexpr const char* kBuildClass = "android.os.Build";
// The dollar sign is Java's runtime notation for a nested class: VERSION inside Build.
constexpr const char* kBuildVersionClass = "android.os.Build$VERSION";

const char* LevelName(DeviceLevel level) {
    switch (level) {
        case DeviceLevel::Low: return "Low";
        case DeviceLevel::Medium: return "Medium";
        case DeviceLevel::High: return "High";
        case DeviceLevel::Very_High: return "Very_High";
    }
    // Reached only by a value outside the four enumerators, such as one cast from an integer.
    return "Low";
}

std::string SizeText(engine::Vector2 v) { return engine::Format("({0:0.00}, {1:0.00})", v.x, v.y); }

}  // namespace

// ---- rating and device facts ------------------------------------------------------

bool DeviceTool::IsLowAndroidLevel() {
    int version = 0;
    try {
        version = engine::AndroidJavaClass(kBuildVersionClass).GetStaticInt("SDK_INT");
    } catch (const std::exception& e) {
        // An unreadable OS version must not push the device into the lowest tier.
        engine::Log::Warning(std::string("[DeviceTool]android version unknown: ") + e.what());
        return false;
    }
    engine::Log::Info("[DeviceTool]android version:" + std::to_string(version));
    // Only 19 itself matches; 18 and 20 both give false and are rated by memory alone.
    return version == 19;
}

DeviceLevel DeviceTool::MemoryLevel() {
    const int32_t memory = engine::SystemInfo::systemMemorySize();
    DeviceLevel level;
    // API level 19 is Low whatever its memory. Otherwise 1024 is still Low, 1025 and 2048 are
    // Medium, and 2049 is High.
    if (IsLowAndroidLevel() || memory <= 1024)
        level = DeviceLevel::Low;
    else if (memory <= 2048)
        level = DeviceLevel::Medium;
    else
        level = DeviceLevel::High;
    engine::Log::Info(std::string("[DeviceTool]DeviceLevel:") + LevelName(level) + ", memory:" + std::to_string(memory));
    return level;
}

void DeviceTool::SetLowMemoryLevel(bool on) {
    // Repeating the current value stops here, so the manager and the rating are touched only on a
    // real change.
    if (on == isLowMemoryLevel) return;
    isLowMemoryLevel = on;
    // Without a registered manager the flag is still kept and the rating still re-applied.
    if (auto* ext = AppFacade::Instance().GetManager<KrelGame::AssetBundleModule::AssetBundleExtManager>(
            ManagerName::AssetBundleExtManager))
        ext->SetLowDelayRemove(on);
    DeviceRating::UpdateMemory();
}

std::string DeviceTool::IP() {
    // Empty entries are skipped, so the fallback text is also the answer when the list holds
    // nothing but empty strings.
    for (const std::string& address : engine::Dns::GetHostAddresses(engine::Dns::GetHostName()))
        if (!address.empty()) return address;
    return "NO IP";
}

std::string DeviceTool::DeviceModel() { return engine::SystemInfo::deviceModel(); }

std::string DeviceTool::GPUName() { return engine::SystemInfo::graphicsDeviceName(); }

std::string DeviceTool::SocName() {
    try {
        return engine::AndroidJavaClass(kBuildClass).GetStaticString("HARDWARE");
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
        return e.what();
    }
}

engine::Rect DeviceTool::SafeArea() { return engine::Screen::safeArea(); }

engine::Vector2Int DeviceTool::RelResolution() {
    const engine::Resolution r = engine::Screen::currentResolution();
    return {r.width, r.height};
}

engine::Vector2Int DeviceTool::RawResolution() {
    // The first call captures whatever the screen reports at that moment, unless SetRawResolution
    // has supplied a size before.
    if (!_rawResolution) {
        _rawResolution = RelResolution();
        engine::Log::Info(engine::Format("RawResolution:{0} x {1}", _rawResolution->x, _rawResolution->y));
    }
    return *_rawResolution;
}

// Changes only the basis of later fits; the size in use stays until the next resolution request.
void DeviceTool::SetRawResolution(engine::Vector2Int size) { _rawResolution = size; }

// ---- resolution ---------------------------------------------------------------------

void DeviceTool::ResolutionLevel(int level) {
    engine::Log::Info("ResolutionLevel:" + std::to_string(level));
    // Must come before the table access, which subtracts 1: level 1 reads index 0, a target of 585
    // x 1040. Levels 3 and 4 share 1080 x 1920.
    if (level < 1 || level > int(DevWidth.size()))
        throw std::out_of_range("ResolutionLevel: no resolution level " + std::to_string(level));
    FitAndApply(float(DevWidth[size_t(level - 1)]), float(DevHeight[size_t(level - 1)]));
}

void DeviceTool::ResolutionLevel(int width, int height) {
    engine::Log::Info(engine::Format("ResolutionLevel:{0},{1}", width, height));
    // The interface gets the requested size, not the fitted one. The overload that takes a level
    // leaves the reference size alone.
    ScalerAdjust::SetReferenceResolution(width, height);
    FitAndApply(float(width), float(height));
}

// Widens or heightens (c, d) to the native aspect; the native size when the fit is not smaller on both sides.
void DeviceTool::FitAndApply(float c, float d) {
    // Example with a native size of 1080 x 2400, aspect 0.45: level 2 asks for 750 x 1334, which
    // is too wide at 0.56, so the height grows to 750 / 0.45 and the result is 750 x 1667. Level 3
    // asks for 1080 x 1920; its width is not below 1080, so the native size is used.
    const engine::Vector2Int native = RawResolution();
    const float W = float(native.x), H = float(native.y);
    // Keeps zero sides out of the divisions below. If the native size itself has a side of 0 or
    // less, KeepResolution ignores it.
    if (W <= 0 || H <= 0 || c <= 0 || d <= 0) {
        SetResolution(native.x, native.y);
        return;
    }
    const float a = W / H;
    if (c / d < a)
        c = a * d;
    else if (c / d > a)
        d = c / a;
    if (!(c < W && d < H)) {
        c = W;
        d = H;
    }
    // The native sides are whole numbers, so rounding up a smaller side cannot pass them.
    SetResolution(int(std::ceil(c)), int(std::ceil(d)));
}

void DeviceTool::SetResolution(int width, int height) {
    // The chosen size is stored apart from the applied one, so KeepResolution can be called again
    // later without arguments.
    _scaledWidth = width;
    _scaledHeight = height;
    engine::Log::Info(engine::Format("Resolution:{0},{1}", width, height));
    KeepResolution();
}

void DeviceTool::KeepResolution() {
    if (_scaledWidth <= 0 || _scaledHeight <= 0) return;
    const engine::Vector2 scaled{float(_scaledWidth), float(_scaledHeight)};
    // Other code may write realtimeResolution; a differing value there makes the next call apply
    // the chosen size again.
    if (realtimeResolution == scaled) return;
    // Updated before the events, so handlers read the new size, and a handler that calls
    // KeepResolution returns at the comparison above.
    realtimeResolution = scaled;
    engine::Log::Info("ResolutionScale:" + SizeText(realtimeResolution));
    engine::Screen::SetResolution(_scaledWidth, _scaledHeight, true);
    OnResolutionChanged.Raise();
    OnResolutionChangedAfter.Raise();
}

// ---- quality --------------------------------------------------------------------------

void DeviceTool::SetShaderLodLevel(int lod) {
    switch (lod) {
        case 100:
            engine::QualitySettings::SetGlobalMaximumLOD(100);
            m_eLodLevel = ShaderLodLevel::Low;
            break;
        case 200:
            engine::QualitySettings::SetGlobalMaximumLOD(200);
            m_eLodLevel = ShaderLodLevel::Medium;
            break;
        case 300:
        // 400 shares the limit and the class of 300. Values not listed change nothing, and the log
        // then shows the limit still in force.
        case 400:
            engine::QualitySettings::SetGlobalMaximumLOD(300);
            m_eLodLevel = ShaderLodLevel::High;
            break;
        default:
            break;
    }
    engine::Log::Info("[SetShaderLodLevel]" + std::to_string(engine::QualitySettings::globalMaximumLOD()));
}

void DeviceTool::SetAntiAliasing(int level) {
    // Levels 3 and 4 both become High. Outside 1 to 4 neither the class nor the engine setting
    // changes.
    if (level >= 1 && level <= 4) {
        m_eAALevel = level == 1 ? AntiAliasingLevel::Low : level == 2 ? AntiAliasingLevel::Medium : AntiAliasingLevel::High;
        // Multisampling stays off here whatever the class; only EnableAntiAliasing turns it on.
        engine::QualitySettings::SetAntiAliasing(0);
    }
    engine::Log::Info("[SetAntiAliasing]" + std::to_string(engine::QualitySettings::antiAliasing()));
}

void DeviceTool::EnableAntiAliasing(bool on) {
    // Acts only in the High class, so SetAntiAliasing has to choose that class first. In the lower
    // classes the call changes nothing.
    if (m_eAALevel == AntiAliasingLevel::High) engine::QualitySettings::SetAntiAliasing(on ? 2 : 0);
    engine::Log::Info("[EnableAntiAliasing]" + std::to_string(engine::QualitySettings::antiAliasing()));
}

void DeviceTool::SetTextureQuality(bool on) {
    // True selects the limit of 1, which ApplyGraphicLevel requests for levels above 2 and for the
    // Low memory tier.
    engine::QualitySettings::SetGlobalTextureMipmapLimit(on ? 1 : 0);
    engine::Log::Info("[SetTextureQuality]" + std::to_string(engine::QualitySettings::globalTextureMipmapLimit()));
}

void DeviceTool::SetLodBias(float bias) {
    engine::QualitySettings::SetLodBias(bias);
    engine::Log::Info(engine::Format("[SetLodBias]{0}", bias));
}

void DeviceTool::ApplyFPSLevel(int level) {
    // Level 2 and every unlisted level, such as 0 or 7, get 45.
    const int rate = level == 1 ? 60 : level == 3 ? 30 : 45;
    engine::Time::SetTargetFrameRate(rate);
    engine::Log::Info(engine::Format("[ApplyFPSLevel] level: {0}, frameRate: {1}", level, rate));
}

void DeviceTool::PostProcessSwitch(bool on) {
    CameraModule* camera = CameraModule::Instance();
    // The switch call takes no argument, so the flag has to be set before it.
    camera->IsPostProcessOn = on;
    camera->PostProcessSwitch();
    engine::Log::Info(engine::Format("[PostProcessSwitch]{0}", on));
}

void DeviceTool::SetRenderScale(float scale) {
    engine::Log::Info("【SetRenderScale】当前分辨率:" + SizeText(realtimeResolution));
    engine::Log::Info(engine::Format("【SetRenderScale】RenderScale:{0}", scale));
    engine::QualitySettings::SetRenderScale(scale);
    if (DynamicResolution* dynamic = DynamicResolution::Inst()) {
        // The bounds must be re-based before SceneChange, which works from the current scale.
        // While the component is stopped SceneChange returns at once, but the new bounds remain
        // for later.
        DynamicResolution::SetMaxSize(scale);
        dynamic->SceneChange();
    }
}

// Level 1 is the highest quality: resolution level 4, shader LOD 400, anti-aliasing level 4. Level
// 4 is the lowest: resolution level 1, LOD 100, anti-aliasing level 1 and the mipmap limit of 1.
// The resolution call comes first and throws for anything outside 1 to 4, so a bad level leaves
// the other settings untouched.
void DeviceTool::ApplyGraphicLevel(int lv) {
    ResolutionLevel(5 - lv);
    SetShaderLodLevel(500 - 100 * lv);
    SetAntiAliasing(5 - lv);
    SetTextureQuality(lv > 2 || MemoryLevel() == DeviceLevel::Low);
}

// Resets only the state held here; event handlers and values already passed to the engine stay as
// they are.
void DeviceTool::ResetForTests() {
    _rawResolution.reset();
    _scaledWidth = _scaledHeight = 0;
    realtimeResolution = engine::Vector2::zero;
    m_eLodLevel = ShaderLodLevel::Low;
    m_eAALevel = AntiAliasingLevel::Low;
    isLowMemoryLevel = false;
}
