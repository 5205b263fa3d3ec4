/*
 * Starts from the settings for ample memory and then cuts them back by tier, so a later call fully
 * replaces the result of an earlier one.
 */
#include "client/platform/Device/DeviceRating.h"

#include "client/platform/Device/DeviceTool.h"
#include "client/scene/SceneSchedulerNative.h"
#include "engine/core/Log.h"

void DeviceRating::UpdateMemory() {
    CacheAllAssetsForResident = true;
    EnableDelayRemove = true;
    SceneSchedulerNative::GCMode = SceneSchedulerGCMode::BELOW_THRESHOLD;
    switch (DeviceTool::MemoryLevel()) {
        // Medium keeps its resident assets and the threshold mode; only the removal delay drops to
        // 0.
        case DeviceLevel::Medium:
            EnableDelayRemove = false;
            break;
        case DeviceLevel::Low:
            CacheAllAssetsForResident = false;
            EnableDelayRemove = false;
            SceneSchedulerNative::GCMode = SceneSchedulerGCMode::ALWAYS;
            break;
        default:
            break;
    }
    engine::Log::Info("[DeviceRating] 更新内存分级对各配置的影响");
}
