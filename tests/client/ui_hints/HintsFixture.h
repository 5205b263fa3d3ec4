/*
 * Lets a test drive a widget from C++ or from Lua and read back, as one string, the calls that
 * reached the script. The fixture registers the types, fills the language table, packs the script
 * and then starts the Lua manager. Functions in the script append to the Lua table `calls`, which
 * Calls() joins with semicolons and ResetCalls() empties. The language module and service hold
 * static state, so they are cleared on both sides of a test.
 */
#pragma once
// The client's Lua host over a test script that records what the hint
// widgets call, the unit words in the "COMMON" table, the widget types
// registered and a server clock the tests set.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "client/net/netproto/ServerTime.h"
#include "client/startup/language/LanguageModule.h"
#include "client/startup/language/LanguageService.h"
#include "client/ui/BaseWidget/AnimationEventToLua.h"
#include "client/ui/BaseWidget/CountDownTimer.h"
#include "client/ui/BaseWidget/DelayTimeRemove.h"
#include "client/ui/BaseWidget/EffectPlayer.h"
#include "client/ui/BaseWidget/HPBarFollow.h"
#include "client/ui/BaseWidget/RedMarker.h"
#include "client/ui/BaseWidget/UITimer.h"
#include "client/ui/Other/UIReplaceDisplayItem.h"
#include "client/ui/Other/UI_MessageInfo_Update.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/scene/Prototype.h"
#include "engine/ui/CanvasTypes.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "tests/client/script/LuaClientFixture.h"

namespace hints {

// Every call the widgets make into Lua lands in `calls`, one text each.
inline constexpr const char* kRecordingLua = R"(
calls = {}
function note(s) calls[#calls + 1] = s end
function joined() return table.concat(calls, ";") end
function reset() calls = {} end
RedHintMgr = {}
local function id(m) return tostring(m.markID) .. (m.extID and ("/" .. m.extID) or "") end
function RedHintMgr.EnableMark(m) note("enable " .. id(m)) end
function RedHintMgr.DisableMark(m) note("disable " .. id(m)) end
function RedHintMgr.OnClick(m) note("click " .. id(m)) end
function Main() end
)";

class HintsFixture : public krel::test::LuaClientFixture {
protected:
    void SetUp() override {
        LuaClientFixture::SetUp();
        engine::RegisterCanvasTypes();
        engine::RegisterAnimationTypes();
        engine::Prototype::InstallAssetReader();
        RegisterDelayTimeRemove();
        RegisterCountDownTimer();
        RegisterUITimer();
        RegisterEffectPlayer();
        RegisterRedMarker();
        RegisterAnimationEventToLua();
        RegisterHPBarFollow();
        RegisterUIReplaceDisplayItem();
        RegisterUIMessageInfoUpdate();
        // The language data outlives a single test, so it is emptied before this test's words go
        // in.
        KrelGame::Language::LanguageModule::ResetForTests();
        LanguageService::Clear();
        // The words are looked up by number, and they are what a text such as "1d01h01m01s" is put
        // together from.
        KrelGame::Language::LanguageModule::Instance().SetStringConfigDict(
            {{"COMMON", {{16, "s"}, {17, "m"}, {18, "h"}, {19, "d"}}}});
        // The script has to be packed before InitStart, which starts Lua on it.
        PackScripts({{"Main.lua", kRecordingLua}});
        MakeLuaManager()->InitStart();
        // L() dereferences the manager's state without a check. A fatal failure here keeps the
        // test body from running without one.
        ASSERT_TRUE(manager->HasState());
        SetServerMs(1'800'000'000'000);
    }
    void TearDown() override {
        // The log is printed only for a failed test, and before the base class tears its part
        // down.
        if (HasFailure())
            for (const std::string& m : log->Messages()) std::fprintf(stderr, "log: %s\n", m.c_str());
        KrelGame::Language::LanguageModule::ResetForTests();
        LanguageService::Clear();
        LuaClientFixture::TearDown();
    }

    // The server clock reads `ms` now and runs on with the virtual clock.
    static void SetServerMs(double ms) {
        KrelGame::Network::ServerTime::Init(ms, ms);
        KrelGame::Network::ServerTime::Update(ms, ms);
    }
    static uint64_t ServerMs() { return KrelGame::Network::ServerTime::GetCurTime(); }

    engine::lua::LuaState& L() { return *manager->Lua(); }
    // Gives the first result as text. "(no result)" marks a chunk that returned nothing, which an
    // empty string could not be told from.
    std::string Run(const std::string& chunk) {
        auto r = L().DoStringResults(chunk);
        return r.empty() ? "(no result)" : r[0].ToString();
    }
    // The body is put behind "return", so it must be an expression, such as "function(x) end". No
    // result gives an empty function.
    engine::lua::LuaFunction Fn(const std::string& body) {
        auto r = L().DoStringResults("return " + body);
        return r.empty() ? engine::lua::LuaFunction() : r[0].ToFunction();
    }
    // Takes a table expression such as "{ name = 'owner' }", under the same rule as Fn.
    engine::lua::LuaTable Table(const std::string& body) {
        auto r = L().DoStringResults("return " + body);
        return r.empty() ? engine::lua::LuaTable() : r[0].ToTable();
    }
    // Empty when nothing was recorded, so a test can compare with "" to show that no call was
    // made.
    std::string Calls() { return Run("return joined()"); }
    void ResetCalls() { L().DoString("reset()"); }

    // An interface object with a label, as the countdown templates have it.
    static engine::Label* LabelObject(const std::string& name) {
        engine::GameObject* go = engine::GameObject::CreateWith<engine::RectTransform>(name);
        return go->AddComponent<engine::Label>();
    }
    // Counts the log messages that contain the text. A message that holds it twice still counts
    // once.
    int ErrorLines(const std::string& part) {
        int n = 0;
        for (const std::string& m : log->Messages())
            if (m.find(part) != std::string::npos) ++n;
        return n;
    }
};

}  // namespace hints
