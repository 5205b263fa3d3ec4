/*
 * Binds the native classes to a Lua state and checks that scripts and C++ read and write the same
 * device and scheduler settings. Those settings are static and outlive the test, so it restores
 * several of them at the end.
 */
#include <gtest/gtest.h>

#include "client/platform/Device/DeviceRating.h"
#include "client/platform/Device/DeviceTool.h"
#include "client/scene/SceneSchedulerNative.h"
#include "client/script/Lua/LuaBinder.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/lua/LuaState.h"

namespace {

TEST(DeviceBinding, ScriptsReadTheTierAndSwitchLowMemory) {
    engine::ScopedLogCapture log;
    engine::lua::LuaState lua;
    lua.Start();
    LuaBinder::Bind(lua);
    // Set before the first read; 2048 is expected to give MemoryLevel 1.
    engine::SystemInfo::SetSystemMemorySize(2048);
    // An empty result counts as false, so a chunk that returns nothing fails its expectation.
    auto eval = [&](const std::string& chunk) {
        auto r = lua.DoStringResults("return " + chunk);
        return !r.empty() && r[0].ToBool();
    };
    EXPECT_TRUE(eval("DeviceTool.MemoryLevel == 1 and DeviceTool.isLowMemoryLevel == false"));
    EXPECT_TRUE(eval("DeviceTool.IsLowAndroidLevel == false"));
    engine::SystemInfo::SetDeviceModel("Krel Phone 7");
    EXPECT_TRUE(eval("DeviceTool.DeviceModel == 'Krel Phone 7'"));
    // "return" takes an expression, so the assignment is wrapped in a function called on the spot.
    EXPECT_TRUE(eval("(function() DeviceTool.SetLowMemoryLevel(true) return DeviceTool.isLowMemoryLevel end)()"));
    EXPECT_TRUE(DeviceTool::isLowMemoryLevel);
    EXPECT_TRUE(eval("DeviceRating.UsingDelayRemoveTime == 0"));
    EXPECT_TRUE(eval("SceneSchedulerNative.GCMode == 1"));
    EXPECT_TRUE(eval("(function() SceneSchedulerNative.GCMode = 0 return SceneSchedulerNative.GCMode == 0 end)()"));
    EXPECT_EQ(SceneSchedulerNative::GCMode, SceneSchedulerGCMode::ALWAYS);
    EXPECT_TRUE(eval("not pcall(function() DeviceTool.MemoryLevel = 2 end)")) << "read only for scripts";
    // Every evaluation must leave the Lua stack balanced.
    EXPECT_EQ(lua.StackTop(), 0);
    DeviceTool::isLowMemoryLevel = false;
    engine::Platform::ResetForTests();
    DeviceRating::EnableDelayRemove = true;
    DeviceRating::CacheAllAssetsForResident = true;
}

}  // namespace
