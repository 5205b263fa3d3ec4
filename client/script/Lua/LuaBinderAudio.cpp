/*
 * Puts the engine's audio clip, source and listener into "KrelEngine", and the sound manager with
 * its sound types into the global module. On the way to the manager, script values are converted:
 * type numbers by Type, functions by Callback and volume tables by VolumeCtrlFromScript. Whatever
 * the script leaves out reaches the manager as a null pointer or an empty callback.
 */
#include "client/script/Lua/LuaBinderAudio.h"

#include <functional>
#include <optional>
#include <vector>

#include "client/platform/Audio/AudioManager.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaFunction.h"
#include "engine/lua/LuaModule.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/LuaTable.h"
#include "engine/lua/LuaValue.h"
#include "engine/math/Vector3.h"

namespace {

using engine::AudioClip;
using engine::AudioListener;
using engine::AudioSource;
using engine::Vector3;
using engine::lua::LuaFunction;
using engine::lua::LuaValue;

// The number passes through unchanged, so 1 becomes the enumerator whose value is 1. The SoundType
// table in BindAudio must therefore keep the same numbers as the C++ enum.
SoundType Type(int32_t t) { return static_cast<SoundType>(t); }

// A script function as a callback; a script error is logged, not passed to the manager.
std::function<void()> Callback(const LuaFunction& fn) {
    // A dead function becomes an empty callback, the same as what the FadeBGMTo form without
    // onFinish passes.
    if (!fn.IsAlive()) return nullptr;
    // The function is captured by copy, because the reference parameter may be gone by the time
    // the manager calls back.
    return [fn] {
        try {
            fn.Call();
        } catch (const std::exception& e) {
            engine::Log::Exception(e);
        }
    };
}


}  // namespace

