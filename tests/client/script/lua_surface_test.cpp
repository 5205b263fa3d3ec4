// What the scripts see of the native side, checked in a Lua state started the
// way the client starts it (constants, Main.lua, Main).
#include <gtest/gtest.h>

#include "LuaClientFixture.h"
#include "client/content/utilities/PlatformHelper.h"
#include "client/script/Manager/GameManager.h"

namespace krel::test {
namespace {

enum class Kind { Property, Function, Constructor, Absent };
enum class Access { Any, ReadOnly, Writable };

// One row per member. `owner` is a Lua expression: a module path, or one of
// the instances the fixture names (`gm`: the registered game manager).
// Property rows write the value they read back and expect the access given.
// Constructor rows name "New" and call it without arguments.
struct Member {
    const char* owner;
    const char* member;
    Kind kind;
    Access access = Access::Any;
};

constexpr Member kMembers[] = {
    // Game manager and its modules.
    {"Tovrel.GameManager", "ExecuteFrameTime", Kind::Property, Access::Writable},
    {"Tovrel.GameManager", "LoicFrameTime", Kind::Property, Access::Writable},
    {"Tovrel.GameManager", "OnReseting", Kind::Property, Access::ReadOnly},
    {"Tovrel.GameManager", "OnClearCache", Kind::Property, Access::Writable},
    {"gm", "Init", Kind::Function},
    {"gm", "LuaOK", Kind::Function},
    {"gm", "GetGameModule", Kind::Function},
    {"gm", "GetLogicFrame", Kind::Function},
    {"gm", "GetBattleLogicFrame", Kind::Function},
    {"gm", "SetTimeScale", Kind::Function},
    {"gm", "GetTimeScale", Kind::Function},
    {"gm", "Reset", Kind::Absent},
    {"gm", "RegisterGameModule", Kind::Absent},
    {"GameModule", "New", Kind::Constructor},
    {"GameModule", "OnStart", Kind::Function},
    {"GameModule", "OnUpdate", Kind::Function},
    {"GameModule", "OnScaledFixedUpdate", Kind::Function},
    {"GameModule", "OnUnscaledFixedUpdate", Kind::Function},
    {"GameModule", "OnLateUpdate", Kind::Function},
    {"GameModule", "Close", Kind::Function},
    // Platform flag.
    {"KrelGame.Utilities.PlatformHelper", "New", Kind::Constructor},
    {"KrelGame.Utilities.PlatformHelper", "ForceWebPlatform", Kind::Property, Access::Writable},
    {"KrelGame.Utilities.PlatformHelper", "IsWebPlatform", Kind::Property, Access::ReadOnly},
    // Tracked preferences and cache folders.
    {"KrelGame.Resource.KrelPlayerPrefs", "SetInt", Kind::Function},
    {"KrelGame.Resource.KrelPlayerPrefs", "GetString", Kind::Function},
    {"KrelGame.Resource.KrelPlayerPrefs", "DeleteKey", Kind::Function},
    {"KrelGame.Resource.KrelPlayerPrefs", "ClearAll", Kind::Function},
    {"KrelGame.Resource.KrelPlayerPrefs", "GetCachedKeys", Kind::Absent},
    {"KrelGame.Resource.KrelPlayerPrefs", "SaveKey", Kind::Absent},
    {"FileCacheManager", "Instance", Kind::Property, Access::ReadOnly},
    {"FileCacheManager", "GetFilePath", Kind::Function},
    {"FileCacheManager", "GetFolderPath", Kind::Function},
    {"FileCacheManager", "GetFilePathWithExt", Kind::Absent},
    // Throttled callbacks and count-downs.
    {"CDUnit", "New", Kind::Constructor},
    {"CDUnit.New()", "Interval", Kind::Property, Access::Writable},
    {"DelayLuaFun", "New", Kind::Constructor},
    {"DelayLuaFun.New()", "LastTriggerTime", Kind::Property, Access::ReadOnly},
    {"DelayLuaFun.New()", "LastToggleTime", Kind::Property, Access::ReadOnly},
    // Engine module, value types included.
    {"KrelEngine", "Vector2", Kind::Function},
    {"KrelEngine", "Vector3", Kind::Function},
    {"KrelEngine", "Vector4", Kind::Function},
    {"KrelEngine", "Color", Kind::Function},
    {"KrelEngine", "Quaternion", Kind::Function},
    {"KrelEngine", "Rect", Kind::Function},
    {"KrelEngine.Time", "deltaTime", Kind::Property, Access::ReadOnly},
    {"KrelEngine.Time", "timeScale", Kind::Property, Access::Writable},
    {"KrelEngine.GameObject", "New", Kind::Constructor},
    // Framework classes the scripts cannot reach.
    {"_G", "AppFacade", Kind::Absent},
    {"_G", "Facade", Kind::Absent},
    {"_G", "Controller", Kind::Absent},
    {"_G", "LuaManager", Kind::Absent},
    {"_G", "TimerManager", Kind::Absent},
    {"_G", "ScriptTimer", Kind::Absent},
    {"_G", "WordFilter", Kind::Absent},
    {"Tovrel", "LuaManager", Kind::Absent},
};

// Returns "" when the member has the row's shape, else what differs.
const char* kCheck = R"LUA(
function __check_member(ownerExpr, member, kind, access)
  local okOwner, owner = pcall(loadstring("return " .. ownerExpr))
  if not okOwner or owner == nil then return "owner missing: " .. tostring(owner) end
  local okRead, v = pcall(function() return owner[member] end)
  if kind == "absent" then
    if okRead and v ~= nil then return "present (" .. type(v) .. ")" end
    return ""
  end
  if not okRead then return "reading fails: " .. tostring(v) end
  if v == nil then return "missing" end
  if kind == "function" then
    -- value types are callable tables
    local mt = getmetatable(v)
    if type(v) ~= "function" and not (type(v) == "table" and mt and mt.__call) then
      return "not callable: " .. type(v)
    end
  elseif kind == "constructor" then
    if type(v) ~= "function" then return "no constructor" end
    local okNew, obj = pcall(v)
    if not okNew or type(obj) ~= "userdata" then return "constructor fails: " .. tostring(obj) end
  elseif kind == "property" then
    if type(v) == "function" then return "reads as a function" end
    local okWrite, err = pcall(function() owner[member] = v end)
    if access == "writable" and not okWrite then return "not writable: " .. tostring(err) end
    if access == "readonly" then
      if okWrite then return "writable" end
      if not tostring(err):find("read%-only") then return "write fails without saying read-only: " .. tostring(err) end
    end
  end
  return ""
end
)LUA";

const char* KindName(Kind k) {
    switch (k) {
        case Kind::Property: return "property";
        case Kind::Function: return "function";
        case Kind::Constructor: return "constructor";
        case Kind::Absent: return "absent";
    }
    return "";
}

class ScriptSurface : public LuaClientFixture {
protected:
    void SetUp() override {
        LuaClientFixture::SetUp();
        PackScripts({{"Main.lua", "function Main() sample_main = true end"}});
        MakeLuaManager()->InitStart();
        ASSERT_TRUE(manager->HasState());
        gm = AppFacade::Instance().GetManager<Tovrel::GameManager>("GameManager");
        manager->Lua()->Set("gm", gm);
        manager->Lua()->DoString(kCheck);
    }
    void TearDown() override {
        KrelGame::Utilities::PlatformHelper::SetForceWebPlatform(false);
        LuaClientFixture::TearDown();
    }
    std::string Run(const std::string& chunk) {
        auto r = manager->Lua()->DoStringResults(chunk);
        return r.empty() ? "(no result)" : r[0].ToString();
    }
    Tovrel::GameManager* gm = nullptr;
};

TEST_F(ScriptSurface, EveryMemberHasItsShape) {
    ASSERT_TRUE(Global("sample_main").ToBool()) << "started through Main";
    for (const Member& m : kMembers) {
        const char* access = m.access == Access::ReadOnly ? "readonly" : m.access == Access::Writable ? "writable" : "any";
        std::string chunk = std::string("return __check_member([[") + m.owner + "]], [[" + m.member + "]], '" +
                            KindName(m.kind) + "', '" + access + "')";
        EXPECT_EQ(Run(chunk), "") << m.owner << "." << m.member << " as " << KindName(m.kind);
    }
}

TEST_F(ScriptSurface, MembersReachTheNativeValues) {
    EXPECT_EQ(Run("local m = gm:GetGameModule('NormalScriptTimer') return tostring(m ~= nil and m == gm:GetGameModule('NormalScriptTimer'))"),
              "true");
    EXPECT_NE(Run("return select(2, pcall(gm.GetGameModule, gm, 'X'))").find("'X' was not present"), std::string::npos);

    manager->Lua()->DoString("Tovrel.GameManager.ExecuteFrameTime = 0.02");
    EXPECT_FLOAT_EQ(Tovrel::GameManager::ExecuteFrameTime, 0.02f);
    uint64_t before = gm->CurUnscaledFrame();
    gm->Tick(0.1f, 0.1f);
    EXPECT_EQ(gm->CurUnscaledFrame() - before, 5u) << "the next frame steps by the script's length";
    Tovrel::GameManager::ExecuteFrameTime = 0.05f;
    EXPECT_EQ(Run("return tostring(Tovrel.GameManager.ExecuteFrameTime)"), "0.050000000745058") << "reads the native value";

    EXPECT_EQ(Run("return tostring(KrelGame.Utilities.PlatformHelper.IsWebPlatform)"), "false");
    manager->Lua()->DoString("KrelGame.Utilities.PlatformHelper.ForceWebPlatform = true");
    EXPECT_EQ(Run("return tostring(KrelGame.Utilities.PlatformHelper.IsWebPlatform)"), "true");
    EXPECT_TRUE(KrelGame::Utilities::PlatformHelper::IsWebPlatform());

    EXPECT_EQ(Run("return tostring(KrelEngine.Vector3.New(1, 2, 3).y)"), "2");
    EXPECT_EQ(Run("return tostring(KrelEngine.Vector3 == Vector3)"), "true");
}

}  // namespace
}  // namespace krel::test
