#pragma once
// A script fixture with a started Lua state holding every binding; each test
// must leave its stack as it found it.
#include <memory>
#include <string>

#include "ScriptFixture.h"
#include "client/script/Lua/LuaBinder.h"
#include "engine/lua/LuaState.h"

namespace krel::test {

class BoundLuaFixture : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        lua = std::make_unique<engine::lua::LuaState>();
        lua->Start();
        LuaBinder::Bind(*lua);
    }
    void TearDown() override {
        EXPECT_EQ(lua->StackTop(), 0) << "the Lua stack is not balanced";
        lua.reset();
        ScriptFixture::TearDown();
    }
    // The chunk's first result as a truth value.
    bool Eval(const std::string& chunk) {
        auto r = lua->DoStringResults("return " + chunk);
        return !r.empty() && r[0].ToBool();
    }
    std::unique_ptr<engine::lua::LuaState> lua;
};

}  // namespace krel::test