void BindAudio(engine::lua::LuaState& state) {
    engine::lua::LuaModule e = state.Module("KrelEngine");
    e.Class<AudioClip, engine::Object>("AudioClip").Property("length", [](AudioClip* c) { return c->length(); });
    e.Class<AudioSource, engine::Behaviour>("AudioSource")
        .Property("clip", [](AudioSource* s) { return s->clip(); }, [](AudioSource* s, AudioClip* c) { s->SetClip(c); })
        .Property("volume", [](AudioSource* s) { return s->volume(); }, [](AudioSource* s, float v) { s->SetVolume(v); })
        .Property("pitch", [](AudioSource* s) { return s->pitch(); }, [](AudioSource* s, float v) { s->SetPitch(v); })
        .Property("loop", [](AudioSource* s) { return s->loop(); }, [](AudioSource* s, bool v) { s->SetLoop(v); })
        .Property("spatialBlend", [](AudioSource* s) { return s->spatialBlend(); },
                  [](AudioSource* s, float v) { s->SetSpatialBlend(v); })
        .Property("minDistance", [](AudioSource* s) { return s->minDistance(); },
                  [](AudioSource* s, float v) { s->SetMinDistance(v); })
        .Property("maxDistance", [](AudioSource* s) { return s->maxDistance(); },
                  [](AudioSource* s, float v) { s->SetMaxDistance(v); })
        .Property("time", [](AudioSource* s) { return s->time(); }, [](AudioSource* s, float v) { s->SetTime(v); })
        .Property("isPlaying", [](AudioSource* s) { return s->isPlaying(); })
        .Method("Play", [](AudioSource* s) { s->Play(); })
        .Method("Stop", [](AudioSource* s) { s->Stop(); })
        .Method("Pause", [](AudioSource* s) { s->Pause(); })
        .Method("UnPause", [](AudioSource* s) { s->UnPause(); });
    // The volume belongs to the listener class and not to one listener, so scripts use it without
    // an instance.
    e.Class<AudioListener, engine::Behaviour>("AudioListener")
        .StaticProperty("volume", [] { return AudioListener::volume(); }, [](float v) { AudioListener::SetVolume(v); });

    engine::lua::LuaModule g = state.Global();
    // These are the numbers scripts pass as the type argument of the manager's methods; Type casts
    // them back.
    g.Enum<int>("SoundType", {{"BGM", 0}, {"SE", 1}, {"Skill", 2}, {"System", 3}, {"Voice", 4}});
    using M = AudioManager;
    g.Class<M, Manager>("AudioManager")
        .Method("Init", [](M* m) { m->Init(); })
        .Method("Clear", [](M* m) { m->Clear(); })
        .Method("Play", [](M* m, int32_t type, int32_t id) { return m->Play(Type(type), id); })
        .Method("Play", [](M* m, int32_t type, int32_t id, Vector3 pos, float maxDistance) {
            return m->Play(Type(type), id, pos, maxDistance);
        })
        .Method("Play", [](M* m, int32_t type, AudioClip* clip, Vector3 pos, bool isLoop) {
            // This form and the one above both take four arguments and differ by type: a clip with
            // a loop flag here, a numeric id with a distance there. The null pointer means no
            // volume control.
            return m->Play(Type(type), clip, pos, isLoop, nullptr);
        })
        .Method("Play", [](M* m, int32_t type, AudioClip* clip, Vector3 pos, bool isLoop, LuaValue ctrl) {
            // The control lives in this lambda and the manager gets its address, which is valid
            // only until the lambda returns. A nil ctrl gives a null pointer, so the call equals
            // the form without ctrl.
            auto c = VolumeCtrlFromScript(ctrl);
            return m->Play(Type(type), clip, pos, isLoop, c ? &*c : nullptr);
        })
        .Method("Stop", [](M* m, AudioSource* s) { m->Stop(s); })
        .Method("StopBGM", [](M* m) { m->StopBGM(); })
        .Method("Pause", [](M* m, AudioSource* s) { m->Pause(s); })
        .Method("UnPause", [](M* m, AudioSource* s) { m->UnPause(s); })
        .Method("SetBgmVolume", [](M* m, float v) { m->SetBgmVolume(v); })
        .Method("SetSEVolume", [](M* m, float v) { m->SetSEVolume(v); })
        .Method("GetAcitveAudioSourcesByType", [](M* m, int32_t type) { return m->GetAcitveAudioSourcesByType(Type(type)); })
        .Method("FadeBGMTo", [](M* m, float rate, bool isFadein) { m->FadeBGMTo(rate, isFadein, nullptr); })
        .Method("FadeBGMTo", [](M* m, float rate, bool isFadein, LuaFunction onFinish) {
            // Callback logs standard exceptions from the script function, so they do not travel up
            // into the fade code.
            m->FadeBGMTo(rate, isFadein, Callback(onFinish));
        })
        .Method("FadeLogicVolume", [](M* m, AudioSource* s, float v, float time) { m->FadeLogicVolume(s, v, time); })
        .Method("SetAudioListenerPosCameraModule", [](M* m, Vector3 p) { m->SetAudioListenerPosCameraModule(p); })
        .Method("SetAudioListenerPos", [](M* m, Vector3 p) { m->SetAudioListenerPos(p); })
        .Property("BgmVolume", [](M* m) { return m->BgmVolume(); })
        .Property("SEVolume", [](M* m) { return m->SEVolume(); })
        .Property("SkillVolume", [](M* m) { return m->SkillVolume(); }, [](M* m, float v) { m->SetSkillVolume(v); })
        .StaticProperty("CameraModuleMode", [] { return M::CameraModuleMode; }, [](bool on) { M::CameraModuleMode = on; });
}

// Defined outside the unnamed namespace because the header offers it to other code as well.
std::optional<AudioConfig::VolumeCtrl> VolumeCtrlFromScript(const LuaValue& v) {
    auto t = v.ToTable();
    // Only a value that yields no table gives nullopt. An empty table still produces a control, so
    // Play then receives a pointer and not null.
    if (!t.IsAlive()) return std::nullopt;
    AudioConfig::VolumeCtrl c;
    // Both entries are read as plain values first, so that their type can be tested before
    // converting. An entry that is missing or not a number leaves the struct's initial value:
    // {VolumeRate = 0.5} sets the rate to 0.5 and does not touch CtrlTime.
    LuaValue rate = t.Get<LuaValue>("VolumeRate");
    LuaValue time = t.Get<LuaValue>("CtrlTime");
    if (rate.IsNumber()) c.VolumeRate = float(rate.ToNumber());
    if (time.IsNumber()) c.CtrlTime = float(time.ToNumber());
    return c;
}
