/*
 * Checks what Lua scripts can see of the resource code: which names the binder publishes, which it
 * keeps back, and that calls through it return the expected results. Each test gets its own Lua
 * state, bound after the base fixture has made the modules and dropped before they are reset.
 */
#include <memory>
#include <string>

#include "ResourceFixture.h"
#include "client/script/Lua/LuaBinderResource.h"
#include "engine/lua/LuaState.h"

namespace restest {
namespace {

class ResourceBindingTest : public ResourceFixture {
protected:
    void SetUp() override {
        ResourceFixture::SetUp();
        lua = std::make_unique<engine::lua::LuaState>();
        lua->Start();
        BindResource(*lua);
    }
    void TearDown() override {
        lua.reset();
        ResourceFixture::TearDown();
    }
    // Puts return in front of the text, so it must be an expression and can't hold statements. A
    // chunk that gives no values counts as false.
    bool Eval(const std::string& chunk) {
        auto r = lua->DoStringResults("return " + chunk);
        return !r.empty() && r[0].ToBool();
    }
    std::unique_ptr<engine::lua::LuaState> lua;
};

TEST_F(ResourceBindingTest, MembersReachableAndThePoolModuleHidden) {
    for (const char* path :
         {"KrelGame.Resource.ResourceModule.LoadPrefabAsync", "KrelGame.Resource.ResourceModule.CloseCallBack",
          "KrelGame.Resource.ResourceModule.ReleaseResource", "KrelGame.Resource.ResourceModule.GetDefaultConfigPath",
          "KrelGame.Resource.ResourceModuleHelper.LoadPrefabAsyncAndCreateActorCtrl",
          "KrelGame.Resource.ResourceModuleHelper.ReleasePool", "KrelGame.Resource.GameObjectPool",
          "KrelGame.Resource.PoolCtrl", "KrelPrefabPool.CreateAsync", "KrelPrefabPool.UnSpwan", "QuorlActorCtrl"})
        EXPECT_FALSE(lua->GetValue(path).IsNil()) << path;
    // An unpublished path reads as nil, so hidden names go through the same lookup as the
    // published ones.
    for (const char* hidden : {"KrelGame.Resource.PoolModule", "PoolModule", "KrelPrefabPool.RefCount",
                               "KrelGame.Resource.ResourceModuleHelper._BeforeGoPoolCreate",
                               "KrelGame.Resource.ResourceModuleHelper.UnloadSEBundle"})
        EXPECT_TRUE(lua->GetValue(hidden).IsNil()) << hidden;
    EXPECT_TRUE(Eval("PoolRootType.ACTOR == 0 and PoolRootType.UI == 3"));
    EXPECT_TRUE(Eval("KrelGame.Resource.ResourceModule.GetDefaultConfigPath('a/b') == 'a//b'"));
    // A name without a folder is a script error, not a crash.
    EXPECT_TRUE(Eval("not pcall(KrelGame.Resource.ResourceModule.GetDefaultConfigPath, 'x')"));
    // Ids restart at 1 for each test, so this must stay the first registration here.
    EXPECT_TRUE(Eval("KrelGame.Resource.ResourceModule.AddCallBack(nil) == 1"));
    EXPECT_TRUE(Eval("KrelGame.Resource.ResourceModuleHelper.EnableUnloadImmediate == false"));
}

}  // namespace
}  // namespace restest
