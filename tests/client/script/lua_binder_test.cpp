#include <gtest/gtest.h>

#include "BoundLuaFixture.h"
#include "client/script/Lua/LuaBinder.h"
#include "client/script/Manager/GameManager.h"
#include "engine/lua/LuaState.h"

namespace krel::test {
namespace {

class LuaBinderTest : public BoundLuaFixture {};

TEST_F(LuaBinderTest, ModulePathsReachTheirClassesAndTheFrameworkStaysHidden) {
    EXPECT_TRUE(log->HasPart("Register lua type cost time: "));
    for (const char* path :
         {"Tovrel.GameManager", "Tovrel.Util", "Tovrel.LuaHelper", "Tovrel.PanelManager", "Tovrel.DownloadManager",
          "GameModule", "View", "Base", "Manager", "DelayLuaFun", "CDUnit", "DebugConfig", "FileCacheManager",
          "CameraModule", "KrelGame.Resource.KrelPlayerPrefs", "KrelGame.Resource.ResourceModule",
          "KrelGame.Utilities.PlatformHelper", "KrelGame.StartUp.Login.LoginRecord",
          "KrelGame.StartUp.Login.LoginRecord.Data", "PackageCustomSystem.PackageCustomCfgMgr", "MemoryInfo.MemoryInfo",
          "KrelEngine.GameObject", "KrelEngine.Transform", "KrelEngine.Time", "KrelEngine.Debug", "KrelEngine.Vector3"})
        EXPECT_FALSE(lua->GetValue(path).IsNil()) << path;
    for (const char* hidden : {"AppFacade", "Facade", "Controller", "LuaManager", "TimerManager", "ScriptTimer",
                               "WordFilter", "Tovrel.AppFacade", "Tovrel.LuaManager", "Tovrel.TimerManager"})
        EXPECT_TRUE(lua->GetValue(hidden).IsNil()) << hidden;
}

TEST_F(LuaBinderTest, ScriptsUseTheBoundClasses) {
    EXPECT_TRUE(Eval("Tovrel.Util.Uid('zone_12_345') == '345' and Tovrel.Util.Int(3.5) == 4 and Tovrel.Util.Float(2.5) == 2.5"));
    EXPECT_TRUE(Eval("Tovrel.Util.GetFileNameFromUrl('http://h/a/b.c.zip') == 'b.c' and Tovrel.Util.GetFileNameFromUrl('') == nil"));
    EXPECT_TRUE(Eval("(function() local h, n = Tovrel.Util.md5file('/no/such/file') return h == '' and int64.equals(n, 0) end)()"));
    EXPECT_TRUE(Eval("Tovrel.Util.md5('abc') == '900150983cd24fb0d6963f7d28e17f72'"));
    EXPECT_TRUE(Eval("Tovrel.Util.EncryptBuff('\\1\\0', 0x103) == '\\2\\3'"));
    EXPECT_TRUE(Eval("(function() local c = CDUnit.New(2) c:Trigger() return c:IsInCountDown() and c.Interval == 2 end)()"));
    EXPECT_TRUE(Eval("DelayLuaFun.New().LastTriggerTime == 0 and DelayLuaFun.New().LastToggleTime == 0"));
    EXPECT_TRUE(Eval("not pcall(function() DelayLuaFun.New().LastToggleTime = 1 end)")) << "read only for scripts";
    EXPECT_TRUE(Eval("DebugConfig.Instance == nil and DebugConfig.Init('{\"gm_view_flag\": true}') and DebugConfig.Instance.gm_view_flag"));
    EXPECT_TRUE(log->Has(engine::LogType::Warning, "[DebugConfig]not initialize"));
    EXPECT_TRUE(Eval("select(2, pcall(Tovrel.Util.GetFileText, '/no/such/file')):find('no/such/file') ~= nil"))
        << "a native failure reaches the script as a Lua error";
}

TEST_F(LuaBinderTest, TheInterfaceCameraIsACameraForScripts) {
    EXPECT_TRUE(Eval("(function() local c = Tovrel.Util.GetUICamera() c.orthographic = true c.orthographicSize = 6.67 "
                     "return c.orthographic and math.abs(c.orthographicSize - 6.67) < 1e-5 and c.aspect > 0 "
                     "and c.gameObject.name == 'UICamera' and c.enabled end)()"));
    EXPECT_TRUE(Eval("(function() local c = Tovrel.Util.GetUICamera() local p = c:ViewportToWorldPoint(Vector3.New(0.5, 0.5, 1)) "
                     "local s = c:WorldToScreenPoint(p) return math.abs(s.z - 1) < 1e-4 end)()"));
    EXPECT_TRUE(Eval("not pcall(function() Tovrel.Util.GetUICamera().aspect = 2 end)")) << "read only for scripts";
}

TEST_F(LuaBinderTest, ADestroyedManagerReadsAsNil) {
    Tovrel::GameManager* gm = MakeGameManager();
    lua->Set("gm", gm);
    EXPECT_TRUE(Eval("gm ~= nil and gm:GetTimeScale() == 1"));
    engine::Object::DestroyImmediate(gm->gameObject());
    EXPECT_TRUE(Eval("IsNull(gm)"));
    EXPECT_TRUE(Eval("not pcall(function() return gm:GetTimeScale() end)"));
}

}  // namespace
}  // namespace krel::test
