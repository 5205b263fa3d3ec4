/*
 * Registers the battle timeline control, the battle stage, the formation helpers and the file list
 * lookup with the Lua state. BindTimeLine is the entry point: it registers the timeline components
 * first and then runs one binder per class. Scripts handle play and camera modes as plain numbers,
 * so BindModes publishes the numbers and PlayMode and CameraMode check them on the way back in.
 * Lists cross the border as copies, which means a script changes native data only by assigning or
 * calling, not by editing a list it has read.
 */
#include "client/script/Lua/LuaBinderTimeLine.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/actor/Actor/QuorlActorCtrl.h"
#include "client/actor/Battle/QuorlBattleEngine.h"
#include "client/actor/Battle/QuorlBattleFormation.h"
#include "client/actor/Battle/QuorlBattleVersion.h"
#include "client/actor/TimeLine/QuorlCmtTimeLineCtrl.h"
#include "client/actor/TimeLine/TimeLineComponents.h"
#include "client/content/resource/Pool/PoolCtrl.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaModule.h"
#include "engine/lua/LuaState.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using KrelGame::CameraAnimMode;
using KrelGame::PlayTimeLineMode;
using KrelGame::QuorlBattleEngine;
using KrelGame::QuorlBattleFormation;
using KrelGame::QuorlCmtBase;
using KrelGame::QuorlCmtTimeLineCtrl;
using KrelGame::Resource::PoolCtrl;

// Checks the number before the cast, because a cast alone would turn any integer into an enum
// value without complaint. 0 and 1 pass; 2 throws with the text "not a PlayTimeLineMode: 2".
PlayTimeLineMode PlayMode(int32_t v) {
    if (v != 0 && v != 1) throw std::invalid_argument("not a PlayTimeLineMode: " + std::to_string(v));
    return PlayTimeLineMode(v);
}

// The same check for the camera: 0, 1 and 2 pass, while -1 and 3 throw. The range has to grow
// together with the names in BindModes.
CameraAnimMode CameraMode(int32_t v) {
    if (v < 0 || v > 2) throw std::invalid_argument("not a CameraAnimMode: " + std::to_string(v));
    return CameraAnimMode(v);
}

// Gives scripts names for the numbers that PlayMode and CameraMode accept. CameraAnimMode.SKIP is
// the number 2 in Lua and CameraMode turns that 2 back into the enum. A new mode needs both its
// name here and a wider check above.
void BindModes(engine::lua::LuaModule& g) {
    g.Module("PlayTimeLineMode").Value("DEFAULT_MODE", 0).Value("DUNGEON_MODE", 1);
    g.Module("CameraAnimMode").Value("PLAY", 0).Value("RANDOM", 1).Value("SKIP", 2);
}

