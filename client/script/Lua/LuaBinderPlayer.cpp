/*
 * Exposes the player, guild and actor views to Lua as global classes. A script makes a view
 * through one of the factories, then reads properties and calls setters, which the lambdas forward
 * to the native view. Views are held by shared_ptr and refer to a mirror, so making a second view
 * does not create a second player or guild.
 */
#include "client/script/Lua/LuaBinderPlayer.h"

#include <memory>
#include <span>
#include <string>

#include "client/net/player/Actor.h"
#include "client/net/player/Guild.h"
#include "client/net/player/Player.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaModule.h"
#include "engine/lua/LuaState.h"

using KrelGame::Network::Actor;
using KrelGame::Network::Guild;
using KrelGame::Network::LuaActor;
using KrelGame::Network::LuaGuild;
using KrelGame::Network::LuaPlayer;
using KrelGame::Network::Player;

// Without an argument, or with nil for the source view, the player factory uses Player::Self();
// the null test is needed because the source is dereferenced to reach its player. Properties here
// have getters only, so scripts change values through the Set methods: p.NickName reads the name
// and p:SetNickName(name) writes it.
void BindPlayerMirrors(engine::lua::LuaState& state) {
    engine::lua::LuaModule g = state.Global();
    // The mirrors themselves stay native: New makes a view of the same mirror as the view it is given, or of
    // the one player (guild) without one.
    g.Class<LuaPlayer>("LuaPlayer")
        .Factory([] { return std::make_shared<LuaPlayer>(Player::Self()); })
        .Factory([](LuaPlayer* of) { return std::make_shared<LuaPlayer>(of ? of->player() : Player::Self()); })
        .Property("Id", [](LuaPlayer* p) { return p->Id(); })
        .Property("Role", [](LuaPlayer* p) { return p->Role(); })
        .Property("NickName", [](LuaPlayer* p) { return p->NickName(); })
        .Property("GuildId", [](LuaPlayer* p) { return p->GuildId(); })
        .Property("AutoGraph", [](LuaPlayer* p) { return p->AutoGraph(); })
        .Property("CreateTime", [](LuaPlayer* p) { return p->CreateTime(); })
        .Method("SetRole", [](LuaPlayer* p, uint32_t role) { p->SetRole(role); })
        .Method("SetNickName", [](LuaPlayer* p, std::string name) { p->SetNickName(std::move(name)); })
        .Method("SetGuildId", [](LuaPlayer* p, uint64_t id) { p->SetGuildId(id); })
        .Method("SetAutoGraph", [](LuaPlayer* p, std::string text) { p->SetAutoGraph(std::move(text)); })
        .Method("GetVar", [](LuaPlayer* p, uint32_t group, uint32_t id) { return p->GetVar(group, id); })
        .Method("GetValue", [](LuaPlayer* p, uint32_t key) { return p->GetValue(key); })
        .Method("GetMyGuild", [](LuaPlayer* p) { return p->GetMyGuild(); })
        // The payload is a Lua string and may hold zero bytes.
        .Method("CallServerScript", [](LuaPlayer* p, const std::string& bytes) {
            // The span takes its length from size(), so a payload of "a", a zero byte and "b" goes
            // out as three bytes. It only points into the Lua call's string and owns nothing, so
            // it is valid just for this call.
            p->CallServerScript(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        });
    // Follows the same factory rule as the player view. GetDeclaration is a property in spite of
    // its name, so scripts read it without calling it, unlike GetFlag or GetIsNeedApprove.
    g.Class<LuaGuild>("LuaGuild")
        .Factory([] { return std::make_shared<LuaGuild>(Guild::Self()); })
        .Factory([](LuaGuild* of) { return std::make_shared<LuaGuild>(of ? of->guild() : Guild::Self()); })
        .Property("Id", [](LuaGuild* g) { return g->Id(); })
        .Property("Name", [](LuaGuild* g) { return g->Name(); })
        .Property("GetDeclaration", [](LuaGuild* g) { return g->GetDeclaration(); })
        .Method("SetName", [](LuaGuild* g, std::string name) { g->SetName(std::move(name)); })
        .Method("SetDeclaration", [](LuaGuild* g, std::string text) { g->SetDeclaration(std::move(text)); })
        .Method("SetJoinLvlLimit", [](LuaGuild* g, int32_t level) { g->SetJoinLvlLimit(level); })
        .Method("GetJionLvlLimit", [](LuaGuild* g) { return g->GetJionLvlLimit(); })
        .Method("GetIsNeedApprove", [](LuaGuild* g) { return g->GetIsNeedApprove(); })
        .Method("GetFlag", [](LuaGuild* g) { return g->GetFlag(); })
        .Method("GetVar", [](LuaGuild* g, uint32_t group, uint32_t id) { return g->GetVar(group, id); })
        .Method("GetValue", [](LuaGuild* g, uint32_t key) { return g->GetValue(key); })
        .Method("Clear", [](LuaGuild* g) { g->Clear(); });
    // Nothing in the client makes an actor; the class is known so that a view can hand its actor back.
    g.Class<Actor>("Actor");
    // This factory has no default: a script passes an actor it already holds, for instance one
    // read from another view's actor property.
    g.Class<LuaActor>("LuaActor")
        .Factory([](Actor* actor) { return std::make_shared<LuaActor>(actor); })
        .Property("actor", [](LuaActor* a) { return a->actor(); });
}
