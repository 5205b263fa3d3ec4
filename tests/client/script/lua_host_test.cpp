#include <gtest/gtest.h>

#include "LuaClientFixture.h"
#include "client/content/resource/Loader/ResourceModule.h"
#include "client/script/Lua/LuaLoader.h"
#include "client/script/Manager/LuaHostPrep.h"
#include "client/script/Utility/Util.h"
#include "engine/core/Time.h"
#include "engine/lua/LuaException.h"
#include "engine/lua/LuaLooper.h"

namespace krel::test {
namespace {

using engine::LogType;
using engine::lua::LuaValue;

const char* kMain = R"(
main_saw_module = MODULE_GAMECLIENT
main_saw_gm = GM_GAMECLIENT
main_saw_sdk = GAMECLIENT_SDKMODE and VERSION_0_9_0_OR_NEWER
main_saw_cjson = package.loaded["cjson"] ~= nil and package.loaded["cjson.safe"] ~= nil
login = require("login.Login")
function Main()
  main_calls = (main_calls or 0) + 1
  updates, lates, fixeds = 0, 0, 0
  UpdateBeat:Add(function() updates = updates + 1 end)
  LateUpdateBeat:Add(function() lates = lates + 1 end)
  FixedUpdateBeat:Add(function() fixeds = fixeds + 1 end)
end
)";

class LuaHostClient : public LuaClientFixture {
protected:
    void PackDefault(std::map<std::string, std::string> extra = {}) {
        extra.emplace("Main.lua", kMain);
        extra.emplace("login/Login.lua", "return { name = 'login' }");
        PackScripts(extra);
    }
};

TEST_F(LuaHostClient, StartRunsConstantsThenMainAndTheBeatsFire) {
    PackDefault();
    MakeLuaManager()->InitStart();
    ASSERT_TRUE(manager->HasState());
    EXPECT_TRUE(Global("main_saw_module").ToBool()) << "constants chunk before Main.lua";
    EXPECT_EQ(Global("main_saw_gm"), LuaValue(false)) << "no debug switches loaded";
    EXPECT_TRUE(Global("main_saw_sdk").ToBool());
    EXPECT_TRUE(Global("main_saw_cjson").ToBool()) << "cjson preloaded before any script";
    EXPECT_EQ(Global("login.name").ToStringRef(), "login") << "a plain module loads from its bundle";
    EXPECT_EQ(Global("main_calls").ToNumber(), 1);
    EXPECT_TRUE(log->HasPart("Register lua type cost time: "));
    EXPECT_EQ(log->Count(LogType::Error) + log->Count(LogType::Exception), 0u) << ::testing::PrintToString(log->Messages());

    engine::Time::SetFixedDeltaTime(0.02f);
    Step(0.1, 3);
    EXPECT_EQ(Global("updates").ToNumber(), 3);
    EXPECT_EQ(Global("lates").ToNumber(), 3);
    EXPECT_GE(Global("fixeds").ToNumber(), 14);
}

// A state made ahead, part way or whole, is what the next start takes, once;
// the start after that makes its own.
TEST_F(LuaHostClient, AStateMadeAheadIsTakenOnceWithItsWholeBinding) {
    PackDefault();
    {
        LuaHostPrep prep;
        ASSERT_EQ(LuaHostPrep::Current(), &prep);
        EXPECT_TRUE(prep.Step());  // the state and its native modules
        EXPECT_TRUE(prep.Step());  // the first piece of the binding; the rest when taken
        MakeLuaManager()->InitStart();
        EXPECT_TRUE(prep.Done());
        EXPECT_FALSE(prep.Step());
        ASSERT_TRUE(manager->HasState());
        EXPECT_EQ(Global("main_calls").ToNumber(), 1);
        EXPECT_TRUE(Global("main_saw_cjson").ToBool());
        manager->DoString("bound_last = LuaPlayer ~= nil and type(Tovrel.Util.CallMethod) == 'function'");
        EXPECT_TRUE(Global("bound_last").ToBool()) << "the pieces left were bound at the take";
        EXPECT_EQ(log->CountPart("Register lua type cost time: "), 1u);

        manager->InitStart();
        ASSERT_TRUE(manager->HasState());
        EXPECT_EQ(Global("main_calls").ToNumber(), 1) << "a fresh state";
        EXPECT_EQ(log->CountPart("Register lua type cost time: "), 2u);
    }
    EXPECT_EQ(LuaHostPrep::Current(), nullptr);
    EXPECT_EQ(log->Count(LogType::Error) + log->Count(LogType::Exception), 0u) << ::testing::PrintToString(log->Messages());
}

TEST_F(LuaHostClient, GmFlagFollowsTheLoadedDebugSwitches) {
    PackDefault();
    ASSERT_TRUE(DebugConfig::Init(R"({"gm_view_flag": true})"));
    MakeLuaManager()->InitStart();
    EXPECT_EQ(Global("main_saw_gm"), LuaValue(true));
}

TEST_F(LuaHostClient, RefusedNamesFailWithTheExactMessage) {
    PackDefault({{"battle/Skill_S.lua", "return 1"}, {"net/Proto_c2s.lua", "return 1"}});
    MakeLuaManager()->InitStart();
    struct Case {
        const char* module;
        const char* asked;
    } cases[] = {{"battle.Skill_S", "battle/Skill_S"}, {"net.Proto_c2s", "net/Proto_c2s"}, {"a.b_GS", "a/b_GS"},
                 {"x_gc", "x_gc"}, {"x.Y_Ls", "x/Y_Ls"}};
    for (const Case& c : cases) {
        auto r = manager->Lua()->DoStringResults(std::string("return select(2, pcall(require, '") + c.module + "'))");
        ASSERT_EQ(r.size(), 1u);
        std::string expected = std::string("can't read ") + c.asked + ": invalid client file";
        EXPECT_NE(r[0].ToString().find(expected), std::string::npos) << c.module << ": " << r[0].ToString();
    }
    // Endings that merely contain a refused one pass the test.
    for (const char* ok : {"Main.lua", "login/Login", "battle/Skill_SX", "S"}) EXPECT_FALSE(LuaLoader::IsRefused(ok)) << ok;
    auto missing = manager->Lua()->DoStringResults("return select(2, pcall(require, 'no.Such'))");
    EXPECT_NE(missing[0].ToString().find("no/Such"), std::string::npos) << missing[0].ToString();
}

TEST_F(LuaHostClient, SecondStartAfterCloseIsFresh) {
    PackDefault();
    MakeLuaManager()->InitStart();
    manager->Lua()->DoString("leftover = 42");
    Step();
    manager->Close();
    EXPECT_FALSE(manager->HasState());
    EXPECT_FALSE(Tovrel::Util::CallMethod("Game", "Clear", {}).has_value());
    manager->DoString("error('no state, nothing runs')");
    Step();

    manager->InitStart();
    EXPECT_TRUE(Global("leftover").IsNil());
    EXPECT_EQ(Global("main_calls").ToNumber(), 1);
    Step(0.1, 2);
    EXPECT_EQ(Global("updates").ToNumber(), 2) << "one looper, driving the new state";
    EXPECT_EQ(manager->gameObject()->GetComponents<engine::lua::LuaLooper>().size(), 1u);
}

TEST_F(LuaHostClient, MainLuaMissingFromTheBundlesFailsTheStart) {
    PackScripts({{"login/Login.lua", "return {}"}});
    MakeLuaManager();
    EXPECT_THROW(manager->InitStart(), engine::lua::LuaException);
}

TEST_F(LuaHostClient, ScriptsComeFromTheBundleSetOfThePointerWidth) {
    sources.Write("lua/Main.lua", "width = 32 function Main() end");
    sources.Write("lua64/Main.lua", "width = 64 function Main() end");
    sources.Write("lua64/a/b/Deep.lua", "return 'deep'");
    auto description = krel::packer::PackDescription::Parse(
        nlohmann::json::parse(R"({"bundles": [], "scripts": {"folder": "lua", "folder64": "lua64"}})"));
    auto result = krel::packer::BundlePacker(description, sources.str(), output.str()).Pack();
    engine::Application::SetStreamingAssetsPath(std::filesystem::path(result.packagedDir).parent_path().string());
    MakeLuaManager()->InitStart();
    EXPECT_EQ(Global("width").ToNumber(), sizeof(void*) == 8 ? 64 : 32);
    EXPECT_TRUE(LuaLoader::is64 == (sizeof(void*) == 8));
    EXPECT_NE(engine::AssetBundle::FindLoaded(sizeof(void*) == 8 ? "lua_64.quorl3d" : "lua.quorl3d"), nullptr);
    EXPECT_EQ(KrelGame::Resource::ResourceModule::LoadLuaFile("a/b/Deep"), std::optional<std::string>("return 'deep'"));
    EXPECT_EQ(KrelGame::Resource::ResourceModule::LoadLuaFile("a/b/Deep.lua"), std::optional<std::string>("return 'deep'"));
    EXPECT_EQ(KrelGame::Resource::ResourceModule::LoadLuaFile("a/b/Missing"), std::nullopt);
    EXPECT_EQ(KrelGame::Resource::ResourceModule::LoadLuaFile("no/bundle/X"), std::nullopt);
}

// Packaged copies XOR-encoded under internal names: scripts and configuration tables are read through the loader
// with the pack's keys; without them nothing opens (and nothing crashes).
TEST_F(LuaHostClient, EncodedPackagedScriptsAndTablesReadWithTheKeys) {
    PackScripts({{"Main.lua", kMain},
                 {"login/Login.lua", "return { name = 'login' }"},
                 {"a/b/Deep.lua", "return 'deep'"},
                 {"config/normal/common_en.json", R"({"hello": "en"})"}},
                nlohmann::json::parse(R"({"xorKey": 91, "nameKey": "scripts", "configs": {"folder": "config"}})"));
    struct Case {
        bool keys;
        bool readable;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.keys ? "with the keys" : "without the keys");
        KrelGame::AssetBundleModule::AssetBundleManager::ResetForTests();
        engine::AssetBundle::UnloadAllAssetBundles(true);
        std::filesystem::remove_all(persistent.path() / "Download");
        resourcesStarted = false;
        auto config = std::make_shared<KrelGame::AssetBundleModule::AssetBundleConfig>();
        if (c.keys) {
            config->XORKey = 91;
            config->DESKey = "scripts";
        }
        StartResources(config);
        using KrelGame::Resource::ResourceModule;
        EXPECT_EQ(ResourceModule::LoadLuaFile("a/b/Deep").has_value(), c.readable);
        EXPECT_EQ(ResourceModule::LoadLuaFile("Main").has_value(), c.readable);
        auto table = ResourceModule::LoadMultiVersionConfigBytes("normal/common_en");
        EXPECT_EQ(table.has_value(), c.readable);
        if (c.readable) {
            EXPECT_EQ(ResourceModule::LoadLuaFile("a/b/Deep.lua"), std::optional<std::string>("return 'deep'"));
            EXPECT_EQ(std::string(table->begin(), table->end()), R"({"hello": "en"})");
        }
    }
    MakeLuaManager()->InitStart();
    EXPECT_EQ(Global("main_calls").ToNumber(), 1);
    EXPECT_FALSE(Global("login").IsNil());
}