// Binds the timeline control on top of PoolCtrl. FRAME_RATE is offered on the instance and on the
// class, but both reach the same static, so writing it through one control changes it for all of
// them. CameraMode and PlayMode read back as numbers and have no setter; scripts choose them
// through Initialize.
void BindTimeLineCtrl(engine::lua::LuaModule& g) {
    using T = QuorlCmtTimeLineCtrl;
    g.Class<T, PoolCtrl>("QuorlCmtTimeLineCtrl")
        .Method("Initialize", [](T* t, GameObject* owner, GameObject* target, int32_t mode, bool fromLoopStart,
                                 int32_t cameraMode) {
            // Both numbers are checked while the arguments are built, so a bad mode throws before
            // Initialize runs and leaves the control as it was.
            t->Initialize(owner, target, PlayMode(mode), fromLoopStart, CameraMode(cameraMode));
        })
        .Method("UpdateFrame", [](T* t) { t->UpdateFrame(); })
        .Method("GetCurrentFrame", [](T* t) { return t->GetCurrentFrame(); })
        .Method("StopLoop", [](T* t) { t->StopLoop(); })
        .Method("IsStopLoop", [](T* t) { return t->IsStopLoop(); })
        .Method("IsPlaying", [](T* t) { return t->IsPlaying(); })
        .Method("Stop", [](T* t) { t->Stop(); })
        .Method("Stop", [](T* t, bool force) { t->Stop(force); })
        .Method("Show", [](T* t, bool show) { t->Show(show); })
        .Method("Preload", [](T* t) { t->Preload(); })
        .Property("FRAME_RATE", [](T*) { return T::FRAME_RATE; }, [](T*, float v) { T::FRAME_RATE = v; })
        .StaticProperty("FRAME_RATE", [] { return T::FRAME_RATE; }, [](float v) { T::FRAME_RATE = v; })
        .Field("Length", &T::Length)
        .Field("IsCanPause", &T::IsCanPause)
        .Field("IsLoop", &T::IsLoop)
        .Field("LoopStart", &T::LoopStart)
        .Field("LoopEnd", &T::LoopEnd)
        .Field("CtrlBgmVolume", &T::CtrlBgmVolume)
        .Property("OwnerActor", [](T* t) { return t->OwnerActor.Get(); },
                  [](T* t, GameObject* go) { t->OwnerActor = go; })
        .Property("TargetActor", [](T* t) { return t->TargetActor.Get(); },
                  [](T* t, GameObject* go) { t->TargetActor = go; })
        // The commands are components the scripts see as behaviours.
        .Property("TimeLines",
                  [](T* t) {
                      // A new list of plain pointers taken out of the stored references. Appending
                      // to it in a script does not add a command; the list has to be assigned back
                      // to TimeLines.
                      std::vector<engine::Behaviour*> list;
                      list.reserve(t->TimeLines.size());
                      for (auto& c : t->TimeLines) list.push_back(c.Get());
                      return list;
                  },
                  [](T* t, std::vector<engine::Behaviour*> list) {
                      // The new list is built aside and moved in at the end, so the assignment
                      // replaces all commands at once and does not append to the old ones.
                      std::vector<engine::Ref<QuorlCmtBase>> commands;
                      // Scripts pass behaviours, so each has to be cast down to a command. A
                      // behaviour of another kind gives null and still takes a place: three
                      // entries with a foreign one in the middle give a list of three whose second
                      // reference is empty.
                      for (engine::Behaviour* b : list) commands.emplace_back(dynamic_cast<QuorlCmtBase*>(b));
                      t->TimeLines = std::move(commands);
                  })
        .Field("TimeStartedPlaying", &T::TimeStartedPlaying)
        .Field("CompleteCallFunc", &T::CompleteCallFunc)
        .Field("RoundCallFunc", &T::RoundCallFunc)
        .Property("CameraMode", [](T* t) { return int32_t(t->CameraMode); })
        .Property("PlayMode", [](T* t) { return int32_t(t->PlayMode); })
        .Property("PersistTime", [](T* t) { return t->PersistTime(); });
}

// Takes the state besides the global module because the two event types are registered under the
// module path QuorlBattleEngine, which matches the name of the class.
void BindBattleEngine(engine::lua::LuaState& state, engine::lua::LuaModule& g) {
    using B = QuorlBattleEngine;
    // The effect members come with the characters; these are the rest of the stage.
    g.Class<B>("QuorlBattleEngine")
        .Static("GetActorRoot", [] { return B::GetActorRoot(); })
        .Static("GetPublicPrefabRoot", [] { return B::GetPublicPrefabRoot(); })
        .Static("GetSkillRoot", [] { return B::GetSkillRoot(); })
        .Static("GetUIRoot", [] { return B::GetUIRoot(); })
        .Static("GetBattleCameraRoot", [] { return B::GetBattleCameraRoot(); })
        .Static("ActiveTouchCamera", [](bool on) { B::ActiveTouchCamera(on); })
        .Static("ActiveBattleCamera", [](bool on) { B::ActiveBattleCamera(on); })
        .Static("CameraLookAtPos", [](int32_t id, bool immediate, bool huge) { B::CameraLookAtPos(id, immediate, huge); })
        .Static("CameraLookAtActor", [](KrelGame::QuorlActorCtrl* actor, bool evolution) {
            B::CameraLookAtActor(actor, evolution);
        })
        .Static("PlayTimeLine", [](const std::string& name, GameObject* owner, GameObject* target, int32_t mode,
                                   bool fromLoopStart, int32_t cameraMode) {
            // Uses the same two checks as Initialize, so a wrong mode number raises an error
            // before any timeline is started. The native result goes back to the script.
            return B::PlayTimeLine(name, owner, target, PlayMode(mode), fromLoopStart, CameraMode(cameraMode));
        })
        .Static("Pause", [](bool pause) { B::Pause(pause); })
        .Static("StopAllTimeLine", [] { B::StopAllTimeLine(); })
        .Static("Clear", [] { B::Clear(); })
        .Static("Release", [] { B::Release(); })
        .Static("SetOverrideScene", [](GameObject* model) { B::SetOverrideScene(model); })
        .Static("ResetOverrideScene", [](GameObject* model) { B::ResetOverrideScene(model); })
        .StaticProperty("OverrideSceneModel", [] { return B::OverrideSceneModel(); })
        .StaticProperty("PublicPrefabRootName", [] { return B::PublicPrefabRootName; },
                        [](std::string name) { B::PublicPrefabRootName = std::move(name); });
    // Lua functions may stand for the two event types.
    state.Module("QuorlBattleEngine").Delegate<void(bool)>("PauseEvent").Delegate<void()>("StopEvent");
}

