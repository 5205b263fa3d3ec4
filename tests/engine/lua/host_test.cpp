/*
 * Runs Lua scripts inside the engine's frame loop. Files come through a LuaFileReader, beat events
 * fire from a LuaLooper component on a GameObject, and coroutines are resumed as Step moves the
 * virtual clock. MakeLooper comes before beats and routines are used, since the looper ties the
 * state to the frame and is the host that routines are registered on. A handler or coroutine that
 * raises during a frame is logged and the frame goes on, while errors in direct calls are thrown
 * to the caller.
 */
#include <gtest/gtest.h>

#include "LuaFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/lua/LuaLooper.h"
#include "engine/lua/LuaRoutines.h"

namespace {

using engine::LogType;
using engine::lua::LuaException;

// Scripts from memory; refuses names ending in "_S" like a client would.
class MemoryReader : public engine::lua::LuaFileReader {
public:
    std::map<std::string, std::string> files;
    std::vector<std::string> asked;
    std::optional<std::string> ReadFile(const std::string& name) override {
        asked.push_back(name);
        // The size test goes first because `size() - 2` would wrap around for a shorter name.
        if (name.size() > 2 && name.compare(name.size() - 2, 2, "_S") == 0)
            throw std::runtime_error("can't read " + name + ": invalid client file");
        auto it = files.find(name);
        if (it == files.end()) return std::nullopt;
        return it->second;
    }
};

class LuaHost : public krel::test::LuaFixture {
protected:
    engine::GameObject* root = nullptr;
    engine::lua::LuaLooper* looper = nullptr;
    void MakeLooper() {
        root = engine::GameObject::Create("root");
        looper = root->AddComponent<engine::lua::LuaLooper>();
        looper->SetState(lua.get());
    }
};

TEST_F(LuaHost, RequireAndDoFileGoThroughTheReader) {
    // Constructing the reader is enough to put it in use: nothing below hands it to the state, yet
    // `asked` fills up.
    MemoryReader reader;
    reader.files["login/Login"] = "return { name = 'login' }";
    reader.files["Main.lua"] = "loaded_main = (require('login.Login').name == 'login') return 7";
    EXPECT_EQ(lua->DoFile("Main.lua")[0].ToNumber(), 7);
    EXPECT_TRUE(lua->GetValue("loaded_main").ToBool());
    // DoFile passes its name on as given, while `require` turns dots into slashes and adds no
    // extension.
    EXPECT_EQ(reader.asked, (std::vector<std::string>{"Main.lua", "login/Login"}));

    try {
        lua->Require("battle.Skill_S");
        FAIL() << "no error";
    } catch (const LuaException& e) {
        EXPECT_NE(e.message().find("can't read battle/Skill_S: invalid client file"), std::string::npos) << e.message();
    }
    try {
        lua->Require("missing.Mod");
        FAIL() << "no error";
    } catch (const LuaException& e) {
        EXPECT_NE(e.message().find("missing/Mod"), std::string::npos) << e.message();
    }
    EXPECT_THROW(lua->DoFile("Nope.lua"), LuaException);
    reader.files["Bad.lua"] = "x = = 1";
    EXPECT_THROW(lua->DoFile("Bad.lua"), LuaException);
}

TEST_F(LuaHost, LooseFilesStayInsideTheirFolders) {
    engine::lua::LuaFileReader reader;
    EXPECT_EQ(reader.ReadFile("../etc/passwd"), std::nullopt);
    EXPECT_EQ(reader.ReadFile("/etc/passwd"), std::nullopt);
}

TEST_F(LuaHost, BeatsFireEachFrameInOrder) {
    MakeLooper();
    lua->DoString(R"(
        order = {}
        UpdateBeat:Add(function(dt) order[#order + 1] = "u" .. dt end)
        LateUpdateBeat:Add(function() order[#order + 1] = "l" end)
        FixedUpdateBeat:Add(function(self, fdt) order[#order + 1] = self.tag end, { tag = "f" })
        UpdateBeat:Add(function() error("bad handler") end)
    )");
    // The fixed step equals the frame step, so each Step holds one fixed beat, ahead of update and
    // late update. 0.25 is exact in a float, which keeps the text at `u0.25`.
    engine::Time::SetFixedDeltaTime(0.25f);
    Step(0.25);
    Step(0.25);
    EXPECT_EQ(Eval("return table.concat(order, ',')").ToStringRef(), "f,u0.25,l,f,u0.25,l");
    // The failing handler is logged each time and the others still ran.
    EXPECT_EQ(log->CountPart("bad handler"), 2u);
    EXPECT_EQ(log->Count(LogType::Exception), 2u);

    engine::Object::DestroyImmediate(root);
    Step(0.25);
    EXPECT_EQ(Eval("return #order").ToNumber(), 6);
}

TEST_F(LuaHost, RoutinesWaitOnTheVirtualClock) {
    MakeLooper();
    lua->RegisterRoutines(looper);
    lua->DoString(R"(
        marks = {}
        local function mark(s) marks[#marks + 1] = s end
        child = StartCoroutine(function()
            mark("c0") WaitForSeconds(1.0) mark("c1")
        end)
        parent = StartCoroutine(function(a)
            mark(a) Yield() mark("p1") WaitForRoutine(child) mark("p2")
            WaitForFixedUpdate() mark("p3") WaitForEndOfFrame() mark("p4")
        end, "p0")
        failing = StartCoroutine(function() Yield() error("routine failed") end)
    )");
    // StartCoroutine runs its function at once up to the first wait, so both marks are there
    // before any Step.
    EXPECT_EQ(Eval("return table.concat(marks, ',')").ToStringRef(), "c0,p0");
    engine::Time::SetFixedDeltaTime(0.5f);
    Step(0.5);
    EXPECT_EQ(Eval("return table.concat(marks, ',')").ToStringRef(), "c0,p0,p1");
    EXPECT_EQ(log->CountPart("routine failed"), 1u);
    Step(0.5);  // one second has passed
    // The child's wait of 1.0 ends after two steps of 0.5, and the parent waiting on it goes on in
    // the same frame, so c1 and p2 arrive together.
    EXPECT_EQ(Eval("return table.concat(marks, ',')").ToStringRef(), "c0,p0,p1,c1,p2");
    Step(0.5);
    EXPECT_EQ(Eval("return table.concat(marks, ',')").ToStringRef(), "c0,p0,p1,c1,p2,p3,p4");
    EXPECT_FALSE(Eval("return IsCoroutineRunning(parent)").ToBool());
    EXPECT_EQ(lua->routines()->Count(), 0u);

    lua->DoString("stopped = StartCoroutine(function() WaitForSeconds(5) done = true end)");
    EXPECT_TRUE(Eval("return IsCoroutineRunning(stopped)").ToBool());
    lua->DoString("StopCoroutine(stopped)");
    // Six seconds outlast the wait of 5, so an unset `done` comes from the stop and not from too
    // little time.
    Step(6);
    EXPECT_TRUE(lua->GetValue("done").IsNil());
    EXPECT_THROW(lua->DoString("WaitForSeconds(1)"), LuaException);  // not inside a routine
}

TEST_F(LuaHost, RoutinesEndWithTheirHostAndWithTheState) {
    MakeLooper();
    lua->RegisterRoutines(looper);
    lua->DoString("StartCoroutine(function() while true do Yield() ticks = (ticks or 0) + 1 end end)");
    Step(0.1);
    Step(0.1);
    EXPECT_EQ(lua->GetValue("ticks").ToNumber(), 2);
    root->SetActive(false);
    Step(0.1);
    EXPECT_EQ(lua->GetValue("ticks").ToNumber(), 2);
    // Deactivating the host ends its routines rather than pausing them.
    EXPECT_EQ(lua->routines()->Count(), 0u);
    root->SetActive(true);
    lua->DoString("StartCoroutine(function() while true do Yield() end end)");
    lua->Dispose();
    // Nothing is asserted: the step just has to pass with a routine still waiting when its state
    // closed.
    Step(0.1);
}

}  // namespace