// Without the resource system started no script is read; the reason is logged.
TEST_F(LuaHostClient, ScriptReadsBeforeTheResourceSystemStartsAnswerNothing) {
    PackDefault();
    EXPECT_EQ(KrelGame::Resource::ResourceModule::LoadLuaFile("Main"), std::nullopt);
    EXPECT_EQ(KrelGame::Resource::ResourceModule::LoadMultiLngConfigBytes("normal/common_en"), std::nullopt);
    EXPECT_TRUE(log->HasPart("the resource system is not started"));
}

class CallMethodTest : public LuaHostClient {
protected:
    void SetUp() override {
        LuaHostClient::SetUp();
        PackDefault({{"Calls.lua", R"(
            Calls = {}
            function Calls.Add(a, b) return a + b end
            function Calls.Nothing() end
            function Calls.Nil() return nil end
            function Calls.Many() return 1, "two", true end
            function Calls.Boom() error("boom from script") end
            function Calls.Echo(...) return ... end
            function Calls.Outer(x) return Tovrel.Util.CallMethod("Calls", "Add", x, 1) * 10 end
        )"}});
        MakeLuaManager()->InitStart();
        manager->Lua()->Require("Calls");
        log->Clear();
    }
};

TEST_F(CallMethodTest, ResultsAndTheNullCases) {
    using Tovrel::Util;
    auto sum = Util::CallMethod("Calls", "Add", {2, 3});
    ASSERT_TRUE(sum);
    EXPECT_EQ(*sum, (LuaArgs{5.0}));
    auto many = Util::CallMethod("Calls", "Many", {});
    ASSERT_TRUE(many);
    EXPECT_EQ(*many, (LuaArgs{1.0, std::string("two"), true}));

    EXPECT_FALSE(Util::CallMethod("Calls", "Nothing", {})) << "no return value";
    auto nil = Util::CallMethod("Calls", "Nil", {});
    ASSERT_TRUE(nil) << "an explicit nil";
    EXPECT_EQ(nil->size(), 1u);
    EXPECT_TRUE((*nil)[0].IsNil());

    EXPECT_FALSE(Util::CallMethod("Calls", "Missing", {}));
    EXPECT_FALSE(Util::CallMethod("NoTable", "Fn", {}));
    EXPECT_FALSE(Util::CallMethod("", "", {}));
    EXPECT_TRUE(log->Messages().empty()) << "misses log nothing";
}

TEST_F(CallMethodTest, ARaisingFunctionLogsOneExceptionWithTraceback) {
    EXPECT_FALSE(Tovrel::Util::CallMethod("Calls", "Boom", {}));
    auto exceptions = log->Messages(LogType::Exception);
    ASSERT_EQ(exceptions.size(), 1u) << ::testing::PrintToString(log->Messages());
    EXPECT_NE(exceptions[0].find("boom from script"), std::string::npos);
    EXPECT_NE(exceptions[0].find("stack traceback"), std::string::npos);
    EXPECT_EQ(log->Messages().size(), 1u);
    // The caller carries on, and so does the state.
    EXPECT_TRUE(Tovrel::Util::CallMethod("Calls", "Add", {1, 1}));
}

TEST_F(CallMethodTest, ReentrantFromLuaAndValuesRoundTrip) {
    auto r = Tovrel::Util::CallMethod("Calls", "Outer", {4});
    ASSERT_TRUE(r);
    EXPECT_EQ((*r)[0].ToNumber(), 50);

    const int64_t big = (int64_t(1) << 53) + 1;
    std::string bytes("a\0b", 3);
    auto echo = Tovrel::Util::CallMethod("Calls", "Echo", {big, bytes, LuaValue()});
    ASSERT_TRUE(echo);
    ASSERT_EQ(echo->size(), 3u);
    EXPECT_EQ((*echo)[0].type(), engine::lua::LuaType::Int64);
    EXPECT_EQ((*echo)[0].ToInt64(), big) << "a boxed id above 2^53 stays exact";
    EXPECT_EQ((*echo)[1].ToStringRef(), bytes);
    EXPECT_TRUE((*echo)[2].IsNil());

    // From Lua, a miss and no results both read as nil.
    EXPECT_TRUE(manager->Lua()->DoStringResults("return Tovrel.Util.CallMethod('Calls', 'Missing') == nil and "
                                                "Tovrel.Util.CallMethod('Calls', 'Nothing') == nil")[0]
                    .ToBool());
}

TEST_F(CallMethodTest, FollowsTheRegisteredManager) {
    EXPECT_TRUE(Tovrel::Util::CallMethod("Calls", "Add", {1, 1}));
    AppFacade::Instance().RemoveManager("LuaManager");
    EXPECT_FALSE(Tovrel::Util::CallMethod("Calls", "Add", {1, 1})) << "unregistered, though not destroyed yet";
    Step();
    manager = nullptr;
    AppFacade::Instance().AddManager<RecordingLuaManager>("LuaManager");
    EXPECT_TRUE(Tovrel::Util::CallMethod("Calls", "Add", {1, 1}));
    EXPECT_EQ(RecordingLuaManager::calls, std::vector<std::string>{"Calls.Add"});
}

TEST_F(CallMethodTest, DoStringRunsTheTracebackChunkIntoTheLog) {
    manager->DoString("Debug.LogError(debug.traceback())");
    EXPECT_TRUE(log->HasPart("stack traceback"));
    EXPECT_EQ(log->Count(LogType::Error), 1u);
    manager->DoString("Debug.LogWarning(debug.traceback())");
    EXPECT_EQ(log->Count(LogType::Warning), 1u);
    manager->DoString("error('bad chunk')");
    EXPECT_EQ(log->Count(LogType::Exception), 1u) << "a failing chunk is logged, not thrown";
}

}  // namespace
}  // namespace krel::test
