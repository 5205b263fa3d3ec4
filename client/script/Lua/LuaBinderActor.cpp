#include "client/script/Lua/LuaBinderActor.h"

#include <memory>
#include <optional>
#include <string>

#include "client/actor/Actor/ActorComponents.h"
#include "client/actor/Actor/AnimationCtrl.h"
#include "client/actor/Actor/AudioCtrl.h"
#include "client/actor/Actor/QuorlActorCtrl.h"
#include "client/actor/Battle/QuorlBattleEngine.h"
#include "client/content/resource/Pool/PoolCtrl.h"
#include "client/script/Lua/LuaBinderAudio.h"
#include "engine/audio/AudioSource.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaModule.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/LuaTable.h"
#include "engine/lua/LuaValue.h"
#include "engine/math/Bounds.h"

namespace {

using KrelGame::AnimationCtrl;
using KrelGame::QuorlActorCtrl;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using engine::WrapMode;
using engine::lua::LuaValue;
using KrelGame::Resource::PoolCtrl;


WrapMode Wrap(int32_t w) { return engine::IsWrapMode(w) ? WrapMode(w) : WrapMode::Default; }

void BindTypes(engine::lua::LuaModule& g) {
    engine::lua::LuaModule anim = g.Module("AnimType");
    for (int32_t t = 0; t < KrelGame::kAnimTypeCount; ++t) anim.Value(KrelGame::AnimTypeName(t), t);
    engine::lua::LuaModule root = g.Module("RootType");
    for (int32_t t = 0; t < KrelGame::kRootTypeCount; ++t) root.Value(KrelGame::RootTypeName(t), t);
    engine::lua::LuaModule voice = g.Module("VoiceType");
    for (int32_t t = 0; t < KrelGame::kVoiceTypeCount; ++t) voice.Value(KrelGame::VoiceTypeName(t), t);
}

void BindAnimationCtrl(engine::lua::LuaModule& g) {
    using A = AnimationCtrl;
    g.Class<A>("AnimationCtrl")
        .Factory([](QuorlActorCtrl* actor) { return std::make_shared<A>(actor); })
        .Field("fFadeTime", &A::fFadeTime)
        .Method("SetAnimNames", [](A* a) { a->SetAnimNames(); })
        .Method("SetAnimName", [](A* a, int32_t type) { a->SetAnimName(type); })
        .Method("SetAnimName", [](A* a, int32_t type, const std::string& tag) { a->SetAnimName(type, tag); })
        .Method("CallAnim", [](A* a, int32_t type) { return a->CallAnim(type); })
        .Method("CallAnim", [](A* a, int32_t type, float fade, int32_t wrap) { return a->CallAnim(type, fade, Wrap(wrap)); })
        .Method("CallAnim", [](A* a, int32_t type, float fade, int32_t wrap, float speed) {
            return a->CallAnim(type, fade, Wrap(wrap), speed);
        })
        .Method("CallAnimWithTime", [](A* a, int32_t type, float fade, int32_t wrap, int32_t layer, float speed, float t) {
            a->CallAnimWithTime(type, fade, Wrap(wrap), layer, speed, t);
        })
        .Method("PlayGetHeroAnim", [](A* a) { a->PlayGetHeroAnim(); })
        .Method("PlaySpeIdle", [](A* a) { a->PlaySpeIdle(); })
        .Method("Stop", [](A* a) { a->Stop(); })
        .Method("Stop", [](A* a, int32_t type) { a->Stop(type); })
        .Method("SetAnimSpeed", [](A* a, int32_t type, float speed) { return a->SetAnimSpeed(type, speed); })
        .Method("Sample", [](A* a, GameObject* go, int32_t type, float time) { a->Sample(go, type, time); })
        .Method("Pause", [](A* a, bool pause) { a->Pause(pause); })
        .Method("GetAnimLength", [](A* a, int32_t type) { return a->GetAnimLength(type); })
        .Method("GetRemainLength", [](A* a, int32_t type) { return a->GetRemainLength(type); })
        .Method("IsPlayingAnim", [](A* a, int32_t type) { return a->IsPlayingAnim(type); })
        .Method("IsPlaying", [](A* a) { return a->IsPlaying(); });
}

void BindActorCtrl(engine::lua::LuaModule& g) {
    using Q = QuorlActorCtrl;
    // The class and its first members come with the resources; this adds the rest.
    g.Class<Q, PoolCtrl>("QuorlActorCtrl")
        .Method("DoEmotion", [](Q* q, int32_t type, Vector2 index) { q->DoEmotion(type, index); })
        .Method("DoEmotion", [](Q* q, int32_t type, float x, float y) { q->DoEmotion(type, Vector2(x, y)); })
        .Method("PlayAnim", [](Q* q, int32_t type) { q->PlayAnim(type); })
        .Method("PlayAnim", [](Q* q, int32_t type, float fade) { q->PlayAnim(type, fade); })
        .Method("StopAnim", [](Q* q) { q->StopAnim(); })
        .Method("StopAnim", [](Q* q, int32_t type) { q->StopAnim(type); })
        .Method("PauseAnime", [](Q* q, bool pause) { q->PauseAnime(pause); })
        .Method("Sample", [](Q* q, int32_t type, float time) { q->Sample(type, time); })
        .Method("IsPlayingAnim", [](Q* q, int32_t type) { return q->IsPlayingAnim(type); })
        .Method("IsPlayingAnyAnim", [](Q* q) { return q->IsPlayingAnyAnim(); })
        .Method("PlaySpeIdle", [](Q* q) { q->PlaySpeIdle(); })
        .Method("Hurt", [](Q* q) { q->Hurt(); })
        .Method("Die", [](Q* q, const std::string& effect) { q->Die(effect); })
        .Method("GetRoot", [](Q* q, int32_t node) { return q->GetRoot(node); })
        .Method("PlayEffect", [](Q* q, const std::string& name, int32_t node, bool follow, float release) {
            return q->PlayEffect(name, node, follow, release);
        })
        .Method("GetNodePosition", [](Q* q, int32_t node) { return q->GetNodePosition(node); })
        .Method("Show", [](Q* q, bool show) { q->Show(show); })
        .Method("Pause", [](Q* q, bool pause) { q->Pause(pause); })
        .Method("Release", [](Q* q) { q->Release(); })
        .Method("PlayVoice", [](Q* q, int32_t voice) { return q->PlayVoice(voice); })
        .Method("PlayVoice", [](Q* q, int32_t voice, Vector3 pos, bool loop, LuaValue ctrl) {
            auto c = VolumeCtrlFromScript(ctrl);
            return q->PlayVoice(voice, pos, loop, c ? &*c : nullptr);
        })
        .Method("RandomPlayVoice", [](Q* q, int32_t a, int32_t b) { return q->RandomPlayVoice(a, b); })
        .Method("RandomPlayVoice", [](Q* q, int32_t a, int32_t b, Vector3 pos, bool loop, LuaValue ctrl) {
            auto c = VolumeCtrlFromScript(ctrl);
            return q->RandomPlayVoice(a, b, pos, loop, c ? &*c : nullptr);
        })
        .Method("SetActorLayer", [](Q* q, const std::string& layer) { q->SetActorLayer(layer); })
        .Method("GetBounds", [](Q* q) { return std::make_shared<engine::Bounds>(q->GetBounds()); })
        .Property("m_kAnimCtrl", [](Q* q) { return q->m_kAnimCtrl; },
                  [](Q* q, std::shared_ptr<AnimationCtrl> c) { q->m_kAnimCtrl = std::move(c); })
        .Field("ForceID", &Q::ForceID)
        .Field("FormationID", &Q::FormationID)
        .Field("EyeRowCol", &Q::EyeRowCol)
        .Field("MouthRowCol", &Q::MouthRowCol)
        .Property("ActorPosition", [](Q* q) { return q->ActorPosition(); },
                  [](Q* q, Vector3 p) { q->SetActorPosition(p); })
        .Equals([](const Q& a, const Q& b) { return &a == &b; });
}

void BindBattleEffects(engine::lua::LuaModule& g) {
    using B = KrelGame::QuorlBattleEngine;
    g.Class<B>("QuorlBattleEngine")
        .Static("GetPSRoot", [] { return B::GetPSRoot(); })
        .Static("CreateEffect", [](const std::string& name, GameObject* node, bool follow, float release, bool allowPause,
                                   GameObject* prefab) { return B::CreateEffect(name, node, follow, release, allowPause, prefab); })
        .Static("PlayEffectOnPosition", [](const std::string& name, float x, float y, float z, float release) {
            return B::PlayEffectOnPosition(name, x, y, z, release);
        });
}

}  // namespace

void BindActor(engine::lua::LuaState& state) {
    RegisterActorComponents();
    engine::lua::LuaModule e = state.Module("KrelEngine");
    e.Class<engine::Bounds>("Bounds")
        .Property("center", [](engine::Bounds* b) { return b->center; })
        .Property("extents", [](engine::Bounds* b) { return b->extents; })
        .Property("size", [](engine::Bounds* b) { return b->size(); })
        .Property("min", [](engine::Bounds* b) { return b->min(); })
        .Property("max", [](engine::Bounds* b) { return b->max(); });
    engine::lua::LuaModule g = state.Global();
    BindTypes(g);
    BindAnimationCtrl(g);
    BindActorCtrl(g);
    BindBattleEffects(g);
}
