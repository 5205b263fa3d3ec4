#pragma once
// The client's one sound manager (a framework manager under "AudioMgr"). It reads the sound table, hands out pooled
// audio sources, repeats or loops them on its own unscaled timers, plays one piece of music at a time with a fade-in,
// ducks the music under some sounds, keeps the sound-effect clips cached and owns the game's single listener.
// Sources are never destroyed, only queued for the next sound.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/platform/Audio/AudioConfig.h"
#include "client/scene/Timer/TimerMgr.h"
#include "client/script/Framework/Core/Manager.h"
#include "engine/content/AudioClip.h"
#include "engine/core/AssetHandle.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace engine {
class AudioListener;
class Tween;
}  // namespace engine

// Shared with the scripts.
enum class SoundType : int32_t { BGM = 0, SE = 1, Skill = 2, System = 3, Voice = 4 };

class AudioManager : public Manager {
public:
    // One pooled source and what it plays.
    struct PlayingInfo {
        int32_t Id = 0;  // the table id, 0 for a given clip
        AudioConfig::ClipUnit Clip;
        engine::AudioSource* Source = nullptr;
        SoundType Type = SoundType::SE;
        GameBase::TimerMgr::TimerPtr Timer;
        float LogicVolume = 0;  // kept when the entry is reused

    private:
        friend class AudioManager;
        // Which request the entry serves: a music clip that arrives for an older one is dropped.
        uint64_t request = 0;
        bool active = false;
        engine::Ref<engine::AudioSource> sourceRef;  // reads null if something destroyed the source
        PlayingInfo* prev = nullptr;  // active entries in the order they were taken
        PlayingInfo* next = nullptr;
    };

    AudioManager();
    ~AudioManager() override;

    void Init();
    void Clear();

    // The source playing table row `id` as `type`; null for an unknown id, a row without clip units, or before Init.
    engine::AudioSource* Play(SoundType type, int32_t id);
    // The same, placed at `position`: 3D with linear roll-off up to `maxDistance` when it is above 0, else 2D.
    engine::AudioSource* Play(SoundType type, int32_t id, engine::Vector3 position, float maxDistance);
    // A given clip (skill, system and voice sounds), with an optional music ducking.
    engine::AudioSource* Play(SoundType type, engine::AudioClip* clip, engine::Vector3 position, bool isLoop,
                              const AudioConfig::VolumeCtrl* ctrl = nullptr);

    // Each accepts null and sources the manager does not play, and then does nothing.
    void Stop(engine::AudioSource* source);
    void StopBGM();
    void Pause(engine::AudioSource* source);
    void UnPause(engine::AudioSource* source);

    float BgmVolume() const { return m_BgmVolume; }
    float SEVolume() const { return m_SEVolume; }
    float SkillVolume() const { return m_SkillVolume; }
    void SetSkillVolume(float v) { m_SkillVolume = v; }
    void SetBgmVolume(float v);
    void SetSEVolume(float v);

    std::vector<engine::AudioSource*> GetAcitveAudioSourcesByType(SoundType type) const;

    // Fades the music to its unit volume x rate x BgmVolume over the row's fade-in (or fade-out) time.
    void FadeBGMTo(float rate, bool isFadein, std::function<void()> onFinish);
    // A scripted fade of one active source's logic volume (0..1) over `time` seconds of scaled time.
    void FadeLogicVolume(engine::AudioSource* source, float logicVolume, float time);

    // Move the listener: the first only in camera-module mode (the camera module calls it every late frame, with the
    // position in the camera parent's frame), the second only outside it.
    void SetAudioListenerPosCameraModule(engine::Vector3 pos);
    void SetAudioListenerPos(engine::Vector3 pos);
    // The last position the camera module gave.
    engine::Vector3 CameraListenerPos() const { return cameraListenerPos_; }

    static bool CameraModuleMode;
    static engine::Ref<engine::AudioListener> m_kListener;

    // Readable state.
    bool IsInited() const { return m_bIsInited; }
    const AudioConfig* GetConfig(int32_t id) const;
    const std::unordered_map<int32_t, AudioConfig>& Configs() const { return m_Configs; }
    engine::AudioSource* CurrentBGM() const { return m_CurBGM.Get(); }
    const PlayingInfo* GetPlayingInfo(const engine::AudioSource* source) const;
    size_t ActiveCount() const { return m_ActiveSrcs.size(); }
    size_t FreeCount() const { return m_CacheSrc.size(); }
    bool IsClipCached(const std::string& path) const { return m_CacheClips.count(path) != 0; }
    size_t CachedClipCount() const { return m_CacheClips.size(); }
    bool HasLogicFade(const engine::AudioSource* source) const;
    engine::GameObject* AudioSourceRoot() const;

    void Update() override;
    void OnDestroy() override;

private:
    struct LogicFade {
        float start = 0;
        float target = 0;
        float time = 0;
        float clock = 0;
    };

    void LoadConfigs();
    void FillClipCache();
    void SubscribeSceneLoaded();
    void SwitchOffSceneListeners();
    void ApplyLogicFades(float dt);

    PlayingInfo* TakeSource();
    void Activate(PlayingInfo* info);
    void Deactivate(PlayingInfo* info);
    PlayingInfo* Find(const engine::AudioSource* source) const;
    void _Play(PlayingInfo* info, int32_t times);
    void StartBGM(PlayingInfo* info);
    void OnBGMLoaded(PlayingInfo* info, uint64_t request, const std::string& path, engine::Object* loaded);
    void CtrlBGM(const AudioConfig::VolumeCtrl* ctrl);
    void KillSourceTweens(engine::AudioSource* source);

    GameBase::TimerMgr m_Timer;
    std::unordered_map<int32_t, AudioConfig> m_Configs;
    engine::Ref<engine::GameObject> m_AudioSourceRoot;
    engine::Ref<engine::AudioSource> m_CurBGM;
    float m_BgmVolume = 0;
    float m_SEVolume = 0;
    float m_SkillVolume = 0;
    std::unordered_map<const engine::AudioSource*, PlayingInfo*> m_ActiveSrcs;
    PlayingInfo* activeHead_ = nullptr;
    PlayingInfo* activeTail_ = nullptr;
    std::deque<PlayingInfo*> m_CacheSrc;
    std::vector<std::unique_ptr<PlayingInfo>> entries_;  // every entry ever made (the pool owns them)
    std::unordered_map<std::string, engine::AssetHandle<engine::AudioClip>> m_CacheClips;
    std::unordered_map<const engine::AudioSource*, LogicFade> volumeLogicTweenDic;
    bool m_bIsInited = false;
    std::shared_ptr<engine::Tween> _bgmFadeTween;
    GameBase::TimerMgr::TimerPtr _resetTimer;
    int m_lastLoadedScene = -1;
    bool m_bTryRemoveAL = false;
    std::optional<engine::EventHandle> sceneLoadedHandle_;
    uint64_t nextRequest_ = 0;
    engine::Vector3 cameraListenerPos_{0, 0, 0};
};
