/*
 * Sounds play through a pool of entries, each tying one audio source to what it plays. Play takes
 * an entry from TakeSource and fills it in, _Play starts it and arms a timer that repeats or stops
 * it, and Stop queues it for reuse. Music goes through StartBGM and OnBGMLoaded instead, because
 * its clip arrives by callback. Init must come first, since Play returns null until then, and
 * Update must keep running to drive the timers and logic fades. Stopping a sound or fading the
 * music can run callbacks that re-enter the manager, so entries are checked again afterwards.
 */
#include "client/platform/Audio/AudioManager.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "client/content/assetbundle/Load/AssetBundleLoader.h"
#include "client/content/assetbundle/Load/AssetBundleManager.h"
#include "client/content/json/ConfigRow.h"
#include "client/content/json/JsonManager.h"
#include "client/content/resource/Loader/ResourceModule.h"
#include "client/content/resource/Pool/ResourceModuleHelper.h"
#include "client/script/Manager/LuaManager.h"
#include "client/script/Utility/LuaHelper.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Camera.h"

using engine::AudioSource;

namespace {

constexpr const char* kTable = "client/AudioConfig";
// A played clip keeps its source this long past its end, so that a repeat starts after a short gap.
constexpr float kRepeatGap = 0.15f;
// The length of the rise when new music starts; the fades in FadeBGMTo take their length from the
// table row.
constexpr float kMusicFadeIn = 1.0f;

// Read anew at each use, so a late callback sees the present loader. It can be null, and the
// callers check for that.
KrelGame::AssetBundleModule::AssetBundleLoader* Loader() {
    return KrelGame::AssetBundleModule::AssetBundleManager::loader.get();
}

// NaN and both infinities give 0, so infinity does not become 1, while 1.5 does.
float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

// Also undoes the linear roll-off and the distances that a positional Play left on a pooled
// source.
void Set2D(AudioSource* s) {
    s->SetRolloffMode(engine::AudioRolloffMode::Logarithmic);
    s->SetMinDistance(1);
    s->SetMaxDistance(500);
    s->SetSpatialBlend(0);
}

}  // namespace

bool AudioManager::CameraModuleMode = true;
engine::Ref<engine::AudioListener> AudioManager::m_kListener;

AudioManager::AudioManager() = default;
AudioManager::~AudioManager() = default;

// Can run again after Clear: the root, the listener and the scene subscription are kept if they
// exist, while the table and the clip cache are filled anew. The table has to be read before
// FillClipCache, which walks its rows.
void AudioManager::Init() {
    LoadConfigs();
    if (!m_AudioSourceRoot) {
        engine::Transform* found = transform()->Find("AudioSource");
        engine::GameObject* root = found ? found->gameObject() : nullptr;
        if (!root) {
            root = engine::GameObject::Create("AudioSource");
            root->transform()->SetParent(transform(), false);
        }
        m_AudioSourceRoot = root;
    }
    // The reference is static, so a second manager finds the existing listener and makes none of
    // its own.
    if (!m_kListener) {
        auto* go = engine::GameObject::Create("AudioListener");
        go->transform()->SetParent(transform(), false);
        m_kListener = go->AddComponent<engine::AudioListener>();
    }
    SubscribeSceneLoaded();
    m_bIsInited = true;
    FillClipCache();
    KrelGame::Resource::ResourceModuleHelper::UnloadSEBundle();
}

