#include "client/platform/Device/DeviceTool.h"

#include <cmath>
#include <string>

#include "client/content/assetbundle/Load/AssetBundleExtManager.h"
#include "client/platform/Device/DeviceRating.h"
#include "client/script/ConstDefine/ManagerName.h"
#include "client/script/Framework/Core/AppFacade.h"
#include "client/ui/Adapter/ScalerAdjust.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/SystemInfo.h"
#include "engine/core/Screen.h"
#include "engine/core/SystemInfo.h"

namespace {
const char* LevelName(DeviceLevel level) {
    switch (level) {
        case DeviceLevel::Low: return "Low";
        case DeviceLevel::Medium: return "Medium";
        case DeviceLevel::High: return "High";
        case DeviceLevel::Very_High: return "Very_High";
    }
    return "Low";
}
}  // namespace

bool DeviceTool::IsLowAndroidLevel() {
    engine::Log::Info("[DeviceTool]android version:" + std::to_string(androidApiLevel));
    return androidApiLevel == 19;
}

DeviceLevel DeviceTool::MemoryLevel() {
    const int32_t memory = engine::SystemInfo::systemMemorySize();
    DeviceLevel level;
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
    if (on == isLowMemoryLevel) return;
    isLowMemoryLevel = on;
    if (auto* ext = AppFacade::Instance().GetManager<KrelGame::AssetBundleModule::AssetBundleExtManager>(
            ManagerName::AssetBundleExtManager))
        ext->SetLowDelayRemove(on);
    DeviceRating::UpdateMemory();
}

void DeviceTool::KeepResolution() {}

// ---- screen adaptation: resolution and safe areas ---------------------------

engine::Rect DeviceTool::SafeArea() { return engine::Screen::safeArea(); }

void DeviceTool::ResolutionLevel(int width, int height) {
    engine::Log::Info(engine::Format("ResolutionLevel:{0},{1}", width, height));
    ScalerAdjust::SetReferenceResolution(width, height);
    if (width <= 0 || height <= 0) return;
    engine::Resolution native = engine::Screen::currentResolution();
    if (native.width <= 0 || native.height <= 0) return;
    const double nativeAspect = double(native.width) / double(native.height);
    int w = width, h = height;
    if (nativeAspect > double(width) / double(height)) w = int(std::ceil(double(height) * nativeAspect));
    else h = int(std::ceil(double(width) / nativeAspect));
    if (native.width <= w || native.height <= h) return;
    engine::Screen::SetResolution(w, h, true);
}
// ---- end of screen adaptation ------------------------------------------------

std::string DeviceTool::DeviceModel() { return engine::SystemInfo::deviceModel(); }
