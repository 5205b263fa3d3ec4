#pragma once
// A fresh engine and a started Lua state per test; every test ends with the
// Lua stack as it found it.
#include <gtest/gtest.h>

#include "tests/support/EngineFixture.h"
#include "engine/lua/LuaState.h"

namespace krel::test {

class LuaFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        lua = std::make_unique<engine::lua::LuaState>();
        lua->Start();
        top = lua->StackTop();
    }
    void TearDown() override {
        if (lua && lua->IsOpen()) {
            EXPECT_EQ(lua->StackTop(), top) << "the Lua stack is not balanced";
        }
        lua.reset();
        EngineFixture::TearDown();
    }
    // Runs a chunk and answers its first result.
    engine::lua::LuaValue Eval(const std::string& chunk) {
        auto r = lua->DoStringResults(chunk);
        return r.empty() ? engine::lua::LuaValue() : r[0];
    }

    std::unique_ptr<engine::lua::LuaState> lua;
    int top = 0;
};

}  // namespace krel::test