// Starts from an empty map. Without a table it stays empty, Init still completes, and each Play by
// id then logs a warning and returns null.
void AudioManager::LoadConfigs() {
    m_Configs.clear();
    auto bytes = KrelGame::Resource::ResourceModule::LoadConfigBytes(kTable, ".json");
    if (!bytes) {
        engine::Log::Error(std::string("[AudioManager]no sound table ") + kTable);
        return;
    }
    try {
        for (auto& row : KrelGame::Utilities::JsonManager::ParseConfigRows(std::move(*bytes))) {
            std::string error;
            std::optional<AudioConfig> config;
            // The inner try keeps a throwing row from ending the loop: it is logged and skipped
            // like a row that FromRow refuses.
            try {
                config = AudioConfig::FromRow(row, error);
            } catch (const std::exception& e) {
                error = e.what();
            }
            if (!config) {
                engine::Log::Error(engine::Format("[AudioManager]AudioConfig row {0} skipped: {1}",
                                                  row["id"].IsNull() ? std::string("?") : row["id"].ToText(), error));
                continue;
            }
            const int32_t id = config->Id;
            // A repeated id replaces the earlier row, so the last one in the table wins.
            m_Configs.insert_or_assign(id, std::move(*config));
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[AudioManager]") + kTable + " cannot be read: " + e.what());
    }
}

// Clips are keyed by path, so rows that share a path load it once. A clip that fails to load is
// left out; an SE play that picks it gets an empty clip, and _Play stops the source at once.
void AudioManager::FillClipCache() {
    auto* loader = Loader();
    if (!loader) return;
    // Every unit of a cached row, not one picked at random: a row with several units would otherwise play nothing
    // on the plays that pick an uncached one.
    for (const auto& [id, config] : m_Configs) {
        if (config.ConfigType != 1) continue;
        for (const AudioConfig::ClipUnit& unit : config.m_Clips) {
            if (m_CacheClips.count(unit.ClipPath)) continue;
            engine::Object* loaded = nullptr;
            try {
                loaded = loader->LoadSE(unit.ClipPath);
            } catch (const std::exception& e) {
                engine::Log::Error(std::string("[AudioManager]") + unit.ClipPath + ": " + e.what());
            }
            // The cast gives null both for a failed load and for an asset that is not a clip.
            auto clip = engine::AssetHandle<engine::AudioClip>::Of(dynamic_cast<engine::AudioClip*>(loaded));
            if (clip) m_CacheClips.emplace(unit.ClipPath, std::move(clip));
        }
    }
}

// The handler only notes the scene and raises a flag; SwitchOffSceneListeners does the work from
// Update once the scene reports itself loaded. A second call keeps the first subscription.
void AudioManager::SubscribeSceneLoaded() {
    if (sceneLoadedHandle_) return;
    engine::Ref<AudioManager> self(this);
    sceneLoadedHandle_ = engine::SceneManager::sceneLoaded().Add([self](engine::Scene* scene, engine::LoadSceneMode) {
        AudioManager* m = self.Get();
        if (!m || !scene) return;
        m->m_lastLoadedScene = scene->handle();
        m->m_bTryRemoveAL = true;
    });
}

// The volume tweens hold plain source pointers, so they are killed here for every entry, free or
// active, whose source still exists.
void AudioManager::OnDestroy() {
    if (sceneLoadedHandle_) engine::SceneManager::sceneLoaded().Remove(*sceneLoadedHandle_);
    sceneLoadedHandle_.reset();
    if (_bgmFadeTween) _bgmFadeTween->Kill();
    for (const auto& e : entries_)
        if (AudioSource* s = e->sourceRef.Get()) engine::Tweens::Kill(s);
}

void AudioManager::Clear() {
    // Cleared before the stops, so that a callback run by one of them cannot start a new sound and
    // keep the loop going.
    m_bIsInited = false;
    m_Configs.clear();
    // Last first; a stop may run script callbacks, so the tail is read again each time.
    while (activeTail_) {
        PlayingInfo* last = activeTail_;
        Stop(last->Source);
        // Each pass has to shorten the list or the loop would not end, so an entry that is still
        // the tail is unlinked here.
        if (activeTail_ == last) Deactivate(last);
    }
    m_CacheClips.clear();
}

const AudioConfig* AudioManager::GetConfig(int32_t id) const {
    auto it = m_Configs.find(id);
    return it == m_Configs.end() ? nullptr : &it->second;
}

// Looks up by address without touching the source, so a destroyed one can be asked for. A source
// waiting in the pool is not found, because Deactivate erased it.
AudioManager::PlayingInfo* AudioManager::Find(const AudioSource* source) const {
    if (!source) return nullptr;
    auto it = m_ActiveSrcs.find(source);
    return it == m_ActiveSrcs.end() ? nullptr : it->second;
}

const AudioManager::PlayingInfo* AudioManager::GetPlayingInfo(const AudioSource* source) const { return Find(source); }

bool AudioManager::HasLogicFade(const AudioSource* source) const { return volumeLogicTweenDic.count(source) != 0; }

engine::GameObject* AudioManager::AudioSourceRoot() const { return m_AudioSourceRoot.Get(); }

// The list keeps the order in which sources were taken and the map finds them by address; Activate
// and Deactivate keep the two in step. The entry must not be linked already, or its neighbours'
// links would be lost.
void AudioManager::Activate(PlayingInfo* info) {
    info->active = true;
    info->prev = activeTail_;
    info->next = nullptr;
    if (activeTail_) activeTail_->next = info;
    else activeHead_ = info;
    activeTail_ = info;
    m_ActiveSrcs[info->Source] = info;
}

// A second call does nothing. A missing neighbour means the entry was at that end, so the head or
// tail moves: with A, B, C active, removing B joins A to C, and removing C makes B the tail.
void AudioManager::Deactivate(PlayingInfo* info) {
    if (!info->active) return;
    info->active = false;
    if (info->prev) info->prev->next = info->next;
    else activeHead_ = info->next;
    if (info->next) info->next->prev = info->prev;
    else activeTail_ = info->prev;
    info->prev = info->next = nullptr;
    m_ActiveSrcs.erase(info->Source);
}

// Gives the source that has been free longest, or a new one, already active and reset to pitch 1,
// 2D and no loop. Volume is not reset here, so each path sets it before the sound starts. An entry
// whose source was destroyed leaves the queue for good but stays in entries_.
AudioManager::PlayingInfo* AudioManager::TakeSource() {
    PlayingInfo* info = nullptr;
    while (!m_CacheSrc.empty() && !info) {
        PlayingInfo* free = m_CacheSrc.front();
        m_CacheSrc.pop_front();
        // A source destroyed from outside cannot be handed out again.
        if (free->sourceRef.Get()) info = free;
    }
    if (!info) {
        // The root can be destroyed from outside after Init, so it is made again when needed.
        if (!m_AudioSourceRoot) {
            auto* root = engine::GameObject::Create("AudioSource");
            root->transform()->SetParent(transform(), false);
            m_AudioSourceRoot = root;
        }
        auto* go = engine::GameObject::Create("Source");
        go->transform()->SetParent(m_AudioSourceRoot->transform(), false);
        go->transform()->SetLocalPosition({0, 0, 0});
        // Held by unique_ptr so that the entry's address stays the same when the vector grows: the
        // list, the map, the timers and the load callbacks all keep plain pointers to it.
        entries_.push_back(std::make_unique<PlayingInfo>());
        info = entries_.back().get();
        info->Source = go->AddComponent<AudioSource>();
        info->sourceRef = info->Source;
    }
    AudioSource* s = info->Source;
    s->SetPitch(1);
    s->transform()->SetLocalPosition({0, 0, 0});
    Set2D(s);
    s->SetLoop(false);
    // Numbers are handed out from 1 upwards, so 0 matches no timer or load.
    info->request = 0;
    Activate(info);
    return info;
}

AudioSource* AudioManager::Play(SoundType type, int32_t id) {
    if (!m_bIsInited) return nullptr;
    auto it = m_Configs.find(id);
    if (it == m_Configs.end()) {
        engine::Log::Warning("Can't play audio for id=" + std::to_string(id));
        // Logs the Lua call stack, which shows the script that asked for the unknown id.
        if (::LuaManager* lua = LuaManager()) lua->DoString("Debug.LogWarning(debug.traceback())");
        return nullptr;
    }
    const AudioConfig& config = it->second;
    const AudioConfig::ClipUnit* unit = config.GetPlayInfo();
    if (!unit) return nullptr;  // a row without clips cannot be played
    PlayingInfo* info = TakeSource();
    info->Id = id;
    info->Clip = *unit;
    info->Type = type;
    AudioSource* source = info->Source;
    // A unit of 0 times or less loops until stopped, whatever its type.
    source->SetLoop(unit->PlayTimes <= 0);
    // Music leaves before the volume and ducking steps: OnBGMLoaded sets its volume when the clip
    // arrives, and it must not duck itself.
    if (type == SoundType::BGM) {
        StartBGM(info);
        return source;
    }
    if (type == SoundType::SE) {
        auto cached = m_CacheClips.find(unit->ClipPath);
        source->SetClip(cached == m_CacheClips.end() ? engine::AssetHandle<engine::AudioClip>() : cached->second);
    }
    // With a sound volume of 0.8 and a unit volume of 0.5 the source plays at 0.4.
    source->SetVolume(m_SEVolume * unit->Volume);
    // The copies: a ducking or a stop called back from here may change the table.
    const AudioConfig::VolumeCtrl ctrl = config.BgmCtrl;
    const int32_t times = unit->PlayTimes;
    // CtrlBGM can run callbacks that stop or destroy this source. Then the reference reads null or
    // the lookup no longer gives this entry, and nothing is started.
    engine::Ref<AudioSource> keep(source);
    CtrlBGM(&ctrl);
    if (Find(keep.Get()) == info) _Play(info, times);
    return keep.Get();
}

// The position and roll-off go on after the plain Play, because TakeSource has just reset the
// source to the origin and 2D.
AudioSource* AudioManager::Play(SoundType type, int32_t id, engine::Vector3 position, float maxDistance) {
    AudioSource* source = Play(type, id);
    if (!source) return nullptr;
    source->transform()->SetPosition(position);
    if (maxDistance > 0) {
        source->SetRolloffMode(engine::AudioRolloffMode::Linear);
        source->SetMinDistance(0);
        source->SetMaxDistance(maxDistance);
        source->SetSpatialBlend(1);
    } else {
        Set2D(source);
    }
    return source;
}

AudioSource* AudioManager::Play(SoundType type, engine::AudioClip* clip, engine::Vector3 position, bool isLoop,
                                const AudioConfig::VolumeCtrl* ctrl) {
    if (!m_bIsInited || !clip) return nullptr;
    auto handle = engine::AssetHandle<engine::AudioClip>::Of(clip);
    PlayingInfo* info = TakeSource();
    // Id 0 marks an entry without a table row, which FadeBGMTo leaves alone.
    info->Id = 0;
    info->Type = type;
    // The skill volume is fixed into the unit here, so a later SetSkillVolume does not reach a
    // clip already playing. At skill volume 0.5 and sound volume 0.8 a skill clip plays at 0.4.
    info->Clip = AudioConfig::ClipUnit{clip->name(), isLoop ? 0 : 1, type == SoundType::Skill ? m_SkillVolume : 1.0f};
    AudioSource* source = info->Source;
    if (handle) source->SetClip(std::move(handle));
    else source->SetClip(engine::AssetHandle<engine::AudioClip>(std::shared_ptr<engine::AudioClip>(std::shared_ptr<engine::AudioClip>(), clip)));
    source->SetLoop(isLoop);
    source->transform()->SetPosition(position);
    source->SetVolume(m_SEVolume * info->Clip.Volume);
    std::optional<AudioConfig::VolumeCtrl> copy;
    if (ctrl) copy = *ctrl;
    engine::Ref<AudioSource> keep(source);
    CtrlBGM(copy ? &*copy : nullptr);
    if (Find(keep.Get()) == info) _Play(info, isLoop ? 0 : 1);
    return keep.Get();
}

// Starts one pass, with times as the passes left including this one. For 3 passes of a 2 second
// clip the timer comes after about 2.15 seconds and calls again with 2, then with 1, and the third
// timer stops the source. For 0 the remainder is -1, so the timer does nothing and the looping
// source plays on.
void AudioManager::_Play(PlayingInfo* info, int32_t times) {
    AudioSource* source = info->Source;
    if (source->isPlaying()) return;
    if (!source->clip()) {
        Stop(source);
        return;
    }
    source->Play();
    const float wait = source->clip()->length() + kRepeatGap;
    // Stop sets the number back to 0 and a new pass takes another, so an old timer no longer
    // matches. This also overwrites the number StartBGM gave, which is why OnBGMLoaded compares it
    // before calling _Play.
    const uint64_t serial = ++nextRequest_;
    info->request = serial;
    if (info->Timer) info->Timer->Stop();
    info->Timer = m_Timer.Wait(wait, [this, info, serial, times] {
        // Only the timer of the entry's current play counts.
        if (!info->active || info->request != serial) return;
        const int32_t left = times - 1;
        if (times == 1) {
            Stop(info->Source);
        } else if (left > 0) {
            _Play(info, left);
        }
    });
}

void AudioManager::StartBGM(PlayingInfo* info) {
    if (Tovrel::LuaHelper::IsReviewMode()) return;  // the source stays registered and silent
    AudioSource* source = info->Source;
    // The same music again: it plays on, and the caller holds a silent source that stays registered until it
    // stops it (freeing it here would let that later stop hit another sound).
    if (PlayingInfo* current = Find(m_CurBGM.Get()); current && current->Id == info->Id) {
        // Retyped so that a listing of the music sources does not include this silent one.
        info->Type = SoundType::SE;
        return;
    }
    StopBGM();
    // Stopping the old music can run callbacks, and one of them may have stopped this entry.
    if (!info->active || info->Source != source) return;
    const uint64_t request = ++nextRequest_;
    info->request = request;
    // Copied because the entry may serve another sound when the load ends, and the release must
    // still name what was requested.
    const std::string path = info->Clip.ClipPath;
    auto* loader = Loader();
    if (!loader) return;
    engine::Ref<AudioManager> self(this);
    // The entry belongs to the manager, so it is passed on only if the manager still exists;
    // otherwise the clip is given back right here.
    loader->LoadBGM(path, [self, info, request, path](engine::Object* loaded) {
        if (AudioManager* m = self.Get()) {
            m->OnBGMLoaded(info, request, path, loaded);
        } else if (loaded) {
            if (auto* l = Loader()) l->ReleaseResource(path, "", false);
        }
    });
}

// Turns an arrived clip into the music. Once a clip has arrived, each early exit before it becomes
// the music releases it, because Stop does so only for the source in m_CurBGM.
void AudioManager::OnBGMLoaded(PlayingInfo* info, uint64_t request, const std::string& path, engine::Object* loaded) {
    auto* loader = Loader();
    auto clip = engine::AssetHandle<engine::AudioClip>::Of(dynamic_cast<engine::AudioClip*>(loaded));
    if (!clip) return;  // a missing clip ends the request; the source stays silent
    // The request's entry was stopped (and may serve another sound now): nothing becomes the music.
    if (!info->active || info->request != request || info->Type != SoundType::BGM) {
        if (loader) loader->ReleaseResource(path, "", false);
        return;
    }
    engine::Ref<AudioSource> source(info->Source);
    // Other music may have started since the request. If A and then B are requested while neither
    // has loaded, A arrives and plays, and B's arrival stops it here.
    StopBGM();
    if (!source.Get() || !info->active || info->request != request) {
        if (loader) loader->ReleaseResource(path, "", false);
        return;
    }
    // Set before playing, so that a Stop from now on recognises the source as the music and
    // releases its bundle.
    m_CurBGM = source;
    source->SetClip(std::move(clip));
    // The fade below starts from the source's present volume, so this makes it rise from silence.
    source->SetVolume(0);
    _Play(info, info->Clip.PlayTimes);
    if (Find(source.Get()) != info) return;
    // Volume tweens run on the tween package's clock (scaled time); repeats and duckings on the unscaled timers.
    const float target = info->Clip.Volume * m_BgmVolume;
    AudioSource* s = source.Get();
    // Tied to the source by SetTarget so that Stop and OnDestroy can kill it; its lambdas hold the
    // plain pointer.
    engine::Tweens::To<float>([s] { return s->volume(); }, [s](const float& v) { s->SetVolume(v); }, target,
                              kMusicFadeIn)
        ->SetTarget(s);
}

// A rate of 1 or more is no ducking and leaves a running one untouched. A new ducking replaces the
// pending return: one of 3 seconds at 0 and another at 2 bring the music back at 5, not at 3.
void AudioManager::CtrlBGM(const AudioConfig::VolumeCtrl* ctrl) {
    if (!ctrl || ctrl->VolumeRate >= 1) return;
    if (_resetTimer) _resetTimer->Stop();
    _resetTimer = nullptr;
    const float ctrlTime = ctrl->CtrlTime;
    FadeBGMTo(ctrl->VolumeRate, false, nullptr);
    _resetTimer = m_Timer.Wait(ctrlTime, [this] {
        _resetTimer = nullptr;
        FadeBGMTo(1, true, nullptr);
    });
}

// Acts only on current music that has a table row; otherwise onFinish runs at once, so a caller
// waiting for it is not left hanging. With unit volume 0.8 and music volume 0.5, rate 0.5 leads to
// 0.2 and rate 1 back to 0.4. A duration of 0 or less sets the volume directly.
void AudioManager::FadeBGMTo(float rate, bool isFadein, std::function<void()> onFinish) {
    PlayingInfo* info = Find(m_CurBGM.Get());
    const AudioConfig* config = info ? GetConfig(info->Id) : nullptr;
    if (!info || info->Id == 0 || !config) {
        if (onFinish) onFinish();
        return;
    }
    const float duration = isFadein ? config->FadeinTime : config->FadeoutTime;
    if (_bgmFadeTween) _bgmFadeTween->Kill();
    _bgmFadeTween = nullptr;
    AudioSource* s = info->Source;
    const float target = info->Clip.Volume * rate * m_BgmVolume;
    if (duration <= 0) {
        s->SetVolume(target);
        if (onFinish) onFinish();
        return;
    }
    engine::Ref<AudioManager> self(this);
    _bgmFadeTween = engine::Tweens::To<float>([s] { return s->volume(); }, [s](const float& v) { s->SetVolume(v); },
                                              target, duration);
    _bgmFadeTween->SetTarget(s).OnComplete([self, onFinish = std::move(onFinish)] {
        // Cleared before onFinish runs, so that a fade started from there keeps the handle it
        // stores.
        if (AudioManager* m = self.Get()) m->_bgmFadeTween = nullptr;
        if (onFinish) onFinish();
    });
}

void AudioManager::KillSourceTweens(AudioSource* source) { engine::Tweens::Kill(source, true); }

// Returns a source to the pool. The entry is unlinked and queued before its tweens are killed,
// since that runs their callbacks, which may call the manager again and must find its state
// settled.
void AudioManager::Stop(AudioSource* source) {
    if (!source) return;
    PlayingInfo* info = Find(source);
    if (info && !info->sourceRef.Get()) {
        // Destroyed from outside: forget it, it cannot be reused.
        if (info->Timer) info->Timer->Stop();
        Deactivate(info);
        volumeLogicTweenDic.erase(source);
        return;
    }
    source->Stop();
    if (!info) return;
    if (info->Timer) info->Timer->Stop();
    info->Timer = nullptr;
    info->request = 0;
    // Remembered before m_CurBGM is cleared, because the release below depends on it.
    const bool wasMusic = m_CurBGM.Get() == source;
    if (wasMusic) m_CurBGM = nullptr;
    // Only music whose clip arrived holds its bundle; a request still loading gives it back on arrival.
    if (info->Type == SoundType::BGM && wasMusic) {
        if (auto* loader = Loader()) loader->ReleaseResource(info->Clip.ClipPath, "", false);
    }
    // Emptied so that the next sound on this source cannot start with the old clip.
    source->SetClip(engine::AssetHandle<engine::AudioClip>());
    Deactivate(info);
    m_CacheSrc.push_back(info);
    volumeLogicTweenDic.erase(source);
    // A fade left running would write into the next sound the source plays; it ends now, its callback included.
    KillSourceTweens(source);
}

// Reaches only music whose clip has arrived, as m_CurBGM is not set before that. The last line
// also drops a reference whose source was destroyed.
void AudioManager::StopBGM() {
    if (AudioSource* music = m_CurBGM.Get()) Stop(music);
    m_CurBGM = nullptr;
}

void AudioManager::Pause(AudioSource* source) {
    if (Find(source)) source->Pause();
}

void AudioManager::UnPause(AudioSource* source) {
    if (Find(source)) source->UnPause();
}

// The value is kept even when no music plays, and OnBGMLoaded uses it for the next piece.
void AudioManager::SetBgmVolume(float v) {
    m_BgmVolume = v;
    PlayingInfo* info = Find(m_CurBGM.Get());
    if (!info) return;
    engine::AudioListener::SetVolume(1);
    info->Source->SetVolume(info->Clip.Volume * v);
}

// Covers every active sound but the current music, whatever its type. A unit volume of 0.5 and a
// new value of 0.6 give 0.3.
void AudioManager::SetSEVolume(float v) {
    m_SEVolume = v;
    AudioSource* music = m_CurBGM.Get();
    for (PlayingInfo* p = activeHead_; p; p = p->next)
        if (p->Source != music && p->sourceRef.Get()) p->Source->SetVolume(p->Clip.Volume * v);
}

// Lists sources in the order they were taken, including music still waiting for its clip.
std::vector<AudioSource*> AudioManager::GetAcitveAudioSourcesByType(SoundType type) const {
    std::vector<AudioSource*> out;
    for (PlayingInfo* p = activeHead_; p; p = p->next)
        if (p->Type == type) out.push_back(p->Source);
    return out;
}

// Only records the fade; ApplyLogicFades writes the volumes. It starts from the entry's own
// LogicVolume, not from the volume now heard: 0 for a new entry, the last value for a reused one.
void AudioManager::FadeLogicVolume(AudioSource* source, float logicVolume, float time) {
    PlayingInfo* info = Find(source);
    if (!info) return;
    // A second fade replaces the first.
    volumeLogicTweenDic[source] = LogicFade{info->LogicVolume, Clamp01(logicVolume), time, 0};
}

// Moves each fade on in a straight line: from 0 to 1 over 2 seconds, a clock of 0.5 gives 0.25,
// multiplied by the unit volume. A time of 0 or less jumps to the target. Finished fades are
// gathered and erased after the loop, because erasing inside it would invalidate the iterator in
// use.
void AudioManager::ApplyLogicFades(float dt) {
    if (volumeLogicTweenDic.empty()) return;
    std::vector<const AudioSource*> done;
    for (auto& [source, fade] : volumeLogicTweenDic) {
        PlayingInfo* info = Find(source);
        if (!info || !info->sourceRef.Get()) {
            done.push_back(source);
            continue;
        }
        fade.clock += dt;
        const float progress = fade.time > 0 ? Clamp01(fade.clock / fade.time) : 1.0f;
        info->LogicVolume = fade.start + progress * (fade.target - fade.start);
        info->Source->SetVolume(info->Clip.Volume * info->LogicVolume);
        if (fade.clock > fade.time) done.push_back(source);
    }
    for (const AudioSource* s : done) volumeLogicTweenDic.erase(s);
}

// The position is remembered in both modes, but the listener moves only in camera-module mode.
// SetAudioListenerPos tests the opposite, so the two never compete for it.
void AudioManager::SetAudioListenerPosCameraModule(engine::Vector3 pos) {
    cameraListenerPos_ = pos;
    if (!CameraModuleMode) return;
    if (engine::AudioListener* l = m_kListener.Get()) l->transform()->SetPosition(pos);
}

void AudioManager::SetAudioListenerPos(engine::Vector3 pos) {
    if (CameraModuleMode) return;
    if (engine::AudioListener* l = m_kListener.Get()) l->transform()->SetPosition(pos);
}

void AudioManager::SwitchOffSceneListeners() {
    if (!m_bTryRemoveAL) return;
    engine::Scene* scene = engine::SceneManager::GetSceneByHandle(m_lastLoadedScene);
    if (!scene) {
        m_bTryRemoveAL = false;
        return;
    }
    // The flag stays up while the scene is loading, so the next Update tries again.
    if (!scene->isLoaded()) return;
    m_bTryRemoveAL = false;
    engine::AudioListener* mine = m_kListener.Get();
    for (engine::GameObject* root : scene->GetRootGameObjects()) {
        engine::Ref<engine::GameObject> keep(root);
        for (engine::AudioListener* l : root->GetComponentsInChildren<engine::AudioListener>())
            if (l != mine && l->enabled()) l->SetEnabled(false);
    }
    // The main camera need not belong to the loaded scene, so its listener is checked separately.
    if (engine::Camera* cam = engine::Camera::main())
        if (auto* l = cam->GetComponent<engine::AudioListener>(); l && l != mine) l->SetEnabled(false);
}

// Timers use unscaled time, so repeats and the end of a ducking still come while the game's time
// scale is 0, whereas logic fades stand still. Timers go first: a sound they stop has lost its
// logic fade before the fades are applied.
void AudioManager::Update() {
    m_Timer.OnUpdate(engine::Time::unscaledDeltaTime());
    SwitchOffSceneListeners();
    ApplyLogicFades(engine::Time::deltaTime());
}
