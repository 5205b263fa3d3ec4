// The player and guild mirrors: the seven handlers' effects, the Lua hooks they call and the scripts' views.
#include <gtest/gtest.h>

#include <string>

#include "LuaClientFixture.h"
#include "client/net/player/Guild.h"
#include "client/net/player/Player.h"
#include "client/net/player/PlayerPacketHandlers.h"
#include "client/script/Utility/Util.h"
#include "packet/player.pb.h"
#include "packet/rpc.pb.h"

using namespace KrelGame::Network;

namespace {

// Every hook the mirrors call records its arguments as text, so that types (double against int64, nil) show.
const char* kMain = R"(
calls = {}
local function show(v)
  if v == nil then return "nil" end
  if type(v) == "number" then return "n" .. tostring(v) end
  if type(v) == "userdata" then return tostring(v) end
  return type(v) .. ":" .. tostring(v)
end
local function rec(name, ...)
  local parts = { name }
  for i = 1, select("#", ...) do parts[#parts + 1] = show((select(i, ...))) end
  calls[#calls + 1] = table.concat(parts, " ")
end
Player = {
  OnValueChange = function(p, key, change, source) rec("Player.OnValueChange", key, change, source) end,
  OnPlayerVarsSync = function(...) rec("Player.OnPlayerVarsSync", ...) end,
  OnLogin = function(p, hasRole) rec("Player.OnLogin", hasRole) end,
  OnLogout = function(p) rec("Player.OnLogout") end,
  OnRelease = function(p) rec("Player.OnRelease") end,
}
Guild = {
  OnValueChange = function(g, key, change, source) rec("Guild.OnValueChange", key, change, source) end,
}
Rpc = { OnCallScript = function(bytes) rec("Rpc.OnCallScript", #bytes, bytes == "a\0b") end }
function Main() end
)";

// Turns a message into the raw bytes a handler receives. A message with no fields set gives an
// empty vector, which still decodes as a valid message.
template <class M>
std::vector<uint8_t> Body(const M& m) {
    std::string bytes = m.SerializeAsString();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Starts the scripts with the recording hooks and feeds the handlers serialized packets, so a test
// covers decoding, the mirror update and the Lua call together. Results are checked on both sides:
// natively through Self(), and in Lua through the views.
class MirrorsTest : public krel::test::LuaClientFixture {
protected:
    void SetUp() override {
        LuaClientFixture::SetUp();
        // The scripts are packed before InitStart, which needs them to start, and the hooks must
        // exist before a handler calls them.
        PackScripts({{"Main.lua", kMain}});
        MakeLuaManager()->InitStart();
        // Player and Guild are shared objects that outlive a single test, so what an earlier test
        // left is cleared here. Later checks such as Id being 0 after a failed decode depend on
        // it.
        Player* p = Player::Self();
        p->Init();
        p->Id = p->CreateTime = p->GuildId = 0;
        p->Role = 0;
        p->NickName.clear();
        Guild::Self()->Init();
    }
    // Returns the recorded calls in order and empties the list, so each use sees just what
    // happened since the previous one. Keep the result in a variable when several checks need it.
    // Lua arrays start at 1, hence the loop bounds.
    std::vector<std::string> Calls() {
        std::vector<std::string> out;
        auto n = manager->Lua()->DoStringResults("return #calls")[0].ToNumber();
        for (int i = 1; i <= int(n); ++i)
            out.push_back(manager->Lua()->DoStringResults("return calls[" + std::to_string(i) + "]")[0].ToString());
        manager->Lua()->DoString("calls = {}");
        return out;
    }
    // The text is placed after "return", so it must be an expression, and only the truth of its
    // first result counts.
    bool Lua(const std::string& chunk) { return manager->Lua()->DoStringResults("return " + chunk)[0].ToBool(); }
    // Sends one sync through the real handler, with the entries in the given order. A source of -1
    // stores the values without calling a hook, which suits preparing state.
    void PlayerValues(std::initializer_list<std::pair<uint32_t, int64_t>> values, int32_t source) {
        Packet::PlayerValuesSync m;
        m.set_source(source);
        for (auto [k, v] : values) {
            auto* e = m.add_values();
            e->set_key(k);
            e->set_value(v);
        }
        PacketHandlerPlayerValuesSync().OnMessage(Body(m));
    }
};

}  // namespace

// The hook receives the difference, not the new value: key 4 goes from 0 to 7 and reports 7,
// repeating 7 reports nothing, and going down to 3 reports -4. Key 8 was never stored and reads as
// 0, so setting it to 0 is silent.
TEST_F(MirrorsTest, PlayerValuesAnnounceOnlyRealChangesWithASource) {
    PlayerValues({{9, 5}}, -1);
    EXPECT_EQ(Player::Self()->GetValue(9), 5);
    EXPECT_TRUE(Calls().empty()) << "a negative source updates silently";

    PlayerValues({{4, 7}}, 0);
    PlayerValues({{4, 7}}, 0);
    PlayerValues({{4, 3}, {8, 0}}, 2);
    // The change crosses as a double; an absent key set to 0 is no change.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Player.OnValueChange n4 n7 n0", "Player.OnValueChange n4 n-4 n2"}));
    // 64-bit values reach the scripts as exact 64-bit integers.
    EXPECT_TRUE(Lua("tostring(LuaPlayer.New():GetValue(4)) == '3' and tostring(LuaPlayer.New():GetValue(99)) == '0'"));
}

TEST_F(MirrorsTest, VarsAreKeyedByGroupAndIdAndTheirSyncIsAnnouncedOnce) {
    Packet::PlayerVarsSync vars;
    auto* v = vars.add_vars();
    // The group sits in the upper 32 bits of the key and the id in the lower 32, so this is group
    // 2, id 5. Reading them swapped, as (5, 2), must give 0.
    v->set_key((uint64_t(2) << 32) + 5);
    v->set_value(-12);
    PacketHandlerPlayerVarsSync().OnMessage(Body(vars));
    // An empty sync is announced as well: the hook runs once per message, not once per variable.
    // It gets no arguments, or the recorder would have added them after the name.
    PacketHandlerPlayerVarsSync().OnMessage(Body(Packet::PlayerVarsSync{}));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Player.OnPlayerVarsSync", "Player.OnPlayerVarsSync"}));
    EXPECT_EQ(Player::Self()->GetVars().GetVar(2, 5), -12);
    EXPECT_TRUE(Lua("tostring(LuaPlayer.New():GetVar(2, 5)) == '-12' and tostring(LuaPlayer.New():GetVar(5, 2)) == '0'"));

    Packet::GuildVarsSync gvars;
    auto* g = gvars.add_vars();
    g->set_key((uint64_t(1) << 32) + 1);
    g->set_value(3);
    PacketHandlerGuildVarsSync().OnMessage(Body(gvars));
    EXPECT_TRUE(Calls().empty()) << "a guild vars sync calls no script";
    EXPECT_EQ(Guild::Self()->GetVars().GetVar(1, 1), 3);
}

// The guild mirror is filled whether or not the player belongs to a guild, but GetMyGuild gives
// nil to scripts while the player's guild id is 0. The test goes from 0 to 77 and back to 0.
TEST_F(MirrorsTest, TheGuildIsTheScriptsOnlyWhileThePlayerHasOne) {
    Packet::GuildBaseInfoSync base;
    base.set_id(77);
    base.set_name("Ravens");
    base.set_declaration("we fly");
    base.set_joinlimit(20);
    base.set_needapprove(1);
    base.set_flag(4);
    PacketHandlerGuildBaseInfoSync().OnMessage(Body(base));
    // Whatever changed, key 100 and two nils.
    EXPECT_EQ(Calls(), std::vector<std::string>{"Guild.OnValueChange n100 nil nil"});
    // The message never sets a level, so the log shows the default 0.
    EXPECT_TRUE(log->Has("【公会】基础信息同步，公会ID = 77，等级 = 0, 昵称 = Ravens，旗帜 = 4"));
    EXPECT_TRUE(Lua("LuaPlayer.New():GetMyGuild() == nil"));

    Packet::GuildValuesSync values;
    values.set_source(1);
    auto* e = values.add_values();
    e->set_key(3);
    // 2 to the power of 40 is 1099511627776, too large for 32 bits, so a narrowing anywhere on the
    // way would show.
    e->set_value(int64_t(1) << 40);
    PacketHandlerGuildValuesSync().OnMessage(Body(values));
    // The guild's change crosses as a 64-bit integer.
    auto calls = Calls();
    // Stops the test here if the call is missing, because the next lines index calls[0].
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].find("Guild.OnValueChange n3 "), std::string::npos);
    EXPECT_NE(calls[0].find("1099511627776"), std::string::npos);
    // The recorder puts "n" before plain Lua numbers. Its absence here proves that the value did
    // not cross as a double.
    EXPECT_EQ(calls[0].find("n1099511627776"), std::string::npos) << calls[0];

    // From here the player's guild id is no longer 0, so the data stored earlier becomes visible
    // without another sync.
    manager->Lua()->DoString("LuaPlayer.New():SetGuildId(77)");
    EXPECT_TRUE(Lua("LuaPlayer.New():GetMyGuild().Name == 'Ravens' and tostring(LuaPlayer.New():GetMyGuild():GetValue(3)) == '1099511627776'"));
    // GetDeclaration is a property and is read without a call, while the other three are methods
    // and need the colon and brackets.
    EXPECT_TRUE(Lua("LuaPlayer.New():GetMyGuild().GetDeclaration == 'we fly' and "
                    "LuaPlayer.New():GetMyGuild():GetJionLvlLimit() == 20 and "
                    "LuaPlayer.New():GetMyGuild():GetIsNeedApprove() == 1 and LuaPlayer.New():GetMyGuild():GetFlag() == 4"));
    // Leaving the guild clears its tables but keeps its id and name.
    manager->Lua()->DoString("LuaPlayer.New():SetGuildId(0)");
    EXPECT_EQ(Guild::Self()->GetValue(3), 0);
    EXPECT_EQ(Guild::Self()->GetVars().GetVar(1, 1), 0);
    EXPECT_EQ(Guild::Self()->id, 77u);
    EXPECT_EQ(Guild::Self()->name, "Ravens");
    EXPECT_TRUE(Lua("LuaPlayer.New():GetMyGuild() == nil"));
}

TEST_F(MirrorsTest, BaseInfoFillsTheRecordAndPayloadsReachTheScriptsWhole) {
    // Set before the sync so that the last check can show it was not reset.
    Player::Self()->GuildId = 5;
    Packet::PlayerBaseInfoSync base;
    base.set_id(51);
    base.set_role(2);
    base.set_nickname("Al");
    base.set_autograph("hi");
    base.set_createtime(1700000000);
    PacketHandlerPlayerBaseInfoSync().OnMessage(Body(base));
    EXPECT_TRUE(log->Has("【玩家】基础信息同步，角色ID = 51, 职业 = 2, 昵称 = Al, 创建时间 = 1700000000"));
    EXPECT_TRUE(log->Has(engine::LogType::Warning, "[Player]no start-up controller: the base info stays in the mirror only"));
    // Unlike a value sync, a base info sync calls no hook.
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(Lua("tostring(LuaPlayer.New().Id) == '51' and LuaPlayer.New().Role == 2 and "
                    "LuaPlayer.New().NickName == 'Al' and LuaPlayer.New().AutoGraph == 'hi' and "
                    "tostring(LuaPlayer.New().CreateTime) == '1700000000'"));
    EXPECT_EQ(Player::Self()->GuildId, 5u) << "the sync leaves the guild id alone";

    Packet::ScriptCallNtf call;
    // The length is given because a string built from the literal alone would end at the zero
    // byte. The hook must then report 3 bytes with the content intact.
    call.set_buff(std::string("a\0b", 3));
    PacketHandlerScriptCallNtf().OnMessage(Body(call));
    EXPECT_EQ(Calls(), std::vector<std::string>{"Rpc.OnCallScript n3 boolean:true"});

    // These three are called directly, without a packet, and each reaches the script hook of the
    // same name. The login flag is passed on as a boolean.
    Player::Self()->OnLogin(true);
    Player::Self()->OnLogout();
    Player::Self()->Release();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Player.OnLogin boolean:true", "Player.OnLogout", "Player.OnRelease"}));
}

TEST_F(MirrorsTest, BodiesThatDoNotDecodeLeaveTheMirrorsAlone) {
    // Stored with a negative source, so the call list stays empty and a known value is there to
    // survive the bad bodies.
    PlayerValues({{1, 10}}, -1);
    const std::vector<uint8_t> junk{0xff, 0xff, 0xff, 0x0f};
    PacketHandlerPlayerValuesSync().OnMessage(junk);
    PacketHandlerPlayerBaseInfoSync().OnMessage(junk);
    PacketHandlerGuildBaseInfoSync().OnMessage(junk);
    PacketHandlerScriptCallNtf().OnMessage(junk);
    EXPECT_EQ(Player::Self()->GetValue(1), 10);
    EXPECT_EQ(Player::Self()->Id, 0u);
    EXPECT_TRUE(Calls().empty());
    // Four handlers got the junk, so at least one error each is expected.
    EXPECT_GE(log->Count(engine::LogType::Error), 4u);
}

TEST_F(MirrorsTest, AScriptErrorInAHookDoesNotStopTheSync) {
    // The hook fails for key 1 and records key 2, so "after 2" proves that the loop over the
    // entries went on past the error.
    manager->Lua()->DoString("Player.OnValueChange = function(p, key) if key == 1 then error('boom') end "
                             "calls[#calls + 1] = 'after ' .. key end");
    // Both log types are added up, so the check holds whichever of them a script error is logged
    // as.
    const size_t errors = log->Count(engine::LogType::Exception) + log->Count(engine::LogType::Error);
    PlayerValues({{1, 1}, {2, 2}}, 0);
    EXPECT_EQ(Calls(), std::vector<std::string>{"after 2"});
    EXPECT_EQ(Player::Self()->GetValue(2), 2);
    EXPECT_GT(log->Count(engine::LogType::Exception) + log->Count(engine::LogType::Error), errors) << "the error is logged";
}

// One sync's calls share their setup, yet each entry finds the hook as the scripts left it after the previous one.
TEST_F(MirrorsTest, AHookReplacedOrRemovedDuringASyncIsFollowed) {
    // Key 1 runs the first hook, which installs the second. Key 2 runs the second, which removes
    // itself. Key 3 finds no hook and is just stored. A function fetched once and kept for the
    // whole sync would record "first" three times.
    manager->Lua()->DoString(R"(
        Player.OnValueChange = function(p, key, change, source)
          calls[#calls + 1] = 'first ' .. key .. ' ' .. change .. ' ' .. tostring(p ~= nil)
          Player.OnValueChange = function(p2, key2)
            calls[#calls + 1] = 'second ' .. key2
            if key2 == 2 then Player.OnValueChange = nil end
          end
        end)");
    // The sync must leave the Lua stack at the same height even when the hook vanishes halfway, or
    // leftovers would pile up with each packet.
    const int top = manager->Lua()->StackTop();
    PlayerValues({{1, 10}, {2, 20}, {3, 30}}, 1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"first 1 10 true", "second 2"}));
    EXPECT_EQ(Player::Self()->GetValue(3), 30) << "entries after the hook went are still stored";
    EXPECT_EQ(manager->Lua()->StackTop(), top);
}

TEST_F(MirrorsTest, TheViewsOfferTheirMembersAndHideTheNativeOnes) {
    // Reading a method with a dot returns the function itself, so its type can be checked without
    // calling it.
    for (const char* m : {"SetRole", "SetNickName", "SetGuildId", "SetAutoGraph", "GetVar", "GetValue", "GetMyGuild",
                          "CallServerScript"})
        EXPECT_TRUE(Lua(std::string("type(LuaPlayer.New().") + m + ") == 'function'")) << m;
    for (const char* m : {"SetName", "SetDeclaration", "SetJoinLvlLimit", "GetJionLvlLimit", "GetIsNeedApprove",
                          "GetFlag", "GetVar", "GetValue", "Clear"})
        EXPECT_TRUE(Lua(std::string("type(LuaGuild.New().") + m + ") == 'function'")) << m;
    // Read-only properties read as values.
    EXPECT_TRUE(Lua("type(LuaPlayer.New().NickName) == 'string' and type(LuaGuild.New().GetDeclaration) == 'string'"));
    // The write must raise an error, which pcall turns into false.
    EXPECT_FALSE(Lua("pcall(function() LuaPlayer.New().NickName = 'x' end)"));
    // A hidden member may either raise an error or read as nil. In both cases the expression is
    // false, so the test accepts either way of hiding it.
    for (const char* m : {"SetIsNeedApprove", "SetFlag"})
        EXPECT_FALSE(Lua(std::string("pcall(function() return LuaGuild.New().") + m + " end) and LuaGuild.New()." + m +
                         " ~= nil"))
            << m;
    // The two calls use separate views, yet both write to the one shared Player, so a view holds
    // no copy of the data.
    manager->Lua()->DoString("LuaPlayer.New():SetNickName('Bo'); LuaPlayer.New():SetRole(3)");
    EXPECT_EQ(Player::Self()->NickName, "Bo");
    EXPECT_EQ(Player::Self()->Role, 3u);
    // A view made from nil can be created without an error and holds a nil actor.
    EXPECT_TRUE(Lua("LuaActor.New(nil).actor == nil"));
}
