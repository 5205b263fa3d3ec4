#include "client/platform/Device/DeviceTool.h"

#include <string>

#include "client/content/assetbundle/Load/AssetBundleExtManager.h"
#include "client/platform/Device/DeviceRating.h"
#include "client/script/ConstDefine/ManagerName.h"
#include "client/script/Framework/Core/AppFacade.h"
#include "engine/core/Log.h"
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