// Binds the formation helpers, all of them static: scripts work with force and position ids and
// need no object.
void BindFormation(engine::lua::LuaModule& g) {
    using F = QuorlBattleFormation;
    // The native lookups return a pointer that may be null. This helper turns it into an optional,
    // so that "no list" stays different from an empty list.
    auto ids = [](const std::vector<int32_t>* list) {
        // The list is copied, so scripts cannot alter the formation's own data through it. The
        // optional type is written out in full because nullopt alone would not give both branches
        // a common type.
        return list ? std::optional<std::vector<int32_t>>(*list) : std::nullopt;
    };
    // The row and column lookups capture the helper by value, because the registered functions are
    // called after BindFormation has returned and its locals are gone.
    g.Class<F>("QuorlBattleFormation")
        .Static("SetFormationSize", [](int32_t rows, int32_t columns, float dis) { F::SetFormationSize(rows, columns, dis); })
        .Static("SetPlayerForce", [](int32_t force) { F::SetPlayerForce(force); })
        .Static("SetSceneCenter", [](Vector3 center) { F::SetSceneCenter(center); })
        .Static("SetFormationPos", [](int32_t force, int32_t id, int32_t column, int32_t row, float x, float y, float z) {
            // Mind the order: column comes before row here, while SetFormationSize takes rows
            // before columns. All four leading arguments are plain integers, so a swap would
            // compile unnoticed.
            F::SetFormationPos(force, id, column, row, x, y, z);
        })
        .Static("GetFormationPos", [](int32_t force, int32_t id) { return F::GetFormationPos(force, id); })
        .Static("GetFormationCenterPos", [](int32_t force) { return F::GetFormationCenterPos(force); })
        .Static("GetColumnFrontPos", [](int32_t force, int32_t id) { return F::GetColumnFrontPos(force, id); })
        .Static("GetRowCenter", [](int32_t force, int32_t id) { return F::GetRowCenter(force, id); })
        .Static("GetSameRowIds", [ids](int32_t id) { return ids(F::GetSameRowIds(id)); })
        .Static("GetSameColIds", [ids](int32_t id) { return ids(F::GetSameColIds(id)); })
        .StaticProperty("PlayerForce", [] { return F::PlayerForce(); })
        .StaticProperty("DefaultDis", [] { return F::DefaultDis(); });
}

// Exposes one static lookup; the path goes through unchanged and the list it yields is returned to
// the script.
void BindVersion(engine::lua::LuaModule& g) {
    g.Class<KrelGame::QuorlBattleVersion>("QuorlBattleVersion").Static("GetPathFileList", [](const std::string& path) {
        return KrelGame::QuorlBattleVersion::GetPathFileList(path);
    });
}

}  // namespace

// Entry point for this group. The binders share one handle to the global module, and
// BindBattleEngine receives the state as well.
void BindTimeLine(engine::lua::LuaState& state) {
    // Runs before any class is bound, so the timeline components are already registered when
    // scripts get hold of the control that uses them.
    RegisterTimeLineComponents();
    engine::lua::LuaModule g = state.Global();
    // Publishes the mode numbers that scripts pass to Initialize and PlayTimeLine, which the next
    // two binders register.
    BindModes(g);
    BindTimeLineCtrl(g);
    BindBattleEngine(state, g);
    BindFormation(g);
    BindVersion(g);
}
